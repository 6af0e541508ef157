// The look both windows share: fixed white windows, flat-painted push buttons, red labels and
// picture controls.
#include "controls.h"

#include "imagecontrol.h"
#include "keyclick.h"
#include "platform/windowpresence.h"

#include <QLabel>
#include <QPushButton>
#include <QWidget>

namespace kp {

void setUpFixedWindow(QWidget &window, QSize client, Qt::WindowFlags titleBar)
{
    setTitleBar(window, Qt::Window, titleBar);
    window.setFixedSize(client);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, layout::kWindowBackground);
    window.setPalette(palette);
    window.setAutoFillBackground(true);
    tieToMenuEntry(window);
    keepOffTaskBar(window);
}

void setUpFlatButton(QPushButton &button, const QString &caption, QColor face, const layout::FontSpec &font)
{
    button.setText(caption);
    button.setFont(layout::makeFont(font));
    button.setAutoDefault(false);
    button.setDefault(false);
    button.setFocusPolicy(Qt::StrongFocus);
    pressOnEnter(button);
    // A graphical-style button: the face is its background colour, pressed a shade darker;
    // the focused button keeps the same size and shows a darker outline.
    const QString faceColour = face.name();
    const QString pressedColour = face.darker(115).name();
    button.setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: black;"
                                        " border: 1px solid #a0a0a0; padding: 0px; }"
                                        " QPushButton:focus { border: 1px solid %3; }"
                                        " QPushButton:pressed { background-color: %2; }")
                             .arg(faceColour, pressedColour, layout::kFocusMark.name()));
}

void setUpRedLabel(QLabel &label, const layout::FontSpec &font)
{
    label.setFont(layout::makeFont(font));
    label.setTextFormat(Qt::PlainText);
    QPalette red = label.palette();
    red.setColor(QPalette::WindowText, layout::kTextRed);
    label.setPalette(red);
}

ImageControl *makeImage(QWidget *parent, const char *name, QRect geometry, QAccessible::Role role, bool bordered,
                        QPoint shift)
{
    auto *image = new ImageControl(parent, bordered, role, shift);
    image->setObjectName(QString::fromLatin1(name));
    image->setGeometry(geometry);
    return image;
}

} // namespace kp
