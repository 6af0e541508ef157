// Speaks a short phrase through the screen reader: how a change on the board is told.
#include "announcer.h"

#include "accessibility.h"

#include <QAccessible>
#include <QEvent>
#include <QTimer>

namespace kp {

Announcer::Announcer(QWidget *parent)
    : QLabel(parent)
{
    installAccessibility();
    setObjectName(QStringLiteral("announcer"));
    setTextFormat(Qt::PlainText);
    // Nothing of it is drawn: it has no size and takes no clicks.
    setGeometry(0, 0, 0, 0);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
    parent->installEventFilter(this);
}

void Announcer::say(const QString &phrase)
{
    setText(phrase);
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // Told for the window, which a screen reader knows; the label itself never shows.
    QAccessibleAnnouncementEvent announcement(window(), phrase);
    QAccessible::updateAccessibility(&announcement);
#else
    // Appearing is what a screen reader notices; in a window nobody sees, it stays hidden.
    hide();
    if (window()->isVisible())
        show();
#endif
}

void Announcer::introduce(const QString &phrase)
{
    introduction_ = phrase;
}

QString Announcer::phraseOf(const QAccessibleEvent &event)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    if (event.type() == QAccessible::Announcement && event.object()
        && event.object()->findChild<Announcer *>(Qt::FindDirectChildrenOnly))
        return static_cast<const QAccessibleAnnouncementEvent &>(event).message();
#else
    if (event.type() == QAccessible::ObjectShow)
        if (auto *announcer = qobject_cast<Announcer *>(event.object()))
            return announcer->text();
#endif
    return {};
}

bool Announcer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != window())
        return QLabel::eventFilter(watched, event);
    if (event->type() == QEvent::WindowActivate && !introduction_.isEmpty()) {
        // Queued: the screen reader first says which window and control now have the focus,
        // which a phrase told in the middle of the activation would cut short.
        QTimer::singleShot(0, this, [this, phrase = introduction_] { say(phrase); });
        introduction_.clear();
    } else if (event->type() == QEvent::Hide) {
        // Shown again with its window, a phrase told long ago would be heard anew.
        hide();
    }
    return QLabel::eventFilter(watched, event);
}

} // namespace kp
