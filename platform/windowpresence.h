// How the program's windows stand on the desktop: the menu entry they belong to, the buttons
// their title bars offer, their icon, off the task bar where the switcher still has them, in
// the middle of the screen, and given the focus where the window manager holds it back.
#pragma once

#include <Qt>

class QWidget;

namespace kp {

// Tells the desktop which menu entry the windows belong to, so that docks, task bars and
// switchers show the entry's name and icon for them: on Wayland by the app_id, the entry's own
// id; on X11 by the class in WM_CLASS, which the entry names as StartupWMClass. Left to Qt, the
// class would be the program file's name, whatever a link calls it. Before the application
// shows a window.
void nameProgramToDesktop();

// Names the menu entry on `window` itself, on X11, where KWin 5 and GNOME Shell look for it
// (_KDE_NET_WM_DESKTOP_FILE, _GTK_APPLICATION_ID) before they guess from WM_CLASS: KWin 5.27
// matches no entry by the class alone. Qt 6.8 does it too; Qt 6.4 does not. Before the first
// show.
void tieToMenuEntry(QWidget &window);

// Makes `window` a window of `type` whose title bar offers `buttons` and nothing more: without
// CustomizeWindowHint Qt adds the buttons a window of that type has by default (minimise and
// maximise on a plain window) and asks the window manager for them. None of our windows can
// be resized, so none offers to maximise, whatever `buttons` holds.
void setTitleBar(QWidget &window, Qt::WindowType type, Qt::WindowFlags buttons);

// Gives `window` the program's icon, which its title bar, the task switcher and the window
// manager show. Qt hands a window's icon down to the dialogs it owns, but not to a window of
// its own: each of ours gets it here, or the desktop shows a generic one (KDE on X11).
void showProgramIcon(QWidget &window);

// Asks the window manager to leave `window` off the task bar, unless that manager's window
// switcher would then leave it out too (openbox, GNOME Shell on X11): a covered game must
// always be one Alt+Tab away. Before the first show: the states a window carries are read when
// it is first mapped.
void keepOffTaskBar(QWidget &window);

// Puts `window` in the middle of the screen it is on.
void centreOnScreen(QWidget &window);

// Asks for the keyboard focus for `window`, once it is shown. Window managers that hold the
// focus back from windows kept off the task bar (openbox) give it when asked; without it a
// player who plays by keys would find no window taking them.
void askForFocus(QWidget &window);

} // namespace kp
