// The look both windows share: fixed white windows, flat-painted push buttons, red labels and
// picture controls.
#pragma once

#include "layout.h"

#include <QAccessible>
#include <QPoint>
#include <QtGlobal>

class QLabel;
class QPushButton;
class QWidget;

namespace kp {

// A top-level window of a fixed client size on a white background, with the given title-bar
// buttons and no task-bar button.
void setUpFixedWindow(QWidget &window, QSize client, Qt::WindowFlags titleBar);

// A push button whose face is painted flat in `face`, with a thin outline, no shortcut letter,
// and never the window's default button. Enter and Space press it while it has the focus, on
// their release as Qt's Space always has.
void setUpFlatButton(QPushButton &button, const QString &caption, QColor face, const layout::FontSpec &font);

// A label of plain text in the windows' red, in `font`, over whatever lies behind it.
void setUpRedLabel(QLabel &label, const layout::FontSpec &font);

class ImageControl;

// A picture control named `name` (an object name) at `geometry` within `parent`, seen by a
// screen reader as `role`; see ImageControl for `bordered` and `shift`.
ImageControl *makeImage(QWidget *parent, const char *name, QRect geometry,
                        QAccessible::Role role = QAccessible::Graphic, bool bordered = false, QPoint shift = {});

} // namespace kp
