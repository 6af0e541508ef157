// The congratulation box: modal, one OK button, no icon, above the other windows.
#include "qtmessagebox.h"

#include <QAbstractButton>
#include <QMessageBox>

namespace kp {

void QtMessageBox::show(const QString &title, const QString &prompt)
{
    // No parent: the puzzle window may be hidden when the box comes up.
    QMessageBox box(QMessageBox::NoIcon, title, prompt, QMessageBox::Ok);
    box.setObjectName(QStringLiteral("winMessage"));
    box.setWindowModality(Qt::ApplicationModal);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    // Some styles decorate dialog buttons with an icon; this box shows none at all.
    if (QAbstractButton *ok = box.button(QMessageBox::Ok))
        ok->setIcon(QIcon());
    box.exec();
}

} // namespace kp
