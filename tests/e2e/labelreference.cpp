// Draws the move label as the puzzle window shows it, for the end-to-end test to compare its
// screenshot with: `labelreference <text> <file.png>` writes the window's pixels under the
// label and prints the label's rectangle in the client area as "x y width height".
#include "tests/support/fakes.h"

#include "assets/catalogue.h"
#include "game/puzzlegame.h"
#include "windows/puzzlewindow.h"

#include <QApplication>
#include <QLabel>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    kp::assets::registerResources();
    if (argc != 3) {
        std::fputs("usage: labelreference <text> <file.png>\n", stderr);
        return 2;
    }
    kp::test::FakeRandom random;
    kp::test::FakeClock clock;
    kp::test::FakeEventPump events{clock};
    kp::test::RecordingMessageBox messages;
    kp::test::RecordingSounds sounds;
    kp::PuzzleGame game{{random, clock, events, messages, sounds}};
    kp::PuzzleWindow pelk{game, [] {}};
    pelk.showMoveLabel(QString::fromLocal8Bit(argv[1]));
    const auto *label = pelk.findChild<QLabel *>(QStringLiteral("Label1"));
    if (!label)
        return 1;
    const QRect r = label->geometry();
    if (!pelk.grab(r).save(QString::fromLocal8Bit(argv[2])))
        return 1;
    std::printf("%d %d %d %d\n", r.x(), r.y(), r.width(), r.height());
    return 0;
}
