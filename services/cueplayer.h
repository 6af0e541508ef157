// Short sounds played through the PulseAudio client library on a thread of their own.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kp {

// Plays cues, each a WAV file named at request time, through the sound server (PulseAudio,
// or PipeWire speaking its protocol). A request only notes what is wanted and wakes the audio
// thread; that thread reads and decodes the file, connects to the server when it needs to, plays
// the sound and closes its stream once it has drained. The caller never waits for the server,
// the file or the sound, and hears nothing when any of them fails.
class CuePlayer {
public:
    // Asked on the audio thread as it takes up each request; with `false` the cue plays
    // nothing. Empty: every cue plays.
    using Gate = std::function<bool()>;

    // One cue for each name; the names label the streams on the server. The audio thread
    // starts at once, or with `startNow` false only at start().
    explicit CuePlayer(std::vector<std::string> cueNames, bool startNow = true, Gate gate = {});
    ~CuePlayer();  // stops what still plays and ends the audio thread
    CuePlayer(const CuePlayer &) = delete;
    CuePlayer &operator=(const CuePlayer &) = delete;

    // Starts the audio thread, which loads the sound libraries and then plays what has been
    // asked for meanwhile (the newest request of each cue). Calls once it runs do nothing.
    void start();

    // Plays the file at `path` as cue `cue`, cutting off that cue if it still sounds. A newer
    // request of the same cue replaces one the audio thread hasn't taken up yet.
    void request(std::size_t cue, std::string path);

    // For tests and diagnostics, both as the audio thread last saw them. The streams it has on
    // the server: those playing, and those it is done with that the server hasn't answered yet.
    std::size_t streamsOpen() const;
    // Whether it has taken up every request made so far (or the newer one that replaced it),
    // read its file, and started the sound or given it up or left it waiting for the server.
    bool caughtUp() const;

private:
    struct Worker;
    std::unique_ptr<Worker> worker_;
};

} // namespace kp
