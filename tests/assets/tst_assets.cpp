// The shipped pictures, icon, cursor and sounds, read through the catalogue and Qt's image
// readers as the program reads them, plus the byte-level facts those readers hide.
#include "assets/catalogue.h"
#include "services/soundcues.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImageReader>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <cstdlib>

namespace {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

quint16 u16(const QByteArray &b, qsizetype at)
{
    return qFromLittleEndian<quint16>(reinterpret_cast<const uchar *>(b.constData()) + at);
}

quint32 u32(const QByteArray &b, qsizetype at)
{
    return qFromLittleEndian<quint32>(reinterpret_cast<const uchar *>(b.constData()) + at);
}

qint32 s32(const QByteArray &b, qsizetype at)
{
    return qFromLittleEndian<qint32>(reinterpret_cast<const uchar *>(b.constData()) + at);
}

quint8 u8(const QByteArray &b, qsizetype at)
{
    return static_cast<quint8>(b.at(at));
}

// The bit depth a file declares: the BMP header, the GIF global colour table, or the
// BITMAPINFOHEADER of the first image of an ICO or CUR.
int declaredBitsPerPixel(const QByteArray &b)
{
    if (b.startsWith("BM"))
        return u16(b, 28);
    if (b.startsWith("GIF"))
        return (u8(b, 10) & 0x07) + 1;
    const quint32 firstImage = u32(b, 6 + 12);
    return u16(b, firstImage + 14);
}

int distinctColours(const QImage &image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y));
    return int(colours.size());
}

// The largest share of the picture that one colour takes.
double largestColourShare(const QImage &image)
{
    QHash<QRgb, int> counts;
    int most = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            most = std::max(most, ++counts[image.pixel(x, y)]);
    return double(most) / (image.width() * image.height());
}

QImage rgb(const QPixmap &pixmap)
{
    return pixmap.toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

class AssetsTest : public QObject {
    Q_OBJECT

private slots:
    void fileFormats_data();
    void fileFormats();
    void bmpFilesAreUncompressed_data();
    void bmpFilesAreUncompressed();
    void blankUsesTheStandardPalette();
    void blankIsPureRed();
    void farewellGifLayout();
    void tilesMakeUpTheFarewellPicture();
    void tilesAreDetailedAndDistinct();
    void farewellBottomRowsAreLight();
    void logoIsTheEmblemAtHalfSize();
    void iconHasThreeOpaque8BitSizes();
    void cursorShapeAndHotspot();
    void sounds_data();
    void sounds();
    void generatorIsDeterministic();
};

void AssetsTest::fileFormats_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("bitsPerPixel");

    for (int k = 0; k < 9; ++k)
        QTest::addRow("tile %d", k) << kp::assets::tilePath(k) << QByteArray("bmp") << QSize(66, 66) << 24;
    QTest::newRow("blank") << kp::assets::blankPath() << QByteArray("bmp") << QSize(66, 66) << 4;
    QTest::newRow("logo") << kp::assets::logoPath() << QByteArray("bmp") << QSize(99, 99) << 24;
    QTest::newRow("farewell") << kp::assets::farewellPath() << QByteArray("gif") << QSize(198, 198) << 8;
    QTest::newRow("icon") << kp::assets::iconPath() << QByteArray("ico") << QSize(16, 16) << 8;
    // Qt reads cursors with its ICO reader; the cursor test checks the CUR type in the file.
    QTest::newRow("cursor") << kp::assets::cursorPath() << QByteArray("ico") << QSize(32, 32) << 1;
}

void AssetsTest::fileFormats()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, format);
    QFETCH(QSize, size);
    QFETCH(int, bitsPerPixel);

    (void)kp::assets::blank(); // the catalogue registers the resources on first use
    QImageReader reader(path);
    QVERIFY2(reader.canRead(), qPrintable(path + QLatin1String(": ") + reader.errorString()));
    QCOMPARE(reader.format(), format);
    QCOMPARE(reader.size(), size);
    const QImage image = reader.read();
    QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
    QCOMPARE(image.size(), size);
    QCOMPARE(declaredBitsPerPixel(readAll(path)), bitsPerPixel);
}

