// The welcome and click sounds: WAV files in the program folder, played without waiting.
#include "soundcues.h"

#include "cueplayer.h"

#include <QFile>

namespace kp {

QString soundPath(const QString &folder, const QString &fileName)
{
    if (folder.endsWith(u'/'))
        return folder + fileName;
    return folder + u'/' + fileName;
}

namespace {

// The values are the indices passed to CuePlayer, so their order must match the names "welcome",
// "click" given in the constructor.
enum Cue : std::size_t { kWelcome, kClick };

std::string filePath(const QString &folder, const QString &fileName)
{
    // QFile::encodeName gives the path in the local 8-bit file name encoding, the bytes that
    // open() expects.
    return QFile::encodeName(soundPath(folder, fileName)).toStdString();
}

} // namespace

WavSoundCues::WavSoundCues(QString folder, Start when, std::function<bool()> gate)
    : welcomePath_(filePath(folder, kWelcomeSoundFile))
    , clickPath_(filePath(folder, kClickSoundFile))
    , player_(std::make_unique<CuePlayer>(std::vector<std::string>{"welcome", "click"}, when == Start::Now,
                                          std::move(gate)))
{
}

WavSoundCues::~WavSoundCues() = default;

void WavSoundCues::start()
{
    player_->start();
}

void WavSoundCues::playWelcome()
{
    // Returns as soon as the request is noted. A second click before the audio thread takes up the
    // first replaces it.
    player_->request(kWelcome, welcomePath_);
}

void WavSoundCues::playClick()
{
    player_->request(kClick, clickPath_);
}

} // namespace kp
