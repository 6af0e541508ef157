// The look both windows share: fixed white windows and flat-painted push buttons.
#pragma once

#include "layout.h"

#include <QtGlobal>

class QPushButton;
class QWidget;

namespace kp {

// A top-level window of a fixed client size on a white background, with the given title-bar
// buttons and no task-bar button.
void setUpFixedWindow(QWidget &window, QSize client, Qt::WindowFlags titleBar);

// A push button whose face is painted flat in `face`, with a thin outline, no shortcut letter,
// and never the window's default button.
void setUpFlatButton(QPushButton &button, const QString &caption, QColor face, const layout::FontSpec &font);

} // namespace kp
