// Sound faults the player's machine can have: the WAV files unreadable, empty, not WAV at all,
// or fine but with no sound server to play them on. The same seeded session is played once
// with recorded sounds and once with the real cues over the faulty folder; the game must come
// out of both exactly alike, and never wait for a sound.
#include "game/puzzlegame.h"
#include "services/soundcues.h"
#include "tests/support/fakes.h"

#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>

#include <random>

#include <sys/stat.h>

using namespace kp;

namespace {

// A RIFF/WAVE file: `format` 1 is PCM; `dataBytes` is what the header claims, `samples` what
// follows it.
QByteArray wav(quint16 format, quint16 channels, quint16 bits, quint32 dataBytes, int samples)
{
    const quint32 rate = 22050;
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    out << quint32(36 + dataBytes);
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << format << channels << rate << quint32(rate * channels * bits / 8)
        << quint16(channels * bits / 8) << bits;
    out.writeRawData("data", 4);
    out << dataBytes;
    for (int i = 0; i < samples; ++i)
        out << qint16((i % 40 - 20) * 500);
    return data;
}

QByteArray goodWav() { return wav(1, 1, 16, 2000, 1000); }

enum class Fault {
    Directory,       // a folder stands where the file should be
    DanglingLink,    // a symlink to nothing
    Empty,           // zero bytes
    Png,             // a picture under a .wav name
    Unsupported,     // a RIFF/WAVE header with a compressed format tag
    LyingLength,     // a header that claims 4 GiB of samples
    NoServer,        // good files; the sound server is nowhere to be found
    Fifo,            // a named pipe that nobody writes to: opening it would block
    EndlessDevice,   // a link to /dev/zero: reading it would never end
    Oversized,       // a well-formed WAV far larger than any cue
};

// Puts `fault` in place of `fileName` in `folder`; false if this machine can't make it.
bool makeFault(const QDir &folder, const QString &fileName, Fault fault)
{
    const QString path = folder.filePath(fileName);
    const auto write = [&](const QByteArray &bytes) {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    };
    switch (fault) {
    case Fault::Directory: return folder.mkdir(fileName);
    case Fault::DanglingLink: return QFile::link(folder.filePath(QStringLiteral("gone.wav")), path);
    case Fault::Empty: return write({});
    case Fault::Png: return write(QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) + QByteArray(64, '\0'));
    case Fault::Unsupported: return write(wav(0x55, 2, 16, 2000, 1000));
    case Fault::LyingLength: return write(wav(1, 1, 16, 0xFFFFFFF0u, 1000));
    case Fault::NoServer: return write(goodWav());
    case Fault::Fifo: return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    case Fault::EndlessDevice: return QFile::link(QStringLiteral("/dev/zero"), path);
    case Fault::Oversized: return write(wav(1, 1, 16, 20u << 20, 10 << 20));
    }
    return false;
}

// What a session looked like to the player, event by event.
struct Session {
    QStringList trace;
    QStringList titles;
    qint64 longestCallMs = 0;
};

// One seeded session: load, random clicks, a forced win with a click during the pause, more
// clicks, Restart. Between events the real event loop runs, so the cues' background work
// (loading, failing) interleaves with play as it would in the game.
Session play(SoundCues &sounds, std::uint32_t seed)
{
    test::FakeRandom random(seed);
    test::FakeClock clock;
    test::FakeEventPump pump(clock);
    test::RecordingMessageBox messages;
    test::RecordingDisplay display;
    PuzzleGame game({random, clock, pump, messages, sounds});
    game.attach(display);
    std::mt19937 chooser(seed);

    Session s;
    QElapsedTimer timer;
    const auto event = [&](const char *name, const std::function<void()> &action) {
        timer.start();
        action();
        s.longestCallMs = std::max(s.longestCallMs, timer.elapsed());
        s.trace << QStringLiteral("%1: %2 %3 \"%4\" playing %5")
                       .arg(QLatin1String(name), game.board().toString())
                       .arg(game.movecount())
                       .arg(display.label)
                       .arg(game.playing());
        QCoreApplication::processEvents();
    };

    event("load", [&] { game.load(); });
    for (int k = 0; k < 60; ++k)
        event("click", [&] { game.ImgMain_Click(int(chooser() % 9)); });
    event("arrange", [&] { game.setBoard(Board::fromString(u"0123456_7")); });
    pump.events.push_back([&] { game.ImgMain_Click(3); });
    event("winning click", [&] { game.ImgMain_Click(8); });
    for (int k = 0; k < 60; ++k)
        event("click", [&] { game.ImgMain_Click(int(chooser() % 9)); });
    event("Restart", [&] { game.startgame(); });
    s.titles = messages.titles;
    return s;
}

} // namespace

