// Wins one game in the real puzzle window and closes the real congratulation box, on whatever
// display Qt finds, for a test to read the window system's side of it from a protocol trace.
//   winmessage puzzle|farewell [--focus]
// The board is put one move from solved and the last move is typed as a key once the window is
// up; the real two-second pause and the real box follow, and the box's OK is clicked once the
// box is up. "farewell" presses Exit during the pause, so the box comes up over the farewell
// window. --focus is for a display with a keyboard: the key waits for the puzzle window to have
// the focus, the click for the box to have it, and the end for the window in front to have it
// again after the box closes.
// Without it the end is the next deal. Exits 1 with the step it was waiting for when one takes
// longer than the deadline.
#include "tests/support/fakes.h"

#include "assets/catalogue.h"
#include "game/board.h"
#include "game/puzzlegame.h"
#include "platform/qteventpump.h"
#include "platform/qtmessagebox.h"
#include "platform/steadyclock.h"
#include "windows/farewellwindow.h"
#include "windows/puzzlewindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <cstdlib>

namespace {

// Generous: the pause alone takes two seconds, and a busy machine or a sanitizer build is slow.
constexpr int kDeadlineMs = 30000;

void say(const QString &line)
{
    std::fprintf(stdout, "winmessage: %s\n", qPrintable(line));
    std::fflush(stdout);
}

bool exposed(const QWidget *window)
{
    return window && window->isVisible() && window->windowHandle() && window->windowHandle()->isExposed();
}

QString nameOf(const QWidget *window)
{
    return window ? window->objectName() : QStringLiteral("no window");
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    kp::assets::registerResources();
    const QStringList args = QApplication::arguments().mid(1);
    const bool overFarewell = args.value(0) == QLatin1String("farewell");
    const bool withFocus = args.contains(QLatin1String("--focus"));
    if (!overFarewell && args.value(0) != QLatin1String("puzzle")) {
        std::fputs("usage: winmessage puzzle|farewell [--focus]\n", stderr);
        return 2;
    }

    kp::test::FakeRandom random;
    kp::SteadyClock clock;
    kp::QtEventPump events;
    kp::QtMessageBox messages;
    kp::test::RecordingSounds sounds;
    kp::PuzzleGame game{{random, clock, events, messages, sounds}};
    kp::PuzzleWindow pelk{game, [] {
                              say(QStringLiteral("FAIL: the program was ended"));
                              std::_Exit(1);
                          }};
    pelk.Form_Load();
    // Key 9 clicks the bottom-right cell, whose piece 7 then fills the blank beside it.
    game.setBoard(kp::Board::fromString(u"0123456_7"));
    pelk.show();
    pelk.activateWindow();

    enum class Step { WindowUp, Pause, BoxUp, BoxClosed } step = Step::WindowUp;
    const char *const waitingFor[] = {
        "the puzzle window to be shown", "the win pause", "the congratulation box", "the window in front again"};
    bool keyReturned = false;
    QWidget *front = &pelk;  // the window the box belongs to
    QElapsedTimer elapsed;
    elapsed.start();

    // Checked every few milliseconds, also while the key's handler runs the pause and the box in
    // loops of their own. Each action goes out through a timer of its own: a timer never fires
    // while its own handler is still running.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (elapsed.elapsed() > kDeadlineMs) {
            say(QStringLiteral("FAIL: no sign of %1 within %2 s")
                    .arg(QLatin1String(waitingFor[int(step)]))
                    .arg(kDeadlineMs / 1000));
            std::_Exit(1);
        }
        switch (step) {
        case Step::WindowUp:
            if (!exposed(&pelk) || (withFocus && QApplication::activeWindow() != &pelk))
                return;
            step = Step::Pause;
            say(QStringLiteral("key 9 to the puzzle window"));
            QTimer::singleShot(0, [&] {
                QTest::keyClick(pelk.windowHandle(), Qt::Key_9);
                keyReturned = true;
            });
            return;
        case Step::Pause:
            if (game.playing())
                return;
            step = Step::BoxUp;
            if (overFarewell) {
                say(QStringLiteral("Exit during the pause"));
                auto *exit = pelk.findChild<QPushButton *>(QStringLiteral("CmdExit"));
                QTimer::singleShot(0, [exit] { QTest::mouseClick(exit, Qt::LeftButton); });
            }
            return;
        case Step::BoxUp: {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            // As a player would: once the box is up, and has the keys where anything has.
            if (!exposed(box) || (withFocus && QApplication::activeWindow() != box))
                return;
            step = Step::BoxClosed;
            front = overFarewell ? static_cast<QWidget *>(pelk.farewell()) : &pelk;
            say(QStringLiteral("box \"%1\" up over %2, its parent %3")
                    .arg(box->windowTitle(), nameOf(front), nameOf(box->parentWidget())));
            QAbstractButton *ok = box->button(QMessageBox::Ok);
            QTimer::singleShot(0, [ok] { QTest::mouseClick(ok, Qt::LeftButton); });
            return;
        }
        case Step::BoxClosed:
            if (!keyReturned || QApplication::activeModalWidget() || !game.playing())
                return;
            if (withFocus && QApplication::activeWindow() != front)
                return;
            say(QStringLiteral("box closed, the next game dealt; the active window: %1")
                    .arg(nameOf(QApplication::activeWindow())));
            // Not quit(): that closes the windows first, and closing the farewell window ends
            // the program.
            QCoreApplication::exit(0);
            return;
        }
    });
    poll.start(10);
    return QApplication::exec();
}
