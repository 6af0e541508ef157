// The congratulation box: modal, one OK button, no message icon, above the other windows.
#include "qtmessagebox.h"

#include "windowpresence.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>

namespace kp {

namespace {

// The window the player sees: the active one, else the first of ours on the screen. The puzzle
// window may be hidden when the box comes up (Exit was pressed during the win pause), and then
// the farewell window is the one in front.
QWidget *windowInFront()
{
    if (QWidget *active = QApplication::activeWindow())
        return active;
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->isVisible() && (window->windowType() == Qt::Window || window->windowType() == Qt::Dialog))
            return window;
    return nullptr;
}

} // namespace

void QtMessageBox::show(const QString &title, const QString &prompt)
{
    // The box belongs to the window in front: the window system keeps it above that window
    // (a click there never covers it), and gives that window the keys back when it closes.
    QPointer<QWidget> owner = windowInFront();
    QMessageBox box(QMessageBox::NoIcon, title, prompt, QMessageBox::Ok, owner);
    box.setObjectName(QStringLiteral("winMessage"));
    box.setWindowModality(Qt::ApplicationModal);
    // Its size is fixed to its text: a title, a close button (Escape) and no more.
    setTitleBar(box, Qt::Dialog, Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    // Its owner's icon comes down to it, but there may be no owner.
    showProgramIcon(box);
    tieToMenuEntry(box);
    // Some styles decorate dialog buttons with an icon; inside, this box shows none at all.
    if (QAbstractButton *ok = box.button(QMessageBox::Ok))
        ok->setIcon(QIcon());
    box.exec();
    // The window system gives the owner the keys back; some window managers only when asked.
    if (owner && owner->isVisible())
        askForFocus(*owner);
}

} // namespace kp
