// Every picture the windows show, by its role; nothing else names a resource.
#pragma once

#include <QCursor>
#include <QIcon>
#include <QPixmap>
#include <QString>

namespace kp::assets {

// Piece k (0-8) of the emblem, 66 x 66; piece k belongs on board cell k.
QPixmap tile(int k);
// The red blank tile, 66 x 66.
QPixmap blank();
// The club logo, the emblem at 99 x 99.
QPixmap logo();
// The whole emblem, 198 x 198, shown by the farewell window.
QPixmap farewell();
// The window icon: the club's kit at 16, 32 and 48 pixels.
QIcon windowIcon();
// The pointing hand over the web links; its hotspot comes from the cursor file.
QCursor handCursor();

// The resource paths behind the roles above, for tests that check the shipped files.
QString tilePath(int k);
QString blankPath();
QString logoPath();
QString farewellPath();
QString iconPath();
QString cursorPath();

} // namespace kp::assets
