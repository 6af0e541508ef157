// The sound cues: the sound libraries they load, where the files are looked for, and which
// files are read and how they decode.
#include "services/audiolibs.h"
#include "services/soundcues.h"
#include "services/soundfile.h"
#include "projectinfo.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace kp;

namespace {

// A RIFF/WAVE file: a "fmt " chunk with these fields, then `extra` chunks, then the samples.
// `claimed` is the data length the header states (the real one when negative).
QByteArray wav(quint16 encoding, quint16 channels, quint32 rate, quint16 bits, const QByteArray &samples,
               const QByteArray &extra = {}, qint64 claimed = -1)
{
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    const quint16 frame = quint16(channels * bits / 8);
    out.writeRawData("RIFF", 4);
    // The RIFF size counts everything after this field: 4 bytes for "WAVE", 24 for the "fmt "
    // chunk (8 of header, 16 of fields), the extra chunks, 8 for the "data" header, and the
    // samples. It uses the real sample size even when `claimed` states another.
    out << quint32(4 + 24 + extra.size() + 8 + samples.size());
    out.writeRawData("WAVEfmt ", 8);
    // The byte rate is rate times frame size. For 44100 Hz 16-bit stereo the frame is 2 * 16 / 8 =
    // 4 bytes, so the byte rate is 176400.
    out << quint32(16) << encoding << channels << rate << quint32(rate * frame) << frame << bits;
    out.writeRawData(extra.constData(), int(extra.size()));
    out.writeRawData("data", 4);
    // With `claimed`, the header can state more data than the file holds, so the reader has to
    // stop at the real end.
    out << quint32(claimed < 0 ? samples.size() : claimed);
    out.writeRawData(samples.constData(), int(samples.size()));
    return data;
}

template <typename T>
QByteArray samplesOf(std::initializer_list<T> values, int repeat = 1)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    // Without this, QDataStream writes a float as 8 bytes, and the 32-bit float rows would not
    // match their header.
    out.setFloatingPointPrecision(QDataStream::SinglePrecision);
    // The whole list is written `repeat` times. For example, {-12000, 5} with 500 gives 1000
    // qint16 values, or 2000 bytes.
    for (int r = 0; r < repeat; ++r)
        for (T v : values)
            out << v;
    return bytes;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // True only when the file opened and every byte was written; an empty array counts as written.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The path goes through QFile::encodeName, so readSoundFile gets the local 8-bit bytes of the file
// name.
std::optional<DecodedSound> read(const QString &path) { return readSoundFile(QFile::encodeName(path).toStdString()); }

} // namespace

class TestSoundCues : public QObject {
    Q_OBJECT

private slots:
    void loadsTheSoundLibraries_data();
    void loadsTheSoundLibraries();
    void pathJoinsFolderAndFile_data();
    void pathJoinsFolderAndFile();
    void decodesWav_data();
    void decodesWav();
    void refusesWhatIsNoCue_data();
    void refusesWhatIsNoCue();
    void sizeLimitAndLengthCap();
};

void TestSoundCues::pathJoinsFolderAndFile_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("path");

    QTest::newRow("folder") << "/opt/kp" << "/opt/kp/klak.wav";
    QTest::newRow("root") << "/" << "/klak.wav";
}

void TestSoundCues::pathJoinsFolderAndFile()
{
    QFETCH(QString, folder);
    QFETCH(QString, path);
    // The root row shows that the join never doubles the slash.
    QCOMPARE(soundPath(folder, kClickSoundFile), path);
}

