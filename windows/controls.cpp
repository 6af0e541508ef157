// What both windows share: fixed white windows, flat-painted push buttons, red labels, picture
// controls, and the events that may bring a window a new pixel ratio.
#include "controls.h"

#include "accessibility.h"
#include "imagecontrol.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <utility>

#ifdef KP_HAVE_XCB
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

// Asks the window manager to leave the window off the task bar. Qt has no flag for it on X11,
// but it keeps the states that stand on a window before it is first mapped.
void keepOffTaskBar(QWidget &window)
{
#ifdef KP_HAVE_XCB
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

// Enter (Return, or the keypad's Enter) presses the button it watches, as Space does. Qt's push
// button takes Enter only as a dialog's default button, and these buttons are never default.
class EnterPressesButton final : public QObject {
public:
    explicit EnterPressesButton(QPushButton &button)
        : QObject(&button), button_(button)
    {
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != &button_)
            return false;
        if (event->type() == QEvent::FocusOut && keyClick_.disarm())
            button_.setDown(false);
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
            return false;
        const auto &key = *static_cast<QKeyEvent *>(event);
        if (!isEnterKey(key))
            return false;
        switch (keyClick_.take(key)) {
        case KeyClick::Armed: button_.setDown(true); break;
        case KeyClick::Click:
            button_.setDown(false);
            button_.click();
            break;
        case KeyClick::Ignored: break;
        }
        return true;
    }

private:
    QPushButton &button_;
    KeyClick keyClick_;
};

// Watches a window for its first paint. The frame is on the screen once the paint has been
// handled, so the work waits in the event queue until then. A window that draws nothing at
// first (shown minimised, or on another workspace) gets it all the same, a little later.
class FirstFrameWatch final : public QObject {
public:
    FirstFrameWatch(QWidget &window, std::function<void()> then)
        : QObject(&window), window_(window), then_(std::move(then))
    {
        window.installEventFilter(this);
        QTimer::singleShot(kAtTheLatest, this, [this] { fire(); });
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == &window_ && event->type() == QEvent::Paint) {
            window_.removeEventFilter(this);
            QMetaObject::invokeMethod(this, [this] { fire(); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    static constexpr std::chrono::milliseconds kAtTheLatest{1000};

    void fire()
    {
        if (!then_)
            return;
        const std::function<void()> then = std::exchange(then_, nullptr);
        deleteLater();
        then();
    }

    QWidget &window_;
    std::function<void()> then_;
};

} // namespace

void setUpFixedWindow(QWidget &window, QSize client, Qt::WindowFlags titleBar)
{
    window.setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | titleBar);
    window.setFixedSize(client);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, layout::kWindowBackground);
    window.setPalette(palette);
    window.setAutoFillBackground(true);
    keepOffTaskBar(window);
    installAccessibility();
}

void afterFirstFrame(QWidget &window, std::function<void()> then)
{
    new FirstFrameWatch(window, std::move(then));
}

bool isPlainKey(const QKeyEvent &key)
{
    return !(key.modifiers() & ~Qt::KeyboardModifiers(Qt::KeypadModifier));
}

bool isEnterKey(const QKeyEvent &key)
{
    return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) && isPlainKey(key);
}

KeyClick::Result KeyClick::take(const QKeyEvent &key)
{
    // Holding the key down clicks once.
    if (key.isAutoRepeat())
        return Ignored;
    if (key.type() == QEvent::KeyPress) {
        armed_ = true;
        return Armed;
    }
    return disarm() ? Click : Ignored;
}

bool KeyClick::disarm()
{
    return std::exchange(armed_, false);
}

bool mayChangePixelRatio(const QEvent &event)
{
    switch (event.type()) {
    case QEvent::Show:
    case QEvent::ScreenChangeInternal:
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
    case QEvent::DevicePixelRatioChange:
#endif
        return true;
    default:
        return false;
    }
}

void setUpFlatButton(QPushButton &button, const QString &caption, QColor face, const layout::FontSpec &font)
{
    button.setText(caption);
    button.setFont(layout::makeFont(font));
    button.setAutoDefault(false);
    button.setDefault(false);
    button.setFocusPolicy(Qt::StrongFocus);
    button.installEventFilter(new EnterPressesButton(button));
    // A graphical-style button: the face is its background colour, pressed a shade darker;
    // the focused button keeps the same size and shows a darker outline.
    const QString faceColour = face.name();
    const QString pressedColour = face.darker(115).name();
    button.setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: black;"
                                        " border: 1px solid #a0a0a0; padding: 0px; }"
                                        " QPushButton:focus { border: 1px solid %3; }"
                                        " QPushButton:pressed { background-color: %2; }")
                             .arg(faceColour, pressedColour, layout::kFocusMark.name()));
}

void setUpRedLabel(QLabel &label, const layout::FontSpec &font)
{
    label.setFont(layout::makeFont(font));
    label.setTextFormat(Qt::PlainText);
    QPalette red = label.palette();
    red.setColor(QPalette::WindowText, layout::kTextRed);
    label.setPalette(red);
}

ImageControl *makeImage(QWidget *parent, const char *name, QRect geometry, QAccessible::Role role, bool bordered,
                        QPoint shift)
{
    auto *image = new ImageControl(parent, bordered, role, shift);
    image->setObjectName(QString::fromLatin1(name));
    image->setGeometry(geometry);
    return image;
}

} // namespace kp
