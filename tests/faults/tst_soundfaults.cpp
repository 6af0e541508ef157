// Sound faults the player's machine can have: the WAV files unreadable, empty, not WAV at all,
// or fine but with no sound server to play them on. A seeded session of the game is played
// with the real cues over the faulty folder: no click may wait for a sound, the audio thread
// must get through every request, and once the cues are gone they leave no thread and no open
// file behind.
#include "game/puzzlegame.h"
#include "services/cueplayer.h"
#include "services/soundcues.h"
#include "tests/support/fakes.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <random>
#include <thread>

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

// One seeded session: load, random clicks, a forced win with a click during the pause, more
// clicks, Restart. Between events the real event loop runs, so the cues' background work
// (loading, failing) interleaves with play as it would in the game.
void play(SoundCues &sounds, std::uint32_t seed)
{
    test::FakeRandom random(seed);
    test::FakeClock clock;
    test::FakeEventPump pump(clock);
    test::RecordingMessageBox messages;
    test::RecordingDisplay display;
    PuzzleGame game({random, clock, pump, messages, sounds});
    game.attach(display);
    std::mt19937 chooser(seed);

    const auto event = [&](const std::function<void()> &action) {
        action();
        QCoreApplication::processEvents();
    };
    event([&] { game.load(); });
    for (int k = 0; k < 60; ++k)
        event([&] { game.ImgMain_Click(int(chooser() % 9)); });
    event([&] { game.setBoard(Board::fromString(u"0123456_7")); });
    pump.events.push_back([&] { game.ImgMain_Click(3); });
    event([&] { game.ImgMain_Click(8); });
    for (int k = 0; k < 60; ++k)
        event([&] { game.ImgMain_Click(int(chooser() % 9)); });
    event([&] { game.startgame(); });
}

// The threads and open files of this process, as a line for a failure message.
QString threadsAndFiles()
{
    const auto count = [](const char *folder) {
        return QDir(QString::fromLatin1(folder)).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size();
    };
    return QStringLiteral("%1 threads, %2 open files").arg(count("/proc/self/task")).arg(count("/proc/self/fd"));
}

// Ends the test, saying `what`, if it is still alive after two minutes: a sound that held up
// the game's thread, or the end of the cues, would otherwise hang it until CTest gives up.
class Watchdog {
public:
    explicit Watchdog(const char *what)
        : thread_([this, what] {
            std::unique_lock lock(mutex_);
            if (!ended_.wait_for(lock, std::chrono::minutes(2), [this] { return done_; }))
                qFatal("%s", what);
        })
    {
    }
    ~Watchdog()
    {
        {
            const std::lock_guard lock(mutex_);
            done_ = true;
        }
        ended_.notify_one();
        thread_.join();
    }
    Watchdog(const Watchdog &) = delete;
    Watchdog &operator=(const Watchdog &) = delete;

private:
    std::mutex mutex_;
    std::condition_variable ended_;
    bool done_ = false;
    std::thread thread_;
};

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
        play(recorded, 41);
        QVERIFY(recorded.count(QStringLiteral("click")) > 10);  // the session asks for many sounds

        const Watchdog watchdog("a click or the end of the cues waited for a faulty sound");
        const QString before = threadsAndFiles();
        {
            WavSoundCues cues(folder.path());
            play(cues, 41);
            // Every request has met the fault: the file read, or the server tried.
            QTRY_VERIFY2_WITH_TIMEOUT(cues.player().caughtUp(), "the audio thread did not get through the requests",
                                      30000);
        }
        // The audio thread has ended, and nothing it opened for the faulty files stays open.
        QTRY_COMPARE_WITH_TIMEOUT(threadsAndFiles(), before, 10000);
    }

    // Cues made and dropped again and again, mostly while their requests are still being worked
    // on (reading the file, trying the server): every one ends, and none leaves a thread or an
    // open file behind.
    void cuesComeAndGoAgainAndAgain()
    {
        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());
        const QDir folder(tmp.path());
        for (const QString &name : {kWelcomeSoundFile, kClickSoundFile})
            QVERIFY(makeFault(folder, name, Fault::NoServer));
        const Watchdog watchdog("cues made and dropped again and again did not all end");
        const QString before = threadsAndFiles();
        for (int round = 0; round < 200; ++round) {
            WavSoundCues cues(folder.path());
            for (int k = 0; k <= round % 4; ++k) {
                cues.playWelcome();
                cues.playClick();
            }
            // Now and then the audio thread gets through its requests, trying the server.
            if (round % 50 == 0)
                QTRY_VERIFY2_WITH_TIMEOUT(cues.player().caughtUp(), "the audio thread did not get through the requests",
                                          30000);
        }
        QTRY_COMPARE_WITH_TIMEOUT(threadsAndFiles(), before, 10000);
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
