// Keeps the pointer's cursor while a tool tip shows: the tip takes the cursor of the widget it describes.
#pragma once

#include <QObject>
#include <QPointer>

class QApplication;
class QWidget;

namespace kp {

// An application-wide event filter. Some window systems (Wayland with Qt 6.4) have one cursor
// per pointer rather than one per window, and a tool tip window that appears applies its own
// arrow to it, over the hand of the logo or the credit beneath. Giving the tip the cursor of
// the widget it belongs to keeps the hand until the pointer really leaves that widget.
class ToolTipCursor final : public QObject {
    Q_OBJECT
public:
    // Watches every widget of `app` from now on; `app` owns the filter.
    static void install(QApplication &app);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit ToolTipCursor(QObject *parent);

    QPointer<QWidget> described_;  // the widget that last asked for a tool tip
};

} // namespace kp
