// The hand cursor as the X server gets it, under a real X display at the device pixel ratio
// that QT_SCALE_FACTOR sets: its size, and a hotspot on the fingertip.
#include "assets/catalogue.h"

#include <QTest>
#include <QWidget>

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <memory>

class CursorX11Test : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void hotspotLandsOnTheFingertip();
};

void CursorX11Test::initTestCase()
{
    kp::assets::registerResources();
}

// Qt's X11 back end hands cursor images to the server unscaled, so both the image and the
// hotspot the server gets are in screen pixels: the 32-px hand at ratio 1, the 64-px one above.
void CursorX11Test::hotspotLandsOnTheFingertip()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs the X11 platform (run under xvfb-run with QT_QPA_PLATFORM=xcb)");
    QWidget widget;
    widget.setGeometry(0, 0, 200, 200);
    const qreal dpr = widget.devicePixelRatioF();
    widget.setCursor(kp::assets::handCursor(dpr));
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));

    const std::unique_ptr<Display, int (*)(Display *)> display(XOpenDisplay(nullptr), XCloseDisplay);
    QVERIFY(display);
    const int side = dpr > 1.0 ? 64 : 32;
    auto cursorImage = [&] {
        return std::unique_ptr<XFixesCursorImage, int (*)(void *)>(XFixesGetCursorImage(display.get()), XFree);
    };
    QTRY_VERIFY_WITH_TIMEOUT(([&] {
                                 const QPoint centre = widget.mapToGlobal(widget.rect().center()) * dpr;
                                 XWarpPointer(display.get(), None, DefaultRootWindow(display.get()), 0, 0, 0, 0,
                                              centre.x(), centre.y());
                                 XSync(display.get(), False);
                                 const auto image = cursorImage();
                                 return image && image->width == side && image->height == side;
                             }()),
                             10000);

    const auto image = cursorImage();
    QVERIFY(image);
    const auto alpha = [&](int x, int y) { return (image->pixels[y * image->width + x] >> 24) & 0xff; };
    qInfo("ratio %.2f: %dx%d cursor, hotspot (%d, %d)", dpr, image->width, image->height, image->xhot, image->yhot);
    // The fingertip: the leftmost hand pixel of the topmost row the hand reaches.
    int top = 0;
    while (top < side && [&] { for (int x = 0; x < side; ++x) if (alpha(x, top)) return false; return true; }())
        ++top;
    QVERIFY(top < side);
    int left = 0;
    while (!alpha(left, top))
        ++left;
    QCOMPARE(QPoint(image->xhot, image->yhot), QPoint(left, top));
    QCOMPARE(QPoint(left, top), QPoint(5, 0) * (side / 32));
}

QTEST_MAIN(CursorX11Test)
#include "tst_cursor_x11.moc"
