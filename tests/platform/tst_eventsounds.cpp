// The desktop's switch for event sounds: the XSettings property as managers write it, and
// GNOME's key read through GSettings from a private schema and settings file, changed while
// the program runs.
#include "platform/eventsounds.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cstdint>
#include <vector>

using namespace kp;

namespace {

// Writes an _XSETTINGS_SETTINGS property in either byte order.
class XSettingsBytes {
public:
    explicit XSettingsBytes(bool msbFirst = false, std::uint32_t count = 0) : msbFirst_(msbFirst)
    {
        bytes_ = {std::uint8_t(msbFirst ? 1 : 0), 0, 0, 0};
        number(7, 4);  // serial
        countAt_ = bytes_.size();
        number(count, 4);
    }
    XSettingsBytes &integer(const std::string &name, std::uint32_t value)
    {
        head(0, name);
        number(value, 4);
        return counted();
    }
    XSettingsBytes &string(const std::string &name, const std::string &value)
    {
        head(1, name);
        number(std::uint32_t(value.size()), 4);
        text(value);
        return counted();
    }
    XSettingsBytes &colour(const std::string &name)
    {
        head(2, name);
        for (int i = 0; i < 4; ++i)
            number(0xffff, 2);
        return counted();
    }
    std::vector<std::uint8_t> bytes() const { return bytes_; }

private:
    void head(std::uint8_t type, const std::string &name)
    {
        bytes_.push_back(type);
        bytes_.push_back(0);
        number(std::uint32_t(name.size()), 2);
        text(name);
        number(3, 4);  // last change
    }
    XSettingsBytes &counted()
    {
        ++count_;
        const std::size_t end = bytes_.size();
        std::vector<std::uint8_t> tail(bytes_.begin() + long(countAt_ + 4), bytes_.end());
        bytes_.resize(countAt_);
        number(count_, 4);
        bytes_.insert(bytes_.end(), tail.begin(), tail.end());
        Q_ASSERT(bytes_.size() == end);
        return *this;
    }
    void number(std::uint32_t value, int width)
    {
        for (int i = 0; i < width; ++i) {
            const int shift = msbFirst_ ? width - 1 - i : i;
            bytes_.push_back(std::uint8_t(value >> (8 * shift)));
        }
    }
    void text(const std::string &s)
    {
        bytes_.insert(bytes_.end(), s.begin(), s.end());
        bytes_.resize(bytes_.size() + (4 - s.size() % 4) % 4, 0);
    }

    bool msbFirst_;
    std::size_t countAt_ = 0;
    std::uint32_t count_ = 0;
    std::vector<std::uint8_t> bytes_;
};

const std::string kKey = "Net/EnableEventSounds";

using Bytes = std::vector<std::uint8_t>;

} // namespace

Q_DECLARE_METATYPE(Bytes)

class TestEventSounds : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void xsettingsProperty_data();
    void xsettingsProperty();
    void truncatedPropertyNeverReadsBeyond();
    void gnomeKeyFollowsTheDesktop();
    void withoutGnomeSchemaEveryCuePlays();
    void withoutGnomeSchemaEveryCuePlaysChild();

private:
    void writeKeyFile(const QByteArray &value);
    QTemporaryDir scratch_;
};

