// The program: wires the real services to the game and the puzzle window, then serves events.
#include "app/startupdiagnosis.h"
#include "assets/catalogue.h"
#include "game/puzzlegame.h"
#include "platform/clockseededrandom.h"
#include "platform/eventsounds.h"
#include "platform/programend.h"
#include "platform/programfolder.h"
#include "platform/qteventpump.h"
#include "platform/qtmessagebox.h"
#include "platform/steadyclock.h"
#include "platform/windowpresence.h"
#include "services/soundcues.h"
#include "windows/frames.h"
#include "windows/puzzlewindow.h"
#include "windows/tooltipcursor.h"

#include <QApplication>
#include <QLoggingCategory>

#include <memory>

namespace {

// The player sees nothing of what the window system notices in normal play. These are the
// categories that speak then; QT_LOGGING_RULES is read after them and overrides any, and
// every other category, every notice without one and every critical message still speaks.
void quietenNormalPlay()
{
    QLoggingCategory::setFilterRules(QStringLiteral(
        // The window system: X errors on a busy desktop, requests Wayland can't honour (a
        // window's position, activation), missing cursor themes.
        "qt.qpa.*.warning=false\n"
        // The screen-reader bridge when the session has no accessibility bus.
        "qt.accessibility.*.warning=false\n"));
}

} // namespace

int main(int argc, char *argv[])
{
    // Whatever Qt says while it starts shows, and a start with no window says why.
    kp::explainFailedStart(argc, argv);
    kp::nameProgramToDesktop();
    QApplication app(argc, argv);
    quietenNormalPlay();
    // The program ends only through the farewell window's Exit.
    QApplication::setQuitOnLastWindowClosed(false);
    kp::ToolTipCursor::install(app);
    kp::assets::registerResources();

    kp::ClockSeededRandom random;
    kp::SteadyClock clock;
    kp::QtEventPump events;
    kp::QtMessageBox messages;
    // The cues are event sounds: they keep quiet when the desktop's switch for those is off.
    auto desktop = std::make_shared<kp::DesktopEventSounds>();
    kp::WavSoundCues sounds(kp::programFolder(), kp::WavSoundCues::Start::Later,
                            [desktop] { return desktop->wanted(); });
    kp::PuzzleGame game({random, clock, events, messages, sounds});

    kp::PuzzleWindow pelk(game, kp::endProgramNow);
    pelk.Form_Load();
    kp::centreOnScreen(pelk);
    pelk.show();
    kp::askForFocus(pelk);  // the keys play from the start
    // The sound libraries load once the window is there; loaded beside its first frame, they
    // held it back by a tenth. The welcome, asked for already, plays then.
    kp::afterFirstFrame(pelk, [&sounds] { sounds.start(); });
    return QApplication::exec();
}
