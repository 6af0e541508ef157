// The program's end: at once, from wherever the player leaves.
#include "programend.h"

#include <QApplication>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

namespace kp {

void endProgramNow()
{
    // Hiding first lets the display drop the windows even before the connection closes.
    for (QWidget *window : QApplication::topLevelWidgets())
        window->hide();
    QGuiApplication::sync();
    std::fflush(nullptr);
    // _Exit skips the destructors and the unwinding of the nested event loops that may be
    // running. Exit must end the program at once, even inside the win pause's nested loop, so
    // that the pending congratulation never shows and no handler runs after it.
    std::_Exit(0);
}

} // namespace kp
