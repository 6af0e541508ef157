// The welcome and click sounds: WAV files in the program folder, played without waiting.
#include "soundcues.h"

#include <QSoundEffect>
#include <QUrl>

namespace kp {

QString soundPath(const QString &folder, const QString &fileName)
{
    if (folder.endsWith(u'/') || folder.endsWith(u'\\'))
        return folder + fileName;
    return folder + u'/' + fileName;
}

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

void WavSoundCues::play(std::unique_ptr<QSoundEffect> &effect, const QString &fileName)
{
    if (!effect) {
        // Created on first use so the audio back end starts after the window, not before it.
        effect = std::make_unique<QSoundEffect>();
        effect->setSource(QUrl::fromLocalFile(soundPath(folder_, fileName)));
    }
    // A sound that is still loading starts once it has loaded; a broken one stays silent.
    effect->play();
}

} // namespace kp
