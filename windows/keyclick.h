// How a key clicks a control: which keys are plain, Enter among them, and the press and release
// that make one click.
#pragma once

class QKeyEvent;
class QPushButton;

namespace kp {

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

// Lets Enter press `button` while it has the focus, as Space does: on the key's release, the
// button shown down from its press. Qt's push button takes Enter only as a dialog's default
// button.
void pressOnEnter(QPushButton &button);

} // namespace kp