void AssetsTest::bmpFilesAreUncompressed_data()
{
    QTest::addColumn<QString>("path");
    for (int k = 0; k < 9; ++k)
        QTest::addRow("tile %d", k) << kp::assets::tilePath(k);
    QTest::newRow("blank") << kp::assets::blankPath();
    QTest::newRow("logo") << kp::assets::logoPath();
}

void AssetsTest::bmpFilesAreUncompressed()
{
    QFETCH(QString, path);
    (void)kp::assets::blank();
    const QByteArray b = readAll(path);
    QVERIFY(b.startsWith("BM"));
    QCOMPARE(u32(b, 2), quint32(b.size()));
    QCOMPARE(u32(b, 14), 40u);  // BITMAPINFOHEADER
    QVERIFY(s32(b, 22) > 0);    // bottom-up rows
    QCOMPARE(u32(b, 30), 0u);   // BI_RGB
}

void AssetsTest::blankUsesTheStandardPalette()
{
    static const QRgb standard[16] = {
        qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
        qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
        qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
        qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255),
    };
    const QByteArray b = readAll(kp::assets::blankPath());
    QVERIFY(b.size() > 54 + 64);
    const quint32 used = u32(b, 46);
    QVERIFY(used == 0 || used == 16);
    for (int i = 0; i < 16; ++i) {
        const int at = 54 + 4 * i;
        QCOMPARE(qRgb(u8(b, at + 2), u8(b, at + 1), u8(b, at)), standard[i]);
    }
    QCOMPARE(u32(b, 10), quint32(54 + 64)); // the pixels follow the 16 entries
}

void AssetsTest::blankIsPureRed()
{
    const QImage blank = rgb(kp::assets::blank());
    QCOMPARE(blank.size(), QSize(66, 66));
    for (int y = 0; y < blank.height(); ++y)
        for (int x = 0; x < blank.width(); ++x)
            if (blank.pixel(x, y) != qRgb(255, 0, 0))
                QFAIL(qPrintable(QStringLiteral("pixel (%1, %2) is #%3")
                                     .arg(x).arg(y).arg(blank.pixel(x, y), 8, 16)));
}

// GIF89a, a 256-colour global table, exactly one image, not interlaced, no transparency.
void AssetsTest::farewellGifLayout()
{
    const QByteArray b = readAll(kp::assets::farewellPath());
    QVERIFY(b.startsWith("GIF89a"));
    QCOMPARE(u16(b, 6), 198);
    QCOMPARE(u16(b, 8), 198);
    const quint8 flags = u8(b, 10);
    QVERIFY2(flags & 0x80, "no global colour table");
    QCOMPARE(2 << (flags & 0x07), 256);

    qsizetype at = 13 + 3 * 256;
    int images = 0;
    bool trailer = false;
    auto skipSubBlocks = [&] {
        while (at < b.size() && u8(b, at) != 0)
            at += 1 + u8(b, at);
        ++at;
    };
    while (at < b.size() && !trailer) {
        const quint8 block = u8(b, at);
        if (block == 0x3B) {
            trailer = true;
        } else if (block == 0x2C) {
            ++images;
            const quint8 imageFlags = u8(b, at + 9);
            QVERIFY2(!(imageFlags & 0x40), "interlaced");
            QVERIFY2(!(imageFlags & 0x80), "local colour table");
            at += 10 + 1; // descriptor and LZW code size
            skipSubBlocks();
        } else if (block == 0x21) {
            if (u8(b, at + 1) == 0xF9)
                QVERIFY2(!(u8(b, at + 3) & 0x01), "transparent colour set");
            at += 2;
            skipSubBlocks();
        } else {
            QFAIL(qPrintable(QStringLiteral("unknown block 0x%1 at %2").arg(block, 0, 16).arg(at)));
        }
    }
    QVERIFY(trailer);
    QCOMPARE(images, 1);
}

