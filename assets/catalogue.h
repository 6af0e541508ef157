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
// The window icon: the club's kit at 16, 32 and 48 pixels from the ICO, and at 64, 128 and
// 256 pixels from PNG files drawn from the same picture.
QIcon windowIcon();
// The pointing hand over the web links; its hotspot comes from the cursor file.
QCursor handCursor();

// The picture for a screen of device pixel ratio `dpr`: the 1x pixels at 1, the 2x set at 2, the 2x set scaled
// smoothly to round(size * dpr) elsewhere; its devicePixelRatio is set to `dpr`, so it lays out at its logical size.
QPixmap tile(int k, qreal dpr);
QPixmap blank(qreal dpr);
QPixmap logo(qreal dpr);
QPixmap farewell(qreal dpr);
// The hand cursor drawn for `dpr` (the 64-px cursor above 1), hotspot at the fingertip in logical pixels.
// (On X11, where Qt passes cursors to the server unscaled, the 64-px pixmap keeps ratio 1.)
QCursor handCursor(qreal dpr);

// The resource paths behind the roles above, for tests that check the shipped files.
QString tilePath(int k);
QString blankPath();
QString logoPath();
QString farewellPath();
QString iconPath();
QString cursorPath();
// The 2x set: the same pictures drawn at twice the size, for screens of device pixel ratio 2.
QString tile2xPath(int k);
QString blank2xPath();
QString logo2xPath();
QString farewell2xPath();
QString cursor2xPath();
// The window icon as a PNG file of `size` pixels, for each of largeIconSizes().
QString iconImagePath(int size);
QList<int> largeIconSizes();

} // namespace kp::assets
