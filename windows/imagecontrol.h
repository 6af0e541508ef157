// The two kinds of control the windows click on: a label that reports clicks, and a picture
// control that shows its picture unscaled at its inner top-left corner.
#pragma once

#include <QAccessible>
#include <QLabel>
#include <QPoint>

namespace kp {

// A label that emits clicked() when the left button is pressed and released over it. A screen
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

private:
    const QAccessible::Role role_;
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