// Every encoding comes out as 16-bit samples at full scale: the first frame's first sample
// shows whether the scaling (unsigned 8-bit, floats from -1 to 1) is right.
void TestSoundCues::decodesWav_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("frames");
    QTest::addColumn<int>("firstSample");

    // A LIST chunk with a stated size of 3, followed by "abc" and a pad byte. RIFF chunks end on
    // even offsets, so the reader must skip 4 bytes, not 3. The explicit length keeps the zero
    // bytes.
    const QByteArray oddChunk = QByteArray("LIST") + QByteArray("\x03\x00\x00\x00" "abc" "\x00", 8);
    QTest::newRow("16-bit mono") << wav(1, 1, 22050, 16, samplesOf<qint16>({-12000, 5}, 500)) << 1 << 22050 << 1000
                                 << -12000;
    // 400 pairs make 800 values. Over 2 channels that is 400 frames, and the first sample is the
    // left one, 300.
    QTest::newRow("16-bit stereo") << wav(1, 2, 44100, 16, samplesOf<qint16>({300, -300}, 400)) << 2 << 44100 << 400
                                   << 300;
    // Unsigned 8-bit centres on 0x80. So 0xc0 is 64 above silence, and 64 * 256 gives 16384.
    QTest::newRow("8-bit unsigned") << wav(1, 1, 8000, 8, samplesOf<quint8>({0xc0, 0x80}, 300)) << 1 << 8000 << 600
                                    << 16384;
    // A float of 0.5 times full scale gives 16384 or 16383, depending on the factor the decoder
    // uses. The test allows a difference of 1.
    QTest::newRow("32-bit float") << wav(3, 1, 48000, 32, samplesOf<float>({0.5f, -0.25f}, 200)) << 1 << 48000 << 400
                                  << 16384;
    QTest::newRow("float beyond full scale is clipped")
        << wav(3, 1, 48000, 32, samplesOf<float>({3.0f, 0.0f}, 200)) << 1 << 48000 << 400 << 32767;
    QTest::newRow("odd-sized chunk before the samples")
        << wav(1, 1, 44100, 16, samplesOf<qint16>({1000}, 100), oddChunk) << 1 << 44100 << 100 << 1000;
    // The header claims almost 4 GiB, but only 200 bytes follow. The 100 frames that are there
    // must still come out.
    QTest::newRow("header claims 4 GiB, holds 100 frames")
        << wav(1, 1, 22050, 16, samplesOf<qint16>({-7}, 100), {}, 0xFFFFFFF0) << 1 << 22050 << 100 << -7;
}

void TestSoundCues::decodesWav()
{
    QFETCH(QByteArray, file);
    QFETCH(int, channels);
    QFETCH(int, rate);
    QFETCH(int, frames);
    QFETCH(int, firstSample);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // The file is written under the click cue's name in a fresh temporary folder, so no earlier
    // row can leave anything behind.
    const QString path = folder.filePath(kClickSoundFile);
    QVERIFY(writeFile(path, file));
    const std::optional<DecodedSound> sound = read(path);
    QVERIFY(sound);
    QCOMPARE(sound->channels, channels);
    QCOMPARE(sound->rate, rate);
    QCOMPARE(int(sound->frames()), frames);
    // A tolerance of 1 covers the rounding of float scaling; all other rows hit their value
    // exactly.
    QVERIFY2(std::abs(sound->samples.front() - firstSample) <= 1, qPrintable(QString::number(sound->samples.front())));
}

enum class Refused { Missing, Directory, DanglingLink, Empty, Text, Png, Truncated, NoSamples, Fifo, DevZero };
Q_DECLARE_METATYPE(Refused)

void TestSoundCues::refusesWhatIsNoCue_data()
{
    QTest::addColumn<Refused>("what");
    QTest::newRow("missing") << Refused::Missing;
    QTest::newRow("a folder") << Refused::Directory;
    QTest::newRow("a dangling link") << Refused::DanglingLink;
    QTest::newRow("empty") << Refused::Empty;
    QTest::newRow("text") << Refused::Text;
    QTest::newRow("a PNG") << Refused::Png;
    QTest::newRow("cut inside the header") << Refused::Truncated;
    QTest::newRow("no samples") << Refused::NoSamples;
    // Opening these for a plain read would block for a writer or never reach an end.
    QTest::newRow("a named pipe nobody writes to") << Refused::Fifo;
    QTest::newRow("a link to /dev/zero") << Refused::DevZero;
}

