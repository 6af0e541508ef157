// What both windows share: fixed white windows, flat-painted push buttons, red labels, picture
// controls, and the events that may bring a window a new pixel ratio.
#pragma once

#include "layout.h"

#include <QAccessible>
#include <QPoint>
#include <QtGlobal>

#include <functional>

class QEvent;
class QKeyEvent;
class QLabel;
class QPushButton;
class QWidget;

namespace kp {

// A top-level window of a fixed client size on a white background, with the given title-bar
// buttons and no task-bar button.
void setUpFixedWindow(QWidget &window, QSize client, Qt::WindowFlags titleBar);

// Runs `then` once, as soon as `window` has drawn its first frame, or a second after the
// call if it hasn't by then (never, if the window is destroyed first). For what the player
// can't see in that frame, such as the window's icon: left to then, it doesn't keep the window
// from appearing.
void afterFirstFrame(QWidget &window, std::function<void()> then);

// Whether `event`, sent to a window, may bring it a new device pixel ratio: the window shows,
// moves to another screen, or its screen's ratio changes. Pictures are drawn for one ratio.
bool mayChangePixelRatio(const QEvent &event);

// Whether a key comes without Ctrl, Alt, Shift or Meta (the keypad's flag aside): only such
// keys play the board or press a button; the combinations stay Qt's.
bool isPlainKey(const QKeyEvent &key);

// Whether a key is Enter (Return, or the keypad's Enter) without Ctrl, Alt, Shift or Meta.
bool isEnterKey(const QKeyEvent &key);

// A key that clicks a control clicks as a mouse button does: its press arms the control and its
// release, on the same control, clicks it. A press alone never clicks, nor a release alone: a
// key pressed in one window and let go in another (the win message closes on the press, and
// the release reaches the window behind it) acts in neither, and neither does a press that Qt
// hands on to whichever window has the focus once the window it was sent to has gone.
class KeyClick {
public:
    enum Result { Armed, Click, Ignored };
    // Takes a press or release of the control's key.
    Result take(const QKeyEvent &key);
    // Forgets a press, as when the control loses the focus; whether one was armed.
    bool disarm();

private:
    bool armed_ = false;
};

// A push button whose face is painted flat in `face`, with a thin outline, no shortcut letter,
// and never the window's default button. Enter and Space press it while it has the focus, on
// their release as Qt's Space always has.
void setUpFlatButton(QPushButton &button, const QString &caption, QColor face, const layout::FontSpec &font);

// A label of plain text in the windows' red, in `font`, over whatever lies behind it.
void setUpRedLabel(QLabel &label, const layout::FontSpec &font);

class ImageControl;

// A picture control named `name` (an object name) at `geometry` within `parent`, seen by a
// screen reader as `role`; see ImageControl for `bordered` and `shift`.
ImageControl *makeImage(QWidget *parent, const char *name, QRect geometry,
                        QAccessible::Role role = QAccessible::Graphic, bool bordered = false, QPoint shift = {});

} // namespace kp
