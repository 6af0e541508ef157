// The welcome and click sounds: WAV files in the program folder, played without waiting.
#pragma once

#include "game/ports.h"
#include "projectinfo.h"

#include <QString>

#include <memory>

namespace kp {

inline const QString kWelcomeSoundFile = QString::fromLatin1(project::kWelcomeSoundFile);
inline const QString kClickSoundFile = QString::fromLatin1(project::kClickSoundFile);

// Joins the program folder and a file name with "/", unless the folder already ends in a
// separator (a root such as "/" or "C:\").
QString soundPath(const QString &folder, const QString &fileName);

class SoundPlayer;

// Plays the two WAV files of `folder`. Each file is read once, on its first use, and replayed
// from memory. A missing or broken file, or no audio device, plays nothing and says nothing.
class WavSoundCues final : public SoundCues {
public:
    explicit WavSoundCues(QString folder);
    ~WavSoundCues() override;

    void playWelcome() override;
    void playClick() override;

private:
    void play(std::unique_ptr<SoundPlayer> &player, const QString &fileName);

    QString folder_;
    std::unique_ptr<SoundPlayer> welcome_;
    std::unique_ptr<SoundPlayer> click_;
};

} // namespace kp