void TestSoundCues::refusesWhatIsNoCue()
{
    QFETCH(Refused, what);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(kWelcomeSoundFile);
    // 1000 frames of 16-bit mono. It serves as the source of the truncated file and as the good
    // file read after each refusal.
    const QByteArray good = wav(1, 1, 22050, 16, samplesOf<qint16>({1000, -1000}, 500));
    switch (what) {
    case Refused::Missing: break;
    case Refused::Directory: QVERIFY(QDir(folder.path()).mkdir(kWelcomeSoundFile)); break;
    case Refused::DanglingLink: QVERIFY(QFile::link(folder.filePath(QStringLiteral("gone.wav")), path)); break;
    case Refused::Empty: QVERIFY(writeFile(path, {})); break;
    case Refused::Text: QVERIFY(writeFile(path, "this is no sound, just some text")); break;
    case Refused::Png: QVERIFY(writeFile(path, QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) + QByteArray(64, '\0'))); break;
    // The full header is 12 + 24 + 8 = 44 bytes, so 30 bytes end inside the "fmt " fields.
    case Refused::Truncated: QVERIFY(writeFile(path, good.left(30))); break;
    // The header is complete, but the data chunk is 0 bytes long.
    case Refused::NoSamples: QVERIFY(writeFile(path, wav(1, 1, 22050, 16, {}))); break;
    // mkfifo returns 0 when the pipe was made, with read and write rights for the owner only.
    case Refused::Fifo: QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0); break;
    case Refused::DevZero: QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path)); break;
    }
    // Every case must end in an empty optional rather than a hang, a crash or a sound.
    QVERIFY(!read(path));

    // The same name holding a good file again is read: nothing about the refusal is kept.
    QFile::remove(path);
    QDir(folder.path()).rmdir(kWelcomeSoundFile);
    QVERIFY(writeFile(path, good));
    QVERIFY(read(path));
}

void TestSoundCues::sizeLimitAndLengthCap()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(kClickSoundFile);
    // 8 kHz 8-bit mono: the largest file allowed holds far more than the minute a cue may last.
    const int header = int(wav(1, 1, 8000, 8, {}).size());
    // The fill makes the file exactly kMaxSoundFileBytes long, with every byte a nonzero 8-bit
    // sample.
    const QByteArray atLimit = wav(1, 1, 8000, 8, QByteArray(int(kMaxSoundFileBytes) - header, '\xc0'));
    QCOMPARE(atLimit.size(), kMaxSoundFileBytes);
    QVERIFY(writeFile(path, atLimit));
    const std::optional<DecodedSound> sound = read(path);
    QVERIFY(sound);
    // The frames are capped at 60 * 8000 = 480000, one minute at 8 kHz, even though the file holds
    // more.
    QCOMPARE(int(sound->frames()), 60 * 8000);

    // One byte over the limit is refused outright, not cut to length.
    QVERIFY(writeFile(path, wav(1, 1, 8000, 8, QByteArray(int(kMaxSoundFileBytes) - header + 1, '\xc0'))));
    QVERIFY(!read(path));
}

void TestSoundCues::loadsTheSoundLibraries_data()
{
    // A library is taken whole or not at all: a file that loads but lacks a function the cues
    // call would crash at the first sound.
    QTest::addColumn<QByteArray>("pulseFile");
    QTest::addColumn<QByteArray>("sndfileFile");
    QTest::addColumn<bool>("loads");
    // The library names the project was built with; these must be installed for the row to pass.
    QTest::newRow("installed") << QByteArray(project::kPulseLibrary) << QByteArray(project::kSndfileLibrary) << true;
    QTest::newRow("missing") << QByteArray("libkp-no-such-library.so.0") << QByteArray("/nonexistent/libsndfile.so.1")
                             << false;
    // Both libraries load, but neither has the Pulse or sndfile functions, so the whole load must
    // fail.
    QTest::newRow("without the functions") << QByteArray("libc.so.6") << QByteArray("libm.so.6") << false;
}

void TestSoundCues::loadsTheSoundLibraries()
{
    QFETCH(QByteArray, pulseFile);
    QFETCH(QByteArray, sndfileFile);
    QFETCH(bool, loads);
    // Each pointer is null when the library failed to load or lacked a function the cues call.
    const std::unique_ptr<const PulseLibrary> pulse = loadPulseLibrary(pulseFile.constData());
    const std::unique_ptr<const SndfileLibrary> sndfile = loadSndfileLibrary(sndfileFile.constData());
    QCOMPARE(bool(pulse), loads);
    QCOMPARE(bool(sndfile), loads);
    if (loads) {
        // A few function pointers from each table are checked as a sample that the table was
        // filled.
        QVERIFY(pulse->pa_stream_write && pulse->pa_mainloop_new && pulse->pa_usec_to_bytes);
        QVERIFY(sndfile->sf_open_virtual && sndfile->sf_readf_float && sndfile->sf_close);
        // The program's own are found under the names it asks for.
        QVERIFY(pulseLibrary());
        QVERIFY(sndfileLibrary());
    }
}

// Runs without a GUI application, since the cues need no window.
QTEST_GUILESS_MAIN(TestSoundCues)
#include "tst_soundcues.moc"
