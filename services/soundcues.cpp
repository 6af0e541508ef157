// The welcome and click sounds: WAV files in the program folder, played without waiting.
#include "soundcues.h"

#include "wavfile.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QMediaDevices>

namespace kp {

QString soundPath(const QString &folder, const QString &fileName)
{
    if (folder.endsWith(u'/') || folder.endsWith(u'\\'))
        return folder + fileName;
    return folder + u'/' + fileName;
}

namespace {

// Far more than a short cue needs (a minute of CD-quality stereo is about 10 MiB).
constexpr qint64 kMaxSoundFileBytes = 16 * 1024 * 1024;

// The audio back end reports a missing server or device on the console; the game stays
// silent instead, so its messages are dropped while it starts up.
class QuietMessages {
public:
    QuietMessages() : previous_(qInstallMessageHandler(drop)) {}
    ~QuietMessages() { qInstallMessageHandler(previous_); }
    QuietMessages(const QuietMessages &) = delete;
    QuietMessages &operator=(const QuietMessages &) = delete;

private:
    static void drop(QtMsgType, const QMessageLogContext &, const QString &) {}
    QtMessageHandler previous_;
};

} // namespace

// One sound held in memory and an output that plays it from the start on every call.
class SoundPlayer {
public:
    explicit SoundPlayer(const QString &path)
    {
        // Only a regular file of sound size: a pipe or a device in its place would block the
        // game or never stop reading.
        const QFileInfo info(path);
        if (!info.isFile() || info.size() > kMaxSoundFileBytes)
            return;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return;
        std::optional<PcmSound> sound = parseWav(file.read(kMaxSoundFileBytes));
        if (!sound)
            return;

        const QuietMessages quiet;
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (device.isNull() || !device.isFormatSupported(sound->format))
            return;
        samples_ = std::move(sound->samples);
        buffer_.setData(samples_);
        sink_ = std::make_unique<QAudioSink>(device, sound->format);
    }

    void play()
    {
        if (!sink_)
            return;
        // A new request cuts off the same sound if it is still playing.
        sink_->stop();
        buffer_.close();
        buffer_.open(QIODevice::ReadOnly);
        const QuietMessages quiet;
        sink_->start(&buffer_);
    }

private:
    QByteArray samples_;
    QBuffer buffer_;
    std::unique_ptr<QAudioSink> sink_;  // declared last: stops before the buffer goes
};

WavSoundCues::WavSoundCues(QString folder)
    : folder_(std::move(folder))
{
}

WavSoundCues::~WavSoundCues() = default;

void WavSoundCues::playWelcome()
{
    play(welcome_, kWelcomeSoundFile);
}

void WavSoundCues::playClick()
{
    play(click_, kClickSoundFile);
}

void WavSoundCues::play(std::unique_ptr<SoundPlayer> &player, const QString &fileName)
{
    if (!player)
        player = std::make_unique<SoundPlayer>(soundPath(folder_, fileName));
    player->play();
}

} // namespace kp
