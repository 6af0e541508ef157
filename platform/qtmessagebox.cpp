// The congratulation box: modal, one OK button, no icon, above the other windows.
#include "qtmessagebox.h"

#include <QMessageBox>

namespace kp {

void QtMessageBox::show(const QString &title, const QString &prompt)
{
    // No parent: the puzzle window may be hidden when the box comes up.
    QMessageBox box(QMessageBox::NoIcon, title, prompt, QMessageBox::Ok);
    box.setObjectName(QStringLiteral("winMessage"));
    box.setWindowModality(Qt::ApplicationModal);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.exec();
}

} // namespace kp