Q_DECLARE_METATYPE(Fault)

class TestSoundFaults : public QObject {
    Q_OBJECT

private slots:
    void gamePlaysOnUnchanged_data()
    {
        QTest::addColumn<Fault>("fault");
        QTest::newRow("folder in place of the files") << Fault::Directory;
        QTest::newRow("dangling symlinks") << Fault::DanglingLink;
        QTest::newRow("empty files") << Fault::Empty;
        QTest::newRow("PNG named .wav") << Fault::Png;
        QTest::newRow("compressed WAV format") << Fault::Unsupported;
        QTest::newRow("header claims 4 GiB") << Fault::LyingLength;
        QTest::newRow("good files, no sound server") << Fault::NoServer;
        QTest::newRow("named pipes") << Fault::Fifo;
        QTest::newRow("links to /dev/zero") << Fault::EndlessDevice;
        QTest::newRow("20 MiB of samples") << Fault::Oversized;
    }

    void gamePlaysOnUnchanged()
    {
        QFETCH(Fault, fault);
        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());
        const QDir folder(tmp.path());
        for (const QString &name : {kWelcomeSoundFile, kClickSoundFile})
            QVERIFY2(makeFault(folder, name, fault), qPrintable(name));

        test::RecordingSounds recorded;
        const Session expected = play(recorded, 41);
        QVERIFY(recorded.count(QStringLiteral("click")) > 10);  // the session really plays sounds
        QCOMPARE(expected.titles.size(), 1);

        Session actual;
        {
            WavSoundCues cues(folder.path());
            actual = play(cues, 41);
            // Let the back end finish failing before the cues go away with it.
            QTest::qWait(200);
        }
        QCOMPARE(actual.trace, expected.trace);
        QCOMPARE(actual.titles, expected.titles);
        // A sound never holds up a click; only a blocking load would take this long.
        QVERIFY2(actual.longestCallMs < 500, qPrintable(QString::number(actual.longestCallMs)));
    }

    // Cues made and dropped again and again, each while its requests are still being worked
    // on (reading the file, trying the server): every one ends, none waits for its sounds.
    void cuesComeAndGoAgainAndAgain()
    {
        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());
        const QDir folder(tmp.path());
        for (const QString &name : {kWelcomeSoundFile, kClickSoundFile})
            QVERIFY(makeFault(folder, name, Fault::NoServer));
        QElapsedTimer timer;
        qint64 longest = 0;
        for (int round = 0; round < 200; ++round) {
            timer.start();
            {
                WavSoundCues cues(folder.path());
                for (int k = 0; k <= round % 4; ++k) {
                    cues.playWelcome();
                    cues.playClick();
                }
                if (round % 50 == 0)
                    QTest::qWait(20);  // now and then the audio thread gets to try the server
            }
            longest = std::max(longest, timer.elapsed());
        }
        QVERIFY2(longest < 500, qPrintable(QString::number(longest)));
    }
};

int main(int argc, char **argv)
{
    // No sound server, whatever this machine has: it lives nowhere, and the
    // client may not start one of its own.
    QTemporaryDir noServer;
    qputenv("PULSE_SERVER", QFile::encodeName(noServer.filePath(QStringLiteral("native"))));
    qputenv("PULSE_RUNTIME_PATH", QFile::encodeName(noServer.path()));
    qputenv("PULSE_CLIENTCONFIG", "/dev/null");
    QGuiApplication app(argc, argv);
    TestSoundFaults test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_soundfaults.moc"
