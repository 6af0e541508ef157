// The pictures, icon and cursor the windows show, by name. The files are Qt resources built
// into kp_assets from assets.qrc; this is the only place that names them.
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

namespace kp::assets {

namespace {

// Every picture by the file it is read from; its name is the file's without the suffix, and
// its 2x drawing lies beside it in Qt's naming (tile0.bmp, tile0@2x.bmp).
constexpr const char16_t *kPictureFiles[] = {
    u"tile0.bmp", u"tile1.bmp", u"tile2.bmp", u"tile3.bmp", u"tile4.bmp", u"tile5.bmp", u"tile6.bmp",
    u"tile7.bmp", u"tile8.bmp", u"blank.bmp", u"logo.bmp",  u"farewell.gif",
};
constexpr const char16_t *kIconFile = u"kit.ico";
constexpr const char16_t *kCursorFile = u"hand.cur";

QString resourcePath(QStringView file)
{
    return QStringLiteral(":/kestrovani/") + file.toString();
}

QStringView nameOf(QStringView file)
{
    return file.left(file.indexOf(u'.'));
}

// Reads a picture in the format its file name gives. Left to guess, Qt would first offer
// the file to every image-format plugin installed, loading each one to ask it.
QImage readImage(const QString &path)
{
    QImageReader reader(path, QFileInfo(path).suffix().toLatin1());
    reader.setAutoDetectImageFormat(false);
    const QImage image = reader.read();
    // Only a broken build, or a program that never registered the resources, fails here.
    if (image.isNull())
        qWarning("kp::assets: cannot read %s: %s", qPrintable(path), qPrintable(reader.errorString()));
    return image;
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

QStringList pictureNames()
{
    QStringList names;
    for (const char16_t *file : kPictureFiles)
        names << nameOf(file).toString();
    return names;
}

QPixmap picture(QStringView name, qreal dpr)
{
    for (const char16_t *file : kPictureFiles)
        if (nameOf(file) == name)
            return forRatio(resourcePath(file), dpr);
    return {};
}

QIcon windowIcon()
{
    QIcon icon(resourcePath(kIconFile));
    // The PNG sizes are those the generator wrote, so they stand only in its table.
    static const QRegularExpression largeIcon(QStringLiteral("^kit-(\\d+)\\.png$"));
    const QStringList files = QDir(resourcePath({})).entryList(QDir::Files);
    for (const QString &file : files)
        if (const QRegularExpressionMatch match = largeIcon.match(file); match.hasMatch()) {
            const int side = match.captured(1).toInt();
            icon.addFile(resourcePath(file), QSize(side, side));
        }
    return icon;
}

QCursor handCursor(qreal dpr)
{
    const QString path = resourcePath(kCursorFile);
    if (isUnitRatio(dpr) || dpr < 1.0) {
        const QPoint hotspot = cursorHotspot(path);
        return QCursor(load(path), hotspot.x(), hotspot.y());
    }
    const QPoint hotspot = cursorHotspot(hiDpiPath(path));
    QPixmap pixmap = load(hiDpiPath(path));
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