void AssetsTest::tilesMakeUpTheFarewellPicture()
{
    const QImage farewell = rgb(kp::assets::farewell());
    QCOMPARE(farewell.size(), QSize(198, 198));
    for (int k = 0; k < 9; ++k) {
        const QImage tile = rgb(kp::assets::tile(k));
        QCOMPARE(tile.size(), QSize(66, 66));
        const int left = 66 * (k % 3);
        const int top = 66 * (k / 3);
        for (int y = 0; y < 66; ++y)
            for (int x = 0; x < 66; ++x)
                if (tile.pixel(x, y) != farewell.pixel(left + x, top + y))
                    QFAIL(qPrintable(QStringLiteral("tile %1 differs at (%2, %3)").arg(k).arg(x).arg(y)));
    }
}

// Every piece carries enough of the picture to tell it apart and place it.
void AssetsTest::tilesAreDetailedAndDistinct()
{
    QList<QImage> tiles;
    for (int k = 0; k < 9; ++k) {
        tiles << rgb(kp::assets::tile(k));
        QVERIFY2(distinctColours(tiles.last()) >= 32, qPrintable(QStringLiteral("tile %1 is plain").arg(k)));
        QVERIFY2(largestColourShare(tiles.last()) < 0.5,
                 qPrintable(QStringLiteral("tile %1 is mostly one colour").arg(k)));
    }
    for (int a = 0; a < 9; ++a)
        for (int b = a + 1; b < 9; ++b)
            QVERIFY2(tiles[a] != tiles[b], qPrintable(QStringLiteral("tiles %1 and %2 are equal").arg(a).arg(b)));
}

// The farewell window sets its red credit line over the emblem's lowest 6 rows; a frame
// line or a dark stripe there, even one pixel thin, would swallow the upper half of the letters.
void AssetsTest::farewellBottomRowsAreLight()
{
    const QImage farewell = rgb(kp::assets::farewell());
    QCOMPARE(farewell.size(), QSize(198, 198));
    for (int y = 198 - 6; y < 198; ++y)
        for (int x = 0; x < 198; ++x) {
            const QRgb p = farewell.pixel(x, y);
            const double luminance = 0.299 * qRed(p) + 0.587 * qGreen(p) + 0.114 * qBlue(p);
            if (luminance < 200.0)
                QFAIL(qPrintable(QStringLiteral("pixel (%1, %2) is #%3, too dark behind the credit")
                                     .arg(x).arg(y).arg(p & 0xffffff, 6, 16, QLatin1Char('0'))));
        }
}

void AssetsTest::logoIsTheEmblemAtHalfSize()
{
    const QImage logo = rgb(kp::assets::logo());
    QCOMPARE(logo.size(), QSize(99, 99));
    const QImage half = rgb(kp::assets::farewell()).scaledToWidth(99, Qt::SmoothTransformation);
    const QImage mirrored = half.mirrored(true, false);
    double diff = 0;
    double mirroredDiff = 0;
    for (int y = 0; y < 99; ++y)
        for (int x = 0; x < 99; ++x) {
            const QRgb l = logo.pixel(x, y);
            const QRgb h = half.pixel(x, y);
            const QRgb m = mirrored.pixel(x, y);
            diff += std::abs(qRed(l) - qRed(h)) + std::abs(qGreen(l) - qGreen(h)) + std::abs(qBlue(l) - qBlue(h));
            mirroredDiff += std::abs(qRed(l) - qRed(m)) + std::abs(qGreen(l) - qGreen(m)) + std::abs(qBlue(l) - qBlue(m));
        }
    diff /= 99.0 * 99.0 * 3.0;
    mirroredDiff /= 99.0 * 99.0 * 3.0;
    qInfo("mean channel difference: logo to half emblem %.2f, to its mirror image %.2f", diff, mirroredDiff);
    QVERIFY2(diff < 12.0, "the logo is not the emblem at half size");
    // The tolerance must be tight enough to tell the emblem from a near look-alike.
    QVERIFY(mirroredDiff > 2.0 * diff);
}

