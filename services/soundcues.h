// The welcome and click sounds: WAV files in the program folder, played without waiting.
#pragma once

#include "game/ports.h"
#include "projectinfo.h"

#include <QString>

#include <functional>
#include <memory>
#include <string>

namespace kp {

inline const QString kWelcomeSoundFile = QString::fromLatin1(project::kWelcomeSoundFile);
inline const QString kClickSoundFile = QString::fromLatin1(project::kClickSoundFile);

// Joins the program folder and a file name with "/", unless the folder already ends in one
// (the root, "/").
QString soundPath(const QString &folder, const QString &fileName);

class CuePlayer;

// Plays the two WAV files of `folder` through the sound server, on a thread of its own. Each
// cue reads its file afresh, so a replaced file is heard next time. A missing or broken file,
// no sound server or no sound libraries play nothing and say nothing; a server that comes up
// later is heard from its first cue on.
class WavSoundCues final : public SoundCues {
public:
    // Start::Later keeps the audio thread, and the loading of the sound libraries, back until
    // start(); the cues asked for meanwhile play then.
    enum class Start { Now, Later };

    // `gate`, when given, is asked before each cue on the audio thread (cueplayer.h): the
    // desktop's switch for event sounds.
    explicit WavSoundCues(QString folder, Start when = Start::Now, std::function<bool()> gate = {});
    ~WavSoundCues() override;

    void start();

    // Both return at once, whatever the server or the file does.
    void playWelcome() override;
    void playClick() override;

    // The player underneath, for tests and diagnostics (cueplayer.h).
    const CuePlayer &player() const { return *player_; }

private:
    std::string welcomePath_;
    std::string clickPath_;
    std::unique_ptr<CuePlayer> player_;
};

} // namespace kp
