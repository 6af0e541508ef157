// CPU used by the two-second win pause, measured in the real puzzle window on a real display:
// the game as the program wires it, a board one move from solved, and the winning click. The
// figure covers the click up to the moment the congratulation opens; the box itself is replaced
// by one that only notes that moment, so the benchmark runs unattended.
//   bench_winpause [wins]   prints one line per win and "winpause_cpu_percent <median>"
#include "processclock.h"
#include "assets/catalogue.h"
#include "game/puzzlegame.h"
#include "platform/clockseededrandom.h"
#include "platform/programfolder.h"
#include "platform/qteventpump.h"
#include "platform/steadyclock.h"
#include "platform/windowpresence.h"
#include "services/soundcues.h"
#include "windows/puzzlewindow.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace kp;
using kp::bench::cpuSeconds;
using kp::bench::wallSeconds;

namespace {

// Notes when the win sequence reaches its message, and lets it pass.
class NotingMessageBox final : public MessageBox {
public:
    void show(const QString &, const QString &) override
    {
        cpuAtMessage = cpuSeconds();
        wallAtMessage = wallSeconds();
    }
    double cpuAtMessage = 0, wallAtMessage = 0;
};

// Clicks board cell `index` of the window as the player's mouse does: a left press and release
// in its middle, delivered at once.
void clickCell(QWidget &pelk, int index)
{
    for (QWidget *cell : pelk.findChildren<QWidget *>(QStringLiteral("ImgMain"))) {
        if (cell->property("index").toInt() != index)
            continue;
        const QPointF local = QRectF(cell->rect()).center();
        const QPointF global = cell->mapToGlobal(local);
        QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(cell, &press);
        QApplication::sendEvent(cell, &release);
        return;
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    kp::assets::registerResources();
    QApplication::setQuitOnLastWindowClosed(false);
    const int wins = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;

    ClockSeededRandom random(20261212);
    SteadyClock clock;
    QtEventPump events;
    NotingMessageBox messages;
    WavSoundCues sounds(programFolder());
    PuzzleGame game({random, clock, events, messages, sounds});
    PuzzleWindow pelk(game, [] { QCoreApplication::exit(0); });
    pelk.Form_Load();
    centreOnScreen(pelk);
    pelk.show();

    std::vector<double> shares;
    std::function<void()> playOne = [&] {
        game.setBoard(Board::fromString(u"0123456_7"));
        const double cpu0 = cpuSeconds(), wall0 = wallSeconds();
        clickCell(pelk, 8);  // returns after the win sequence and the new deal
        const double cpu = messages.cpuAtMessage - cpu0, wall = messages.wallAtMessage - wall0;
        shares.push_back(100.0 * cpu / wall);
        std::printf("win %zu: %.3f s to the message, %.4f s CPU = %.2f%% of one core\n", shares.size(), wall,
                    cpu, shares.back());
        std::fflush(stdout);
        if (int(shares.size()) < wins)
            QTimer::singleShot(500, playOne);
        else
            QCoreApplication::exit(0);
    };
    // First let the window map, paint and settle, as a player would see it before winning.
    QTimer::singleShot(1500, playOne);
    const int status = QApplication::exec();

    std::sort(shares.begin(), shares.end());
    std::printf("winpause_cpu_percent %.2f\n", shares[shares.size() / 2]);
    return status;
}
