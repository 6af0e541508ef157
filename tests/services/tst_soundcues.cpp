// The sound cues: where the files are looked for, and silence when they can't be played.
#include "game/puzzlegame.h"
#include "services/soundcues.h"
#include "services/wavfile.h"
#include "tests/support/fakes.h"

#include <QDataStream>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>

using namespace kp;

namespace {

QStringList logged;

void captureMessages(QtMsgType, const QMessageLogContext &, const QString &text)
{
    logged << text;
}

// A RIFF/WAVE file: a "fmt " chunk with these fields, then `extra` chunks, then the samples.
QByteArray wav(quint16 encoding, quint16 channels, quint32 rate, quint16 bits, const QByteArray &samples,
               const QByteArray &extra = {})
{
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    const quint16 frame = quint16(channels * bits / 8);
    out.writeRawData("RIFF", 4);
    out << quint32(4 + 24 + extra.size() + 8 + samples.size());
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << encoding << channels << rate << quint32(rate * frame) << frame << bits;
    out.writeRawData(extra.constData(), int(extra.size()));
    out.writeRawData("data", 4);
    out << quint32(samples.size());
    out.writeRawData(samples.constData(), int(samples.size()));
    return data;
}

// 1,000 frames of a 16-bit mono tone.
QByteArray pcmWav()
{
    QByteArray samples;
    for (int i = 0; i < 1000; ++i) {
        const qint16 v = qint16((i % 50 - 25) * 400);
        samples.append(char(v & 0xff)).append(char((v >> 8) & 0xff));
    }
    return wav(1, 1, 22050, 16, samples);
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

class TestSoundCues : public QObject {
    Q_OBJECT

private slots:
    void pathJoinsFolderAndFile_data();
    void pathJoinsFolderAndFile();
    void readsPcmWav_data();
    void readsPcmWav();
    void unplayableFilesLeaveTheGameAsItWas_data();
    void unplayableFilesLeaveTheGameAsItWas();
};

void TestSoundCues::pathJoinsFolderAndFile_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("path");

    QTest::newRow("drive root") << "C:\\" << "C:\\klak.wav";
    QTest::newRow("windows folder") << "C:\\Games" << "C:\\Games/klak.wav";
    QTest::newRow("three characters, no separator") << "/kp" << "/kp/klak.wav";
    QTest::newRow("unix folder") << "/opt/kp" << "/opt/kp/klak.wav";
    QTest::newRow("unix root") << "/" << "/klak.wav";
}

void TestSoundCues::pathJoinsFolderAndFile()
{
    QFETCH(QString, folder);
    QFETCH(QString, path);
    QCOMPARE(soundPath(folder, kClickSoundFile), path);
}

void TestSoundCues::readsPcmWav_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("channels");  // 0: not playable
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("sampleBytes");

    const QByteArray four(4000, '\x01');
    const QByteArray oddChunk = QByteArray("LIST") + QByteArray("\x03\x00\x00\x00" "abc" "\x00", 8);
    QTest::newRow("mono 22.05 kHz") << pcmWav() << 1 << 22050 << 2000;
    QTest::newRow("stereo 44.1 kHz") << wav(1, 2, 44100, 16, four) << 2 << 44100 << 4000;
    QTest::newRow("odd-sized chunk before the samples") << wav(1, 1, 44100, 16, four, oddChunk) << 1 << 44100 << 4000;
    QTest::newRow("half a frame at the end is dropped") << wav(1, 2, 44100, 16, four + "xy") << 2 << 44100 << 4000;
    QTest::newRow("8-bit") << wav(1, 1, 22050, 8, four) << 0 << 0 << 0;
    QTest::newRow("32-bit float") << wav(3, 1, 22050, 32, four) << 0 << 0 << 0;
    QTest::newRow("six channels") << wav(1, 6, 22050, 16, four) << 0 << 0 << 0;
    QTest::newRow("no samples") << wav(1, 1, 22050, 16, {}) << 0 << 0 << 0;
    QTest::newRow("cut short") << pcmWav().left(1000) << 0 << 0 << 0;
    QTest::newRow("header only") << pcmWav().left(12) << 0 << 0 << 0;
    QTest::newRow("not RIFF") << QByteArray("this is no sound, just some text") << 0 << 0 << 0;
    QTest::newRow("empty") << QByteArray() << 0 << 0 << 0;
    QByteArray samplesFirst = pcmWav();
    samplesFirst.replace(12, 4, "junk");  // the samples come without a format
    QTest::newRow("samples before the format") << samplesFirst << 0 << 0 << 0;
}

void TestSoundCues::readsPcmWav()
{
    QFETCH(QByteArray, file);
    QFETCH(int, channels);
    QFETCH(int, rate);
    QFETCH(int, sampleBytes);

    const std::optional<PcmSound> sound = parseWav(file);
    QCOMPARE(sound.has_value(), channels != 0);
    if (!sound)
        return;
    QCOMPARE(sound->format.sampleFormat(), QAudioFormat::Int16);
    QCOMPARE(sound->format.channelCount(), channels);
    QCOMPARE(sound->format.sampleRate(), rate);
    QCOMPARE(sound->samples.size(), sampleBytes);
}

void TestSoundCues::unplayableFilesLeaveTheGameAsItWas_data()
{
    QTest::addColumn<QByteArray>("klak");  // empty: no file at all
    QTest::addColumn<QByteArray>("pelk");

    QTest::newRow("missing") << QByteArray() << QByteArray();
    QTest::newRow("not a wav") << QByteArray("this is no sound") << QByteArray("\x00\x01", 2);
    QTest::newRow("truncated header") << pcmWav().left(30) << pcmWav().left(12);
    // Here there is no audio device either: the good file can't be played.
    QTest::newRow("one good, one missing") << pcmWav() << QByteArray();
}

void TestSoundCues::unplayableFilesLeaveTheGameAsItWas()
{
    QFETCH(QByteArray, klak);
    QFETCH(QByteArray, pelk);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    if (!klak.isEmpty())
        writeFile(folder.filePath(kClickSoundFile), klak);
    if (!pelk.isEmpty())
        writeFile(folder.filePath(kWelcomeSoundFile), pelk);

    // The real cues in front of the game; everything else faked.
    WavSoundCues sounds(folder.path());
    test::FakeRandom random(3);
    test::FakeClock clock;
    test::FakeEventPump events(clock);
    test::RecordingMessageBox messages;
    PuzzleGame game(GameServices{random, clock, events, messages, sounds});

    logged.clear();
    const auto previous = qInstallMessageHandler(captureMessages);
    game.startgame();
    game.setBoard(Board::fromString(u"7654321_0"));
    QElapsedTimer played;
    played.start();
    game.ImgMain_Click(8);
    game.ImgMain_Click(7);
    game.startgame();
    const auto callsTook = played.elapsed();
    // Give the audio back end time to fail in the background.
    QTest::qWait(300);
    qInstallMessageHandler(previous);

    QCOMPARE(game.movecount(), 0);
    QVERIFY(game.playing());
    QVERIFY(game.board().toString().endsWith(u'_'));
    QVERIFY2(logged.isEmpty(), qPrintable(logged.join(u'\n')));
    // Playing never waits for a sound: generous, only a hang would take this long.
    QVERIFY2(callsTook < 2000, qPrintable(QString::number(callsTook)));
}

QTEST_MAIN(TestSoundCues)
#include "tst_soundcues.moc"
