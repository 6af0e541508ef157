// The program: wires the real services to the game and the puzzle window, then serves events.
#include "game/puzzlegame.h"
#include "platform/clockseededrandom.h"
#include "platform/programfolder.h"
#include "platform/qteventpump.h"
#include "platform/qtmessagebox.h"
#include "platform/steadyclock.h"
#include "services/soundcues.h"
#include "windows/programend.h"
#include "windows/puzzlewindow.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr const char *kNoDisplay =
    "kestrovani-puzzle: no display to open a window on (set DISPLAY or WAYLAND_DISPLAY, or start it on a desktop)\n";

bool applicationStarted = false;
QtMessageHandler qtHandler = nullptr;

// The game reports nothing to the player: the sound back end's warnings about a missing file
// or audio device, and any other notice of Qt's, are dropped. A display that can't be opened
// gives one clear line instead of Qt's abort.
void filterMessages(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtFatalMsg && !applicationStarted) {
        std::fputs(kNoDisplay, stderr);
        std::fflush(stderr);
        std::_Exit(EXIT_FAILURE);
    }
    if (type == QtDebugMsg || type == QtInfoMsg || type == QtWarningMsg)
        return;
    if (qtHandler)
        qtHandler(type, context, message);
}

bool displayAvailable()
{
    // With a platform chosen explicitly (offscreen, vnc...) Qt decides, and the handler above
    // catches a failure; otherwise the usual desktop platforms need one of these.
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return true;
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

} // namespace

int main(int argc, char *argv[])
{
    if (!displayAvailable()) {
        std::fputs(kNoDisplay, stderr);
        return EXIT_FAILURE;
    }
    qtHandler = qInstallMessageHandler(filterMessages);

    QApplication app(argc, argv);
    applicationStarted = true;
    // The program ends only through the farewell window's Exit.
    QApplication::setQuitOnLastWindowClosed(false);

    kp::ClockSeededRandom random;
    kp::SteadyClock clock;
    kp::QtEventPump events;
    kp::QtMessageBox messages;
    kp::WavSoundCues sounds(kp::programFolder());
    kp::PuzzleGame game({random, clock, events, messages, sounds});

    kp::PuzzleWindow pelk(game, kp::endProgramNow);
    pelk.Form_Load();
    kp::centreOnScreen(pelk);
    pelk.show();
    return QApplication::exec();
}
