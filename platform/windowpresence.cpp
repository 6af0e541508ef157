// How the program's windows stand on the desktop: the menu entry they belong to, the buttons
// their title bars offer, their icon, off the task bar, in the middle of the screen, and given
// the focus where the window manager holds it back.
#include "windowpresence.h"

#include "assets/catalogue.h"
#include "projectinfo.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#ifdef KP_HAVE_XCB
#include <cstdlib>

#include <xcb/xcb.h>
#endif

namespace kp {

namespace {

#ifdef KP_HAVE_XCB
xcb_atom_t internAtom(xcb_connection_t *connection, const char *name)
{
    const auto cookie = xcb_intern_atom(connection, 0, static_cast<uint16_t>(qstrlen(name)), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return atom;
}
#endif

} // namespace

void nameProgramToDesktop()
{
    QGuiApplication::setDesktopFileName(QString::fromLatin1(project::kAppId));
    QCoreApplication::setApplicationName(QString::fromLatin1(project::kProgram));
}

void setTitleBar(QWidget &window, Qt::WindowType type, Qt::WindowFlags buttons)
{
    window.setWindowFlags(type | Qt::CustomizeWindowHint | (buttons & ~Qt::WindowMaximizeButtonHint));
}

void showProgramIcon(QWidget &window)
{
    window.setWindowIcon(assets::windowIcon());
}

void keepOffTaskBar(QWidget &window)
{
#ifdef KP_HAVE_XCB
    // Qt has no flag for it on X11, but it keeps the states that stand on a window before it
    // is first mapped.
    if (QGuiApplication::platformName() != u"xcb")
        return;  // Wayland and the offscreen platform have no task bar to keep off
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return;
    const xcb_atom_t state = internAtom(connection, "_NET_WM_STATE");
    const xcb_atom_t skipTaskBar = internAtom(connection, "_NET_WM_STATE_SKIP_TASKBAR");
    if (state == XCB_ATOM_NONE || skipTaskBar == XCB_ATOM_NONE)
        return;
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, static_cast<xcb_window_t>(window.winId()), state,
                        XCB_ATOM_ATOM, 32, 1, &skipTaskBar);
    xcb_flush(connection);
#else
    Q_UNUSED(window);
#endif
}

void centreOnScreen(QWidget &window)
{
    const QScreen *screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // The frame is not known before the first show; the client area is centred instead,
    // which is off by half the title bar at most. (move() would place the frame's corner.)
    window.setGeometry(QRect(area.center() - window.rect().center(), window.size()));
}

void askForFocus(QWidget &window)
{
    window.activateWindow();
}

} // namespace kp
