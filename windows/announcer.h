// Speaks a short phrase through the screen reader: how a change on the board is told.
#pragma once

#include <QLabel>

namespace kp {

// An invisible notification. Screen readers speak a notification as it appears, wherever the
// focus stands, so each phrase is put up anew; a change of name or text alone would be heard
// only on the focused control, and the board's cells rarely have the focus. (Orca 43 drops a
// label's text changes by their role, and Qt 6.4 sends a name change in a form it can't read.)
class Announcer final : public QLabel {
    Q_OBJECT
public:
    explicit Announcer(QWidget *parent);

    // Puts `phrase` up as a new notification, also when it is the one put up last.
    void say(const QString &phrase);
};

} // namespace kp
