// Fakes of the game's outside world: a scripted random source, a clock that only moves when
// told, an event pump that runs scripted events, and recorders for sounds, messages and display.
#pragma once

#include "game/ports.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <random>
#include <vector>

namespace kp::test {

// Returns the scripted numbers first, then a seeded Mersenne Twister's.
class FakeRandom final : public RandomSource {
public:
    explicit FakeRandom(std::uint32_t seed = 1, std::vector<float> script = {})
        : clockReading(seed), engine_(seed), script_(script.begin(), script.end()) {}

    // Restarts the twister from `clockReading`; the script, if any, still comes first.
    void seedFromClock() override { engine_.seed(clockReading); }
    float next() override
    {
        if (!script_.empty()) {
            const float r = script_.front();
            script_.pop_front();
            return r;
        }
        return static_cast<float>(engine_() >> 8) * (1.0f / 16777216.0f);
    }

    // What the clock reads when the game seeds. It starts as the seed, so a game that seeds
    // before its first draw gets the sequence the seed gives.
    std::uint32_t clockReading;

private:
    std::mt19937 engine_;
    std::deque<float> script_;
};

class FakeClock final : public Clock {
public:
    TimePoint now() const override { return current; }
    void advance(std::chrono::nanoseconds d) { current += d; }

    TimePoint current{std::chrono::seconds(1000)};
};

// Each call "sleeps" by moving the fake clock a step (never past the deadline) and then runs
// the next scripted event, if any: what the player did while the game was waiting.
class FakeEventPump final : public EventPump {
public:
    explicit FakeEventPump(FakeClock &clock) : clock_(clock) {}

    void serveEventsUntil(TimePoint deadline) override
    {
        const auto step = std::chrono::milliseconds(250);
        clock_.current = std::min(clock_.current + step, std::max(deadline, clock_.current));
        if (clock_.current == deadline)
            clock_.advance(std::chrono::nanoseconds(1));  // the first reading past the deadline
        if (!events.empty()) {
            auto event = std::move(events.front());
            events.pop_front();
            event();
        }
    }

    std::deque<std::function<void()>> events;

private:
    FakeClock &clock_;
};

class RecordingMessageBox final : public MessageBox {
public:
    void show(const QString &title, const QString &prompt) override
    {
        titles << title;
        prompts << prompt;
        if (onShow)
            onShow();
    }

    QStringList titles;
    QStringList prompts;
    std::function<void()> onShow;
};

class RecordingSounds final : public SoundCues {
public:
    void playWelcome() override { played << QStringLiteral("welcome"); }
    void playClick() override { played << QStringLiteral("click"); }

    int count(const QString &name) const { return static_cast<int>(played.count(name)); }

    QStringList played;
};

class RecordingDisplay final : public BoardDisplay {
public:
    void showPicture(int cell, Picture picture) override { pictures.at(cell) = picture; }
    void showMoveLabel(const QString &text) override { label = text; }
    void pieceMoved(Picture piece, int cell, int moves) override
    {
        told << QStringLiteral("piece %1 to %2, %3 moves").arg(int(piece)).arg(cell).arg(moves);
    }
    void moveRefused(int cell, Refusal why) override
    {
        static const char *const reasons[] = {"not playing", "blank", "not beside the blank"};
        told << QStringLiteral("refused %1: %2").arg(cell).arg(QLatin1String(reasons[int(why)]));
    }
    void gameDealt() override { told << QStringLiteral("dealt"); }

    std::array<Picture, 9> pictures{Picture::None, Picture::None, Picture::None, Picture::None, Picture::None,
                                    Picture::None, Picture::None, Picture::None, Picture::None};
    QString label;
    QStringList told;  // what was told of each change, in order
};

} // namespace kp::test
