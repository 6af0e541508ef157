// How the program's windows stand on the desktop: their icon, off the task bar, in the middle
// of the screen, and given the focus where the window manager holds it back.
#pragma once

class QWidget;

namespace kp {

// Gives `window` the program's icon, which its title bar, the task switcher and the window
// manager show. Qt hands a window's icon down to the dialogs it owns, but not to a window of
// its own: each of ours gets it here, or the desktop shows a generic one (KDE on X11).
void showProgramIcon(QWidget &window);

// Asks the window manager to leave `window` off the task bar. Before the first show: the
// states a window carries are read when it is first mapped.
void keepOffTaskBar(QWidget &window);

// Puts `window` in the middle of the screen it is on.
void centreOnScreen(QWidget &window);

// Asks for the keyboard focus for `window`, once it is shown. Window managers that hold the
// focus back from windows kept off the task bar (openbox) give it when asked; without it a
// player who plays by keys would find no window taking them.
void askForFocus(QWidget &window);

} // namespace kp
