// The two kinds of control the windows click on: a label that reports clicks, and a picture
// control that shows its picture unscaled at its inner top-left corner.
#pragma once

#include <QLabel>

namespace kp {

// A label that emits clicked() when the left button is pressed and released over it.
class ClickableLabel : public QLabel {
    Q_OBJECT
public:
    explicit ClickableLabel(QWidget *parent = nullptr);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool pressed_ = false;
};

// A picture control: the picture stands unscaled at the inner top-left corner, inside the
// optional one-pixel border, and whatever does not fit is cut off (a 66-pixel tile in a
// 67-pixel bordered cell loses its last row and column, and keeps the border whole).
class ImageControl : public ClickableLabel {
    Q_OBJECT
public:
    explicit ImageControl(QWidget *parent = nullptr, bool bordered = false);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace kp