void TestEventSounds::initTestCase()
{
    QVERIFY(scratch_.isValid());
    // No X display: the switch comes from GSettings alone here. GNOME's key from a schema of
    // our own, stored in a settings file of our own; no system schema is seen.
    qunsetenv("DISPLAY");
    QDir(scratch_.path()).mkpath(QStringLiteral("data"));
    qputenv("XDG_DATA_DIRS", QFile::encodeName(scratch_.filePath(QStringLiteral("data"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(scratch_.filePath(QStringLiteral("data"))));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(scratch_.filePath(QStringLiteral("config"))));
    qputenv("GSETTINGS_BACKEND", "keyfile");
    if (qEnvironmentVariableIsSet("KP_CHILD_WITHOUT_SCHEMA")) {
        qunsetenv("GSETTINGS_SCHEMA_DIR");
        return;
    }
    const QString compiler = QStandardPaths::findExecutable(QStringLiteral("glib-compile-schemas"));
    if (compiler.isEmpty())
        QSKIP("glib-compile-schemas is missing (libglib2.0-bin)");
    const QString schemas = scratch_.filePath(QStringLiteral("schemas"));
    QVERIFY(QDir().mkpath(schemas));
    QFile schema(schemas + QStringLiteral("/org.gnome.desktop.sound.gschema.xml"));
    QVERIFY(schema.open(QIODevice::WriteOnly));
    schema.write(R"(<schemalist>
  <schema id="org.gnome.desktop.sound" path="/org/gnome/desktop/sound/">
    <key name="event-sounds" type="b"><default>true</default></key>
    <key name="theme-name" type="s"><default>'freedesktop'</default></key>
  </schema>
</schemalist>
)");
    schema.close();
    QCOMPARE(QProcess::execute(compiler, {schemas}), 0);
    qputenv("GSETTINGS_SCHEMA_DIR", QFile::encodeName(schemas));
}

void TestEventSounds::xsettingsProperty_data()
{
    QTest::addColumn<Bytes>("property");
    QTest::addColumn<int>("expected");  // -1: no value
    using X = XSettingsBytes;
    QTest::newRow("off") << X().integer(kKey, 0).bytes() << 0;
    QTest::newRow("on") << X().integer(kKey, 1).bytes() << 1;
    QTest::newRow("most significant byte first") << X(true).integer(kKey, 0x01020304).bytes() << 0x01020304;
    QTest::newRow("negative") << X().integer(kKey, 0xfffffffeu).bytes() << -2;
    QTest::newRow("after a string, a colour and another integer")
        << X().string("Net/ThemeName", "Adwaita").colour("Gtk/Colour").integer("Net/CursorBlink", 1)
               .integer(kKey, 0).bytes() << 0;
    QTest::newRow("padding of a name a multiple of four long")
        << X().integer("Xft/DPI", 98304).integer(kKey, 0).bytes() << 0;
    QTest::newRow("absent") << X().integer("Net/CursorBlink", 0).string("Net/IconThemeName", "hicolor").bytes() << -1;
    QTest::newRow("names that only start alike") << X().integer(kKey + "X", 0).integer("Net/Enable", 0).bytes() << -1;
    QTest::newRow("held as a string") << X().string(kKey, "0").bytes() << -1;
    QTest::newRow("no settings") << X().bytes() << -1;
    QTest::newRow("empty property") << Bytes{} << -1;
}

void TestEventSounds::xsettingsProperty()
{
    QFETCH(Bytes, property);
    QFETCH(int, expected);
    const std::optional<std::int32_t> value = xsettingsInteger(property, kKey);
    if (expected == -1 && !value)
        return;
    QVERIFY2(value, "no value read");
    QCOMPARE(*value, expected);
}

void TestEventSounds::truncatedPropertyNeverReadsBeyond()
{
    // Cut anywhere, the property gives no value, or the one it holds whole; run under the
    // address sanitizer, a read past the end fails here.
    const Bytes whole = XSettingsBytes().string("Net/ThemeName", "Adwaita").colour("Gtk/Colour").integer(kKey, 0).bytes();
    for (std::size_t n = 0; n < whole.size(); ++n) {
        const Bytes part(whole.begin(), whole.begin() + long(n));  // exactly n bytes on the heap
        QVERIFY2(!xsettingsInteger(part, kKey), qPrintable(QStringLiteral("cut at %1 bytes").arg(n)));
    }
    QCOMPARE(xsettingsInteger(whole, kKey), std::optional<std::int32_t>(0));
    // A count beyond what the property holds, an unknown type and a bad byte order.
    Bytes moreClaimed = XSettingsBytes().integer(kKey, 0).bytes();
    moreClaimed[8] = 9;
    QCOMPARE(xsettingsInteger(moreClaimed, kKey), std::optional<std::int32_t>(0));
    Bytes claimedOnly = XSettingsBytes().integer("Net/CursorBlink", 0).bytes();
    claimedOnly[8] = 200;
    QVERIFY(!xsettingsInteger(claimedOnly, kKey));
    Bytes unknownType = XSettingsBytes().integer("Net/CursorBlink", 0).integer(kKey, 0).bytes();
    unknownType[12] = 7;
    QVERIFY(!xsettingsInteger(unknownType, kKey));
    Bytes badOrder = XSettingsBytes().integer(kKey, 0).bytes();
    badOrder[0] = 'l';
    QVERIFY(!xsettingsInteger(badOrder, kKey));
}

void TestEventSounds::writeKeyFile(const QByteArray &value)
{
    const QString folder = scratch_.filePath(QStringLiteral("config/glib-2.0/settings"));
    QVERIFY(QDir().mkpath(folder));
    // Written whole and moved in, as a settings store does.
    QFile file(folder + QStringLiteral("/keyfile.new"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[org/gnome/desktop/sound]\nevent-sounds=" + value + "\ntheme-name='freedesktop'\n");
    file.close();
    QFile::remove(folder + QStringLiteral("/keyfile"));
    QVERIFY(QFile::rename(file.fileName(), folder + QStringLiteral("/keyfile")));
}

void TestEventSounds::gnomeKeyFollowsTheDesktop()
{
    DesktopEventSounds desktop;
    QVERIFY2(desktop.wanted(), "the schema's default, on, was not followed");
    // Switched off and on again while the program runs, many times: each change counts from
    // the next question on.
    for (int round = 0; round < 20; ++round) {
        writeKeyFile("false");
        QTRY_VERIFY2_WITH_TIMEOUT(!desktop.wanted(), qPrintable(QStringLiteral("round %1: still on").arg(round)), 10000);
        writeKeyFile("true");
        QTRY_VERIFY2_WITH_TIMEOUT(desktop.wanted(), qPrintable(QStringLiteral("round %1: still off").arg(round)), 10000);
    }
    // A second reader in the same program sees the same.
    writeKeyFile("false");
    QTRY_VERIFY_WITH_TIMEOUT(!desktop.wanted(), 10000);
    DesktopEventSounds another;
    QVERIFY(!another.wanted());
}

void TestEventSounds::withoutGnomeSchemaEveryCuePlays()
{
    // GSettings aborts a program that asks for a schema it doesn't have, so this runs in a
    // process of its own, which sees no schema at all.
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KP_CHILD_WITHOUT_SCHEMA"), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("withoutGnomeSchemaEveryCuePlaysChild")});
    QVERIFY(child.waitForFinished(60000));
    const QByteArray output = child.readAllStandardOutput() + child.readAllStandardError();
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, output.constData());
    QVERIFY2(output.contains("PASS   : TestEventSounds::withoutGnomeSchemaEveryCuePlaysChild"), output.constData());
}

void TestEventSounds::withoutGnomeSchemaEveryCuePlaysChild()
{
    if (!qEnvironmentVariableIsSet("KP_CHILD_WITHOUT_SCHEMA"))
        QSKIP("run by withoutGnomeSchemaEveryCuePlays in a process of its own");
    DesktopEventSounds desktop;
    for (int i = 0; i < 3; ++i)
        QVERIFY(desktop.wanted());
}

QTEST_GUILESS_MAIN(TestEventSounds)
#include "tst_eventsounds.moc"
