// How the program's windows stand on the desktop: the menu entry they belong to, the buttons
// their title bars offer, their icon, off the task bar, in the middle of the screen, and given
// the focus where the window manager holds it back.
#include "windowpresence.h"

#include "assets/catalogue.h"
#include "projectinfo.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#ifdef KP_HAVE_XCB
#include <cstdint>
#include <cstdlib>
#include <string>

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

// The name the window manager gives itself (_NET_WM_NAME on its _NET_SUPPORTING_WM_CHECK
// window), or nothing without one.
std::string windowManagerName(xcb_connection_t *connection, xcb_window_t root)
{
    const xcb_atom_t check = internAtom(connection, "_NET_SUPPORTING_WM_CHECK");
    const xcb_atom_t name = internAtom(connection, "_NET_WM_NAME");
    if (check == XCB_ATOM_NONE || name == XCB_ATOM_NONE)
        return {};
    auto property = [connection](xcb_window_t window, xcb_atom_t atom, std::uint32_t words) {
        return xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, window, atom, XCB_GET_PROPERTY_TYPE_ANY, 0, words), nullptr);
    };
    std::string found;
    xcb_get_property_reply_t *wm = property(root, check, 1);
    if (wm && wm->format == 32 && xcb_get_property_value_length(wm) == 4) {
        const xcb_window_t window = *static_cast<const xcb_window_t *>(xcb_get_property_value(wm));
        if (xcb_get_property_reply_t *text = property(window, name, 64)) {
            found.assign(static_cast<const char *>(xcb_get_property_value(text)),
                         std::size_t(xcb_get_property_value_length(text)));
            free(text);
        }
    }
    free(wm);
    return found;
}

// Window managers whose window switcher leaves out the windows kept off the task bar, as
// measured: a window covered there could be brought back by no key and no list. Openbox's
// Alt+Tab skips them; GNOME Shell on X11 leaves them out of Alt+Tab, the overview and the top
// bar. (KWin keeps them in Alt+Tab; off the task bar is where they belong there.)
bool switcherLeavesOutTaskBarless(const std::string &windowManager)
{
    static const char *const kNames[] = {"Openbox", "GNOME Shell"};
    for (const char *name : kNames) {
        if (windowManager == name)
            return true;
    }
    return false;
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

#ifdef KP_HAVE_XCB
namespace {

// The toolkit's X connection, or nothing on Wayland and the offscreen platform.
xcb_connection_t *x11Connection()
{
    if (QGuiApplication::platformName() != u"xcb")
        return nullptr;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

} // namespace
#endif

void tieToMenuEntry(QWidget &window)
{
#ifdef KP_HAVE_XCB
    xcb_connection_t *connection = x11Connection();
    if (!connection)
        return;  // on Wayland the app_id says it
    const QByteArray entry(project::kAppId);
    const xcb_atom_t utf8 = internAtom(connection, "UTF8_STRING");
    for (const char *name : {"_KDE_NET_WM_DESKTOP_FILE", "_GTK_APPLICATION_ID"}) {
        const xcb_atom_t atom = internAtom(connection, name);
        if (atom != XCB_ATOM_NONE && utf8 != XCB_ATOM_NONE)
            xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window.winId()), atom,
                                utf8, 8, static_cast<std::uint32_t>(entry.size()), entry.constData());
    }
    xcb_flush(connection);
#else
    Q_UNUSED(window);
#endif
}

void keepOffTaskBar(QWidget &window)
{
#ifdef KP_HAVE_XCB
    // Qt has no flag for it on X11, but it keeps the states that stand on a window before it
    // is first mapped.
    xcb_connection_t *connection = x11Connection();
    if (!connection)
        return;  // Wayland and the offscreen platform have no task bar to keep off
    const xcb_atom_t state = internAtom(connection, "_NET_WM_STATE");
    const xcb_atom_t skipTaskBar = internAtom(connection, "_NET_WM_STATE_SKIP_TASKBAR");
    if (state == XCB_ATOM_NONE || skipTaskBar == XCB_ATOM_NONE)
        return;
    const auto id = static_cast<xcb_window_t>(window.winId());
    // Where the switcher would lose the window, it stays on the task bar: the player must be
    // able to bring back a covered game.
    xcb_get_geometry_reply_t *geometry = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), nullptr);
    const xcb_window_t root = geometry ? geometry->root : xcb_window_t(XCB_WINDOW_NONE);
    free(geometry);
    if (root == XCB_WINDOW_NONE || switcherLeavesOutTaskBarless(windowManagerName(connection, root)))
        return;
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, id, state, XCB_ATOM_ATOM, 32, 1, &skipTaskBar);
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
