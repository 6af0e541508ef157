// Keeps the pointer's cursor while a tool tip shows: the tip takes the cursor of the widget it describes.
#include "tooltipcursor.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QWidget>

namespace kp {

namespace {

bool isToolTipWindow(const QObject *object)
{
    return object->isWidgetType() && static_cast<const QWidget *>(object)->windowType() == Qt::ToolTip;
}

} // namespace

ToolTipCursor::ToolTipCursor(QObject *parent)
    : QObject(parent)
{
}

void ToolTipCursor::install(QApplication &app)
{
    app.installEventFilter(new ToolTipCursor(&app));
}

bool ToolTipCursor::eventFilter(QObject *watched, QEvent *event)
{
    // Every event of the program passes here: only three kinds are looked at.
    if (event->type() == QEvent::ToolTip && watched->isWidgetType()) {
        described_ = static_cast<QWidget *>(watched);
        // A tip that is already up is reused for the next widget without being shown again.
        const auto windows = QApplication::topLevelWidgets();
        for (QWidget *window : windows) {
            if (isToolTipWindow(window) && window->isVisible())
                window->setCursor(described_->cursor());
        }
    } else if (event->type() == QEvent::Show && isToolTipWindow(watched)) {
        // The tip is shown before its window is mapped, so the window takes this cursor at once.
        QWidget *beneath = described_ ? described_.data() : QApplication::widgetAt(QCursor::pos());
        if (beneath)
            static_cast<QWidget *>(watched)->setCursor(beneath->cursor());
    } else if (event->type() == QEvent::Hide && isToolTipWindow(watched)) {
        described_ = nullptr;  // a tip shown later by other means describes the widget under the pointer
    }
    return false;
}

} // namespace kp
