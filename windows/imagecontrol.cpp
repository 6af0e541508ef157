// The two kinds of control the windows click on: a label that reports clicks, and a picture
// control that shows its picture unscaled at its inner top-left corner.
#include "imagecontrol.h"

#include "accessibility.h"
#include "keyclick.h"
#include "layout.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace kp {

ClickableLabel::ClickableLabel(QWidget *parent, QAccessible::Role role)
    : QLabel(parent), role_(role)
{
    installAccessibility();
}

void ClickableLabel::mousePressEvent(QMouseEvent *event)
{
    // Only a left press arms the click; any other button's press clears it, so a left release
    // after a right press does nothing.
    pressed_ = event->button() == Qt::LeftButton;
    QLabel::mousePressEvent(event);
}

void ClickableLabel::mouseReleaseEvent(QMouseEvent *event)
{
    // Like a button: the click counts only when the button comes up over the control.
    const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    // Cleared on every release, so one press gives at most one click.
    pressed_ = false;
    QLabel::mouseReleaseEvent(event);
    if (click)
        emit clicked();
}

bool ClickableLabel::isClickKey(const QKeyEvent &key)
{
    return isEnterKey(key) || (key.key() == Qt::Key_Space && isPlainKey(key));
}

void ClickableLabel::keyPressEvent(QKeyEvent *event)
{
    // The press only arms the click and is not passed on to the label.
    if (isClickKey(*event))
        keyClick_.take(*event);
    else
        QLabel::keyPressEvent(event);
}

void ClickableLabel::keyReleaseEvent(QKeyEvent *event)
{
    // Clicks only on the release whose press was armed on this control; a release arriving alone
    // goes to the label.
    if (isClickKey(*event) && keyClick_.take(*event) == KeyClick::Click)
        click();
    else
        QLabel::keyReleaseEvent(event);
}

void ClickableLabel::focusOutEvent(QFocusEvent *event)
{
    // A key pressed here and let go after the focus has moved on does not click.
    keyClick_.disarm();
    QLabel::focusOutEvent(event);
}

void ClickableLabel::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    if (hasFocus()) {
        QPainter painter(this);
        drawFocusMark(painter);
    }
}

void ClickableLabel::drawFocusMark(QPainter &painter) const
{
    // Lifts the clip that ImageControl sets for its picture, so the outline is never cut off.
    painter.setClipping(false);
    painter.setPen(QPen(layout::kFocusMark, 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    // Shrunk by one so a one-pixel pen stays inside: a 67-pixel control is outlined from 0 to 66.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

ImageControl::ImageControl(QWidget *parent, bool bordered, QAccessible::Role role, QPoint shift)
    : ClickableLabel(parent, role), shift_(shift)
{
    if (bordered) {
        setFrameShape(QFrame::Box);
        setFrameShadow(QFrame::Plain);
        setLineWidth(1);
    }
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void ImageControl::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The frame is drawn before any clip, so the border stays whole.
    drawFrame(&painter);
    const QPixmap picture = pixmap();
    if (picture.isNull())
        return;
    const QRect inner = contentsRect();
    // With a shift of (0, -8), the picture starts eight rows above the inner area and those rows
    // are cut off here.
    painter.setClipRect(inner);
    painter.drawPixmap(inner.topLeft() + shift_, picture);
    if (hasFocus())
        drawFocusMark(painter);
}

} // namespace kp
