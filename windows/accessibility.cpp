// How a screen reader sees the windows' own widgets: the two windows, the links and the cells.
#include "accessibility.h"

#include "announcer.h"
#include "imagecontrol.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace kp {

namespace {

// A clickable label as a screen reader sees it: a link or a button with one action, press,
// which clicks it. Its name is its accessible name, else its text (the credit reads as itself).
// Its tool tip is for the mouse: read on focus, it would spell out a web address symbol by
// symbol, so it has only a description given as such.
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
        if (t == QAccessible::Description)
            text = label()->accessibleDescription();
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

// A notification says its current text as its name.
class NotificationAccessible final : public QAccessibleWidget {
public:
    explicit NotificationAccessible(Announcer *announcer)
        : QAccessibleWidget(announcer, QAccessible::Notification)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return static_cast<Announcer *>(widget())->text();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface *windowsFactory(const QString &className, QObject *object)
{
    // Asked once for each class up the object's ancestry: answer for its own class only, and
    // leave everything else (a picture nobody clicks, Qt's own widgets) to Qt.
    if (!object || !object->isWidgetType() || className != QLatin1String(object->metaObject()->className()))
        return nullptr;
    if (auto *label = qobject_cast<ClickableLabel *>(object)) {
        const QAccessible::Role role = label->accessibleRole();
        if (role == QAccessible::Link || role == QAccessible::Button)
            return new ClickableAccessible(label);
        return nullptr;
    }
    if (auto *announcer = qobject_cast<Announcer *>(object))
        return new NotificationAccessible(announcer);
    // Our top-level windows are windows (frames), not the client panes Qt takes a plain
    // widget for, so a screen reader announces them by their captions.
    auto *widget = static_cast<QWidget *>(object);
    if (widget->isWindow() && className.startsWith(QLatin1String("kp::")))
        return new QAccessibleWidget(widget, QAccessible::Window);
    return nullptr;
}

} // namespace

void installAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(windowsFactory);
        return true;
    }();
    (void)installed;
}

} // namespace kp
