// Speaks a short phrase through the screen reader: how a change on the board is told.
#include "announcer.h"

#include "accessibility.h"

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
}

void Announcer::say(const QString &phrase)
{
    setText(phrase);
    // Appearing is what a screen reader notices.
    hide();
    show();
}

} // namespace kp
