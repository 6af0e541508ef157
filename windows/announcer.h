// Speaks a short phrase through the screen reader: how a change on the board is told.
#pragma once

#include <QLabel>

class QAccessibleEvent;

namespace kp {

// Tells the screen reader a phrase, wherever the focus stands: each move, refusal and deal,
// and once, as the window first gets the focus, what the window is for. The board's cells
// rarely have the focus, and a change of name or text alone is heard only on the focused
// control (Orca drops a label's text changes by their role, and Qt 6.4 sends a name change in a
// form it can't read), so a phrase goes out as an event of its own:
// - from Qt 6.8 on, as an announcement, which a screen reader speaks as the plain phrase;
// - before that, as an invisible notification put up anew, which it speaks as it appears.
// Which of the two is the one place in the program that depends on the Qt version.
// The label keeps the phrase told last as its text.
class Announcer final : public QLabel {
    Q_OBJECT
public:
    explicit Announcer(QWidget *parent);

    // Tells `phrase` now, also when it is the one told last.
    void say(const QString &phrase);

    // Tells `phrase` once, just after the window first gets the focus, behind what the screen
    // reader says of the window itself; never again when the window comes back to the front.
    // A window's description would do the first, but screen readers read it on every return,
    // and Orca 48 not even the first time.
    void introduce(const QString &phrase);

    // The phrase that `event` tells the screen reader, if it is one of an announcer's; empty
    // otherwise. For whoever listens to the accessibility events, as a screen reader does.
    static QString phraseOf(const QAccessibleEvent &event);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString introduction_;  // until the window first gets the focus
};

} // namespace kp
