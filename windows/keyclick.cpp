// How a key clicks a control: which keys are plain, Enter among them, and the press and release
// that make one click.
#include "keyclick.h"

#include <QKeyEvent>
#include <QPushButton>

#include <utility>

namespace kp {

namespace {

// Enter (Return, or the keypad's Enter) presses the button it watches, as Space does.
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

} // namespace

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

void pressOnEnter(QPushButton &button)
{
    button.installEventFilter(new EnterPressesButton(button));
}

} // namespace kp
