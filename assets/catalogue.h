// The pictures, icon and cursor the windows show, by name; nothing else names a resource.
#pragma once

#include <QCursor>
#include <QIcon>
#include <QPixmap>
#include <QStringList>
#include <QStringView>

namespace kp::assets {

// Registers the pictures, icon and cursor built into the program. Every program that shows a
// window calls it once as it starts; one that doesn't has none of them, for the linker leaves
// the resources of a static library out unless something calls for them.
void registerResources();

// The names picture() knows, each drawn at 1x and at 2x: "tile0" to "tile8", piece k of the
// emblem (66 x 66), which belongs on board cell k; "blank", the red blank tile (66 x 66);
// "logo", the club logo, the emblem at 99 x 99; "farewell", the whole emblem at 198 x 198.
QStringList pictureNames();

// The picture `name` for a screen of device pixel ratio `dpr`: the 1x pixels at 1, the 2x set
// at 2, the 2x set scaled smoothly to round(size * dpr) elsewhere. Its devicePixelRatio is
// `dpr`, so it lays out at its logical size. A name not in pictureNames() gives a null pixmap.
QPixmap picture(QStringView name, qreal dpr = 1.0);

// The window icon: the club's kit at 16, 32 and 48 pixels from the ICO, and at 64, 128 and
// 256 pixels from PNG files drawn from the same picture.
QIcon windowIcon();

// The pointing hand over the web links, drawn for `dpr` (the 64-px cursor above 1), its
// hotspot at the fingertip in logical pixels, as the cursor file gives it. (On X11, where Qt
// passes cursors to the server unscaled, the 64-px pixmap keeps ratio 1.)
QCursor handCursor(qreal dpr = 1.0);

} // namespace kp::assets
