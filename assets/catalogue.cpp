// Every picture the windows show, by its role. The files are Qt resources built into
// kp_assets from assets.qrc; this is the only place that names their paths.
#include "catalogue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPoint>
#include <QRegularExpression>
#include <QtEndian>

#include <algorithm>

// Registers the resources of the static library; without this call the linker would drop
// them from the program. Q_INIT_RESOURCE must stand outside any namespace.
static void registerAssetResources()
{
    Q_INIT_RESOURCE(assets);
}

namespace kp::assets {

namespace {

void ensureResources()
{
    static const bool registered = [] {
        registerAssetResources();
        return true;
    }();
    (void)registered;
}

// Reads a picture in the format its file name gives. Left to guess, Qt would first offer
// the file to every image-format plugin installed, loading each one to ask it.
QImage readImage(const QString &path)
{
    ensureResources();
    QImageReader reader(path, QFileInfo(path).suffix().toLatin1());
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

QPixmap load(const QString &path)
{
    return QPixmap::fromImage(readImage(path));
}

// The device pixel ratio the 2x set is drawn for.
constexpr qreal kHiDpiRatio = 2.0;

// A ratio of 1, or none that makes sense, asks for the 1x pixels as they are.
bool isUnitRatio(qreal dpr)
{
    return !(dpr > 0.0) || qFuzzyCompare(dpr, 1.0);
}

// The 2x file beside a 1x one, in Qt's naming: tile0.bmp -> tile0@2x.bmp.
QString hiDpiPath(const QString &path)
{
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    return path.left(dot) + QLatin1String("@2x") + path.mid(dot);
}

// The 1x picture at 1, the 2x picture at 2, and for any other ratio the 2x picture scaled
// smoothly to the device pixels that the logical size covers. Reducing the 2x drawing keeps
// more detail than enlarging the 1x one, and at 1 nothing is resampled at all.
QPixmap forRatio(const QString &path, qreal dpr)
{
    if (isUnitRatio(dpr))
        return load(path);
    QImage image = readImage(hiDpiPath(path));
    if (!qFuzzyCompare(dpr, kHiDpiRatio)) {
        const QSize logical = image.size() / kHiDpiRatio;
        // Smooth scaling wants 32-bit pixels: the blank's 4-bit palette image crashes Qt 6.4's
        // transform path, and the 32-bit formats take the area-averaging scaler.
        image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                              : QImage::Format_RGB32);
        image = image.scaled(qRound(logical.width() * dpr), qRound(logical.height() * dpr),
                             Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    image.setDevicePixelRatio(dpr);
    return QPixmap::fromImage(image);
}

// The hotspot of the first image of a CUR file: the planes and bit-count fields of its
// directory entry hold x and y. A file that is not a cursor gives (0, 0).
QPoint cursorHotspot(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray head = file.read(6 + 16);
    if (head.size() < 6 + 16)
        return {};
    const auto *bytes = reinterpret_cast<const uchar *>(head.constData());
    if (qFromLittleEndian<quint16>(bytes + 2) != 2 || qFromLittleEndian<quint16>(bytes + 4) < 1)
        return {};
    return {qFromLittleEndian<quint16>(bytes + 6 + 4), qFromLittleEndian<quint16>(bytes + 6 + 6)};
}

} // namespace

QString tilePath(int k)
{
    return QStringLiteral(":/kestrovani/tile%1.bmp").arg(k);
}

QString blankPath()
{
    return QStringLiteral(":/kestrovani/blank.bmp");
}

QString logoPath()
{
    return QStringLiteral(":/kestrovani/logo.bmp");
}

QString farewellPath()
{
    return QStringLiteral(":/kestrovani/farewell.gif");
}

QString iconPath()
{
    return QStringLiteral(":/kestrovani/kit.ico");
}

QString cursorPath()
{
    return QStringLiteral(":/kestrovani/hand.cur");
}

QString tile2xPath(int k)
{
    return hiDpiPath(tilePath(k));
}

QString blank2xPath()
{
    return hiDpiPath(blankPath());
}

QString logo2xPath()
{
    return hiDpiPath(logoPath());
}

QString farewell2xPath()
{
    return hiDpiPath(farewellPath());
}

QString cursor2xPath()
{
    return hiDpiPath(cursorPath());
}

QString iconImagePath(int size)
{
    return QStringLiteral(":/kestrovani/kit-%1.png").arg(size);
}

// The sizes are those of the PNG icons the generator wrote, so they stand only in its table.
QList<int> largeIconSizes()
{
    ensureResources();
    static const QRegularExpression name(QStringLiteral("^kit-(\\d+)\\.png$"));
    QList<int> sizes;
    const QStringList files = QDir(QStringLiteral(":/kestrovani")).entryList(QDir::Files);
    for (const QString &file : files)
        if (const QRegularExpressionMatch match = name.match(file); match.hasMatch())
            sizes << match.captured(1).toInt();
    std::sort(sizes.begin(), sizes.end());
    return sizes;
}

QPixmap tile(int k)
{
    return load(tilePath(k));
}

QPixmap blank()
{
    return load(blankPath());
}

QPixmap logo()
{
    return load(logoPath());
}

QPixmap farewell()
{
    return load(farewellPath());
}

QPixmap tile(int k, qreal dpr)
{
    return forRatio(tilePath(k), dpr);
}

QPixmap blank(qreal dpr)
{
    return forRatio(blankPath(), dpr);
}

QPixmap logo(qreal dpr)
{
    return forRatio(logoPath(), dpr);
}

QPixmap farewell(qreal dpr)
{
    return forRatio(farewellPath(), dpr);
}

QIcon windowIcon()
{
    ensureResources();
    QIcon icon(iconPath());
    for (int size : largeIconSizes())
        icon.addFile(iconImagePath(size), QSize(size, size));
    return icon;
}

QCursor handCursor()
{
    ensureResources();
    const QPoint hotspot = cursorHotspot(cursorPath());
    return QCursor(load(cursorPath()), hotspot.x(), hotspot.y());
}

QCursor handCursor(qreal dpr)
{
    if (isUnitRatio(dpr) || dpr < 1.0)
        return handCursor();
    ensureResources();
    const QPoint hotspot = cursorHotspot(cursor2xPath());
    QPixmap pixmap = load(cursor2xPath());
    // Qt's X11 back end hands the cursor image and the hotspot to the X server as they are,
    // in the image's own pixels, whatever the pixmap's ratio: there the 64-px pixmap keeps
    // ratio 1, so the hotspot in its pixels is its logical hotspot too.
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        return QCursor(pixmap, hotspot.x(), hotspot.y());
    // Elsewhere QCursor takes the hotspot in logical pixels, as its default (the middle of
    // the pixmap, size / 2 / devicePixelRatio) shows; the file gives it in device pixels.
    pixmap.setDevicePixelRatio(kHiDpiRatio);
    return QCursor(pixmap, qRound(hotspot.x() / kHiDpiRatio), qRound(hotspot.y() / kHiDpiRatio));
}

} // namespace kp::assets
