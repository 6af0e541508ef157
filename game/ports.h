// What the game needs from outside: each a narrow interface, with the real one named above it.
// Tests use the fakes of tests/support/fakes.h instead; app/main.cpp wires the real ones.
#pragma once

#include <QString>

#include <chrono>

namespace kp {

// Random numbers r with 0 <= r < 1, evenly spread.
// Real: ClockSeededRandom, platform/clockseededrandom.h.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    // Restarts the sequence from the current time, so two program starts deal differently.
    virtual void seedFromClock() = 0;
    virtual float next() = 0;
};

using TimePoint = std::chrono::steady_clock::time_point;

// A monotonic clock: setting the wall clock never moves it.
// Real: SteadyClock, platform/steadyclock.h.
class Clock {
public:
    virtual ~Clock() = default;
    virtual TimePoint now() const = 0;
};

// Serves the window events while the game waits.
// Real: QtEventPump, platform/qteventpump.h.
class EventPump {
public:
    virtual ~EventPump() = default;
    // Handles pending events, sleeping while none is pending, and returns once
    // `deadline` has been reached (it may return earlier; callers loop on the clock).
    virtual void serveEventsUntil(TimePoint deadline) = 0;
};

// A modal message box with one OK button and no icon, kept above the other windows.
// Real: QtMessageBox, platform/qtmessagebox.h.
class MessageBox {
public:
    virtual ~MessageBox() = default;
    // Blocks until the player closes the box.
    virtual void show(const QString &title, const QString &prompt) = 0;
};

// The two sound cues. Both return at once and never report a failure.
// Real: WavSoundCues, services/soundcues.h.
class SoundCues {
public:
    virtual ~SoundCues() = default;
    virtual void playWelcome() = 0;
    virtual void playClick() = 0;
};

// What the board looks like; the display keeps no state of its own.
enum class Picture : signed char {
    None = -1,  // shows nothing
    // 0 to 8: piece k of the emblem
    Blank = 9,  // the red tile
};

constexpr Picture piece(int k) { return static_cast<Picture>(k); }

// Why a click on a cell moved nothing.
enum class Refusal {
    NotPlaying,      // the board is solved and waits for the next deal
    Blank,           // the cell is the blank itself
    NotBesideBlank,  // the cell's piece has no blank next to it
};

// Where the board and the move label are shown.
// Real: PuzzleWindow, windows/puzzlewindow.h.
class BoardDisplay {
public:
    virtual ~BoardDisplay() = default;
    virtual void showPicture(int cell, Picture picture) = 0;
    virtual void showMoveLabel(const QString &text) = 0;

    // What just happened, told once it is complete, for a player who follows the game by ear
    // rather than by the pictures. A display that shows pictures alone ignores them.
    // A piece slid into the blank, now on `cell`, and the move count stands at `moves`.
    virtual void pieceMoved(Picture /*piece*/, int /*cell*/, int /*moves*/) {}
    // A click on `cell` moved nothing, for the reason given.
    virtual void moveRefused(int /*cell*/, Refusal /*why*/) {}
    // A new game has been dealt.
    virtual void gameDealt() {}
};

} // namespace kp