void AssetsTest::iconHasThreeOpaque8BitSizes()
{
    const QString path = kp::assets::iconPath();
    const QByteArray b = readAll(path);
    QVERIFY(b.size() > 6);
    QCOMPARE(u16(b, 2), 1);  // icon
    QCOMPARE(u16(b, 4), 3);
    QSet<int> fileSizes;
    for (int i = 0; i < 3; ++i) {
        const qsizetype entry = 6 + 16 * i;
        const int side = u8(b, entry);
        QCOMPARE(int(u8(b, entry + 1)), side);
        QCOMPARE(int(u8(b, entry + 2)), 0); // 0 means 256 colours
        QCOMPARE(u16(b, entry + 6), 8);
        const quint32 dib = u32(b, entry + 12);
        QCOMPARE(u32(b, dib), 40u);
        QCOMPARE(s32(b, dib + 4), side);
        QCOMPARE(s32(b, dib + 8), 2 * side); // colour rows and mask rows
        QCOMPARE(u16(b, dib + 14), 8);
        QVERIFY(u32(b, dib + 32) == 0 || u32(b, dib + 32) == 256);
        fileSizes.insert(side);
    }
    QCOMPARE(fileSizes, (QSet<int>{16, 32, 48}));

    QImageReader reader(path);
    QCOMPARE(reader.imageCount(), 3);
    QSet<int> readSizes;
    for (int i = 0; i < reader.imageCount(); ++i) {
        QVERIFY(reader.jumpToImage(i));
        const QImage image = reader.read().convertToFormat(QImage::Format_ARGB32);
        QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
        QCOMPARE(image.width(), image.height());
        readSizes.insert(image.width());
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) != 255)
                    QFAIL(qPrintable(QStringLiteral("%1 px image: pixel (%2, %3) is transparent")
                                         .arg(image.width()).arg(x).arg(y)));
        QVERIFY2(distinctColours(image) >= 3, "the kit does not stand out from its ground");
    }
    QCOMPARE(readSizes, (QSet<int>{16, 32, 48}));

    const QList<QSize> iconSizes = kp::assets::windowIcon().availableSizes();
    for (int side : {16, 32, 48})
        QVERIFY2(iconSizes.contains(QSize(side, side)), qPrintable(QString::number(side)));
}

void AssetsTest::cursorShapeAndHotspot()
{
    const QByteArray b = readAll(kp::assets::cursorPath());
    QVERIFY(b.size() > 22);
    QCOMPARE(u16(b, 2), 2); // cursor
    QCOMPARE(u16(b, 4), 1);
    QCOMPARE(int(u8(b, 6)), 32);
    QCOMPARE(int(u8(b, 7)), 32);

    const QCursor cursor = kp::assets::handCursor();
    QCOMPARE(cursor.shape(), Qt::BitmapCursor);
    QCOMPARE(cursor.hotSpot(), QPoint(5, 0));
    const QImage image = cursor.pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(image.size(), QSize(32, 32));
    int black = 0;
    int white = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const QRgb p = image.pixel(x, y);
            if (qAlpha(p) == 0)
                continue;
            const QString where = QStringLiteral("(%1, %2)").arg(x).arg(y);
            QVERIFY2(qAlpha(p) == 255, qPrintable(where + QLatin1String(" is half transparent")));
            QVERIFY2(x <= 16 && y <= 21, qPrintable(where + QLatin1String(" is outside the hand's corner")));
            QVERIFY2((p & 0xffffff) == 0 || (p & 0xffffff) == 0xffffff,
                     qPrintable(where + QLatin1String(" is neither black nor white")));
            ((p & 0xffffff) == 0 ? black : white) += 1;
        }
    QVERIFY2(qAlpha(image.pixel(5, 0)) == 255, "the hotspot is not on the hand");
    QVERIFY2(black >= 40 && white >= 40, "the hand needs a black outline and a white fill");
}

void AssetsTest::sounds_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<double>("minSeconds");
    QTest::addColumn<double>("maxSeconds");
    QTest::newRow("welcome") << kp::kWelcomeSoundFile << 1.0 << 2.0;
    QTest::newRow("click") << kp::kClickSoundFile << 0.005 << 0.1;
}

