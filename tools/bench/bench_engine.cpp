// Prints what the game engine costs: CPU used by the win pause, deals and clicks per second.
// Run by hand: build/default/bin/bench_engine
#include "processclock.h"
#include "game/puzzlegame.h"
#include "platform/clockseededrandom.h"
#include "platform/qteventpump.h"
#include "platform/steadyclock.h"

#include <QCoreApplication>

#include <chrono>
#include <cstdio>

using namespace kp;
using kp::bench::cpuSeconds;
using kp::bench::wallSeconds;

namespace {

class Silent final : public MessageBox, public SoundCues {
public:
    void show(const QString &, const QString &) override {}
    void playWelcome() override {}
    void playClick() override {}
};

// For comparison: the pause as a plain polling loop, handling what is pending and going again.
class PollingPump final : public EventPump {
public:
    void serveEventsUntil(TimePoint) override { QCoreApplication::processEvents(); }
};

void pauseCpuShare(EventPump &events)
{
    ClockSeededRandom random(1);
    SteadyClock clock;
    Silent silent;
    PuzzleGame game(GameServices{random, clock, events, silent, silent});
    const double wall0 = wallSeconds(), cpu0 = cpuSeconds();
    game.pausealittle(PuzzleGame::kWinPauseSeconds);
    const double wall = wallSeconds() - wall0, cpu = cpuSeconds() - cpu0;
    std::printf("  %.3f s wall, %.4f s CPU = %.2f%% of one core\n", wall, cpu, 100.0 * cpu / wall);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ClockSeededRandom random(12345);
    SteadyClock clock;
    QtEventPump events;
    Silent silent;
    PuzzleGame game(GameServices{random, clock, events, silent, silent});

    std::printf("win pause, sleeping between events (the game's):\n");
    pauseCpuShare(events);
    PollingPump polling;
    std::printf("win pause, polling without a break (for comparison):\n");
    pauseCpuShare(polling);
    {
        const int deals = 200000;
        const double t0 = wallSeconds();
        for (int n = 0; n < deals; ++n)
            game.startgame();
        const double t = wallSeconds() - t0;
        std::printf("deals: %d in %.3f s = %.0f deals/s\n", deals, t, deals / t);
    }
    {
        // Back and forth between two cells: every click moves a piece, none wins.
        game.setBoard(Board::fromString(u"7654321_0"));
        const int clicks = 2000000;
        const double t0 = wallSeconds();
        for (int n = 0; n < clicks; ++n)
            game.ImgMain_Click(n % 2 == 0 ? 8 : 7);
        const double t = wallSeconds() - t0;
        std::printf("clicks: %d in %.3f s = %.0f clicks/s (counter %d)\n", clicks, t, clicks / t, game.movecount());
    }
    return 0;
}
