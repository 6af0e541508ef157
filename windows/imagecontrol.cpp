// The two kinds of control the windows click on: a label that reports clicks, and a picture
// control that shows its picture unscaled at its inner top-left corner; and how a screen
// reader sees them.
#include "imagecontrol.h"

#include <QAccessibleWidget>
#include <QMouseEvent>
#include <QPainter>

namespace kp {

namespace {

// A clickable label as a screen reader sees it: a link or a button with one action, press,
// which clicks it. Its name is its accessible name, else its text (the credit reads as itself);
// its description is its tool tip.
class ClickableAccessible final : public QAccessibleWidget {
public:
    explicit ClickableAccessible(ClickableLabel *label)
        : QAccessibleWidget(label, label->accessibleRole())
    {
    }

    QString text(QAccessible::Text t) const override
    {
        QString text = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && text.isEmpty())
            text = label()->text();
        return text;
    }

    QStringList actionNames() const override { return {pressAction()}; }

    void doAction(const QString &actionName) override
    {
        if (actionName == pressAction() && label()->isEnabled())
            label()->click();
    }

    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    ClickableLabel *label() const { return static_cast<ClickableLabel *>(widget()); }
};

QAccessibleInterface *clickableFactory(const QString &className, QObject *object)
{
    // Asked once for each class up the object's ancestry: answer for its own class only, and
    // leave pictures nobody clicks to Qt's description of a label.
    auto *label = qobject_cast<ClickableLabel *>(object);
    if (!label || className != QLatin1String(object->metaObject()->className()))
        return nullptr;
    const QAccessible::Role role = label->accessibleRole();
    if (role != QAccessible::Link && role != QAccessible::Button)
        return nullptr;
    return new ClickableAccessible(label);
}

void installAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(clickableFactory);
        return true;
    }();
    (void)installed;
}

} // namespace

ClickableLabel::ClickableLabel(QWidget *parent, QAccessible::Role role)
    : QLabel(parent), role_(role)
{
    installAccessibility();
}

void ClickableLabel::mousePressEvent(QMouseEvent *event)
{
    pressed_ = event->button() == Qt::LeftButton;
    QLabel::mousePressEvent(event);
}

void ClickableLabel::mouseReleaseEvent(QMouseEvent *event)
{
    // Like a button: the click counts only when the button comes up over the control.
    const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    QLabel::mouseReleaseEvent(event);
    if (click)
        emit clicked();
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
    drawFrame(&painter);
    const QPixmap picture = pixmap();
    if (picture.isNull())
        return;
    const QRect inner = contentsRect();
    painter.setClipRect(inner);
    painter.drawPixmap(inner.topLeft() + shift_, picture);
}

} // namespace kp
