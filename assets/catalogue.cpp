// Every picture the windows show, by its role. The files are Qt resources built into
// kp_assets from assets.qrc; this is the only place that names their paths.
#include "catalogue.h"

#include <QFile>
#include <QImage>
#include <QPoint>
#include <QtEndian>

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

QPixmap load(const QString &path)
{
    ensureResources();
    return QPixmap::fromImage(QImage(path));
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

QIcon windowIcon()
{
    ensureResources();
    return QIcon(iconPath());
}

QCursor handCursor()
{
    ensureResources();
    const QPoint hotspot = cursorHotspot(cursorPath());
    return QCursor(QPixmap::fromImage(QImage(cursorPath())), hotspot.x(), hotspot.y());
}

} // namespace kp::assets