// The sounds lie in the program folder, where the sound cues look; they must be 16-bit PCM
// and start and end near silence, so they do not click.
void AssetsTest::sounds()
{
    QFETCH(QString, fileName);
    QFETCH(double, minSeconds);
    QFETCH(double, maxSeconds);

    const QString path = kp::soundPath(QCoreApplication::applicationDirPath(), fileName);
    const QByteArray b = readAll(path);
    QVERIFY2(!b.isEmpty(), qPrintable(path + QLatin1String(" is missing")));
    QVERIFY(b.startsWith("RIFF"));
    QCOMPARE(b.mid(8, 4), QByteArray("WAVE"));
    QCOMPARE(u32(b, 4), quint32(b.size() - 8));

    qsizetype at = 12;
    bool haveFormat = false;
    int channels = 0;
    quint32 rate = 0;
    QByteArray data;
    while (at + 8 <= b.size()) {
        const QByteArray id = b.mid(at, 4);
        const quint32 length = u32(b, at + 4);
        if (id == "fmt ") {
            haveFormat = true;
            QCOMPARE(u16(b, at + 8), 1); // PCM
            channels = u16(b, at + 10);
            rate = u32(b, at + 12);
            QCOMPARE(u16(b, at + 22), 16);
            QCOMPARE(u16(b, at + 20), quint16(2 * channels)); // block align
        } else if (id == "data") {
            data = b.mid(at + 8, length);
            QCOMPARE(quint32(data.size()), length);
        }
        at += 8 + length + (length & 1);
    }
    QVERIFY(haveFormat);
    QVERIFY(channels == 1 || channels == 2);
    QVERIFY2(rate == 22050 || rate == 44100, qPrintable(QString::number(rate)));
    QVERIFY(!data.isEmpty());

    const qsizetype frames = data.size() / (2 * channels);
    const double seconds = double(frames) / rate;
    QVERIFY2(seconds >= minSeconds && seconds <= maxSeconds, qPrintable(QString::number(seconds)));

    const auto *samples = reinterpret_cast<const qint16 *>(data.constData());
    int peak = 0;
    for (qsizetype i = 0; i < frames * channels; ++i)
        peak = std::max(peak, std::abs(int(qFromLittleEndian(samples[i]))));
    QVERIFY2(peak > 32768 / 4, "too quiet");
    const int edge = 32768 / 100;
    for (int c = 0; c < channels; ++c) {
        QVERIFY2(std::abs(int(qFromLittleEndian(samples[c]))) < edge, "starts with a click");
        QVERIFY2(std::abs(int(qFromLittleEndian(samples[(frames - 1) * channels + c]))) < edge, "ends with a click");
    }
}

// Two runs of the generator write the same bytes, and those are the bytes committed in assets/.
void AssetsTest::generatorIsDeterministic()
{
    const QString python = QStringLiteral(KP_ASSET_PYTHON);
    if (python.isEmpty() || python.endsWith(QLatin1String("NOTFOUND")))
        QSKIP("no python3 interpreter");
    if (QProcess::execute(python, {QStringLiteral("-c"), QStringLiteral("import PIL, numpy")}) != 0)
        QSKIP("python3 lacks PIL or numpy (Debian: python3-pil python3-numpy)");

    const QString source = QStringLiteral(KP_SOURCE_DIR);
    const QString script = source + QStringLiteral("/tools/assets/make_assets.py");
    QTemporaryDir first;
    QTemporaryDir second;
    QVERIFY(first.isValid() && second.isValid());
    for (const QTemporaryDir *out : {&first, &second}) {
        QProcess run;
        run.start(python, {script, QStringLiteral("--out"), out->path()});
        QVERIFY(run.waitForFinished(120000));
        QVERIFY2(run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0,
                 run.readAllStandardError().constData());
    }

    const QStringList names = QDir(first.path()).entryList(QDir::Files, QDir::Name);
    QCOMPARE(QDir(second.path()).entryList(QDir::Files, QDir::Name), names);
    QVERIFY(names.contains(QStringLiteral("assets.qrc")));
    QVERIFY(names.contains(kp::kWelcomeSoundFile));
    for (const QString &name : names) {
        const QByteArray made = readAll(first.filePath(name));
        QVERIFY2(!made.isEmpty(), qPrintable(name));
        QVERIFY2(made == readAll(second.filePath(name)), qPrintable(name + QLatin1String(" differs between runs")));
        QVERIFY2(made == readAll(source + QStringLiteral("/assets/") + name),
                 qPrintable(name + QLatin1String(" in assets/ is not what the generator makes")));
    }
}

QTEST_MAIN(AssetsTest)
#include "tst_assets.moc"
