// The two kinds of control the windows click on: a label that reports clicks, and a picture
// control that shows its picture unscaled at its inner top-left corner.
#pragma once

#include "keyclick.h"

#include <QAccessible>
#include <QLabel>
#include <QPoint>

namespace kp {

// A label that emits clicked() when the left button is pressed and released over it, or when
// Enter or Space is pressed while it has the focus. A screen
// reader sees it as `role`: a Link or a Button, whose press action is a click; for any other
// role (a picture nobody clicks) it is left to Qt's own description of a label.
class ClickableLabel : public QLabel {
    Q_OBJECT
public:
    explicit ClickableLabel(QWidget *parent = nullptr, QAccessible::Role role = QAccessible::Link);

    QAccessible::Role accessibleRole() const { return role_; }

    // What a click does; also the press action of a screen reader.
    void click() { emit clicked(); }

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    // Enter and Space click it while it has the focus (only a link takes the focus), when they
    // are let go, as on a push button.
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    // The mark that shows where the focus is: a thin dark outline just inside the control.
    void drawFocusMark(QPainter &painter) const;

private:
    // Whether `key` is one that clicks the control.
    static bool isClickKey(const QKeyEvent &key);

    const QAccessible::Role role_;
    KeyClick keyClick_;
    bool pressed_ = false;
};

// A picture control: the picture stands unscaled at the inner top-left corner (moved by
// `shift`), inside the optional one-pixel border, and whatever does not fit is cut off (a
// 66-pixel tile in a 67-pixel bordered cell loses its last row and column, and keeps the border
// whole). A picture whose device pixel ratio matches the screen's is drawn pixel for pixel.
class ImageControl : public ClickableLabel {
    Q_OBJECT
public:
    explicit ImageControl(QWidget *parent = nullptr, bool bordered = false,
                          QAccessible::Role role = QAccessible::Graphic, QPoint shift = {});

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const QPoint shift_;
};

} // namespace kp
