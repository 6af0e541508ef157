// The shipped pictures, icon, cursor and sounds, read through the catalogue as the windows get
// them, plus the byte-level facts of the committed files that Qt's image readers hide.
#include "assets/catalogue.h"
#include "services/soundcues.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <algorithm>
#include <cstdlib>

namespace {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

quint16 u16(const QByteArray &b, qsizetype at)
{
    return qFromLittleEndian<quint16>(reinterpret_cast<const uchar *>(b.constData()) + at);
}

quint32 u32(const QByteArray &b, qsizetype at)
{
    return qFromLittleEndian<quint32>(reinterpret_cast<const uchar *>(b.constData()) + at);
}

qint32 s32(const QByteArray &b, qsizetype at)
{
    return qFromLittleEndian<qint32>(reinterpret_cast<const uchar *>(b.constData()) + at);
}

quint8 u8(const QByteArray &b, qsizetype at)
{
    return static_cast<quint8>(b.at(at));
}

// The bit depth a file declares: the BMP header, the GIF global colour table, the PNG
// header's depth times its channels, or the BITMAPINFOHEADER of the first image of an ICO or CUR.
int declaredBitsPerPixel(const QByteArray &b)
{
    if (b.startsWith("BM"))
        return u16(b, 28);
    if (b.startsWith("GIF"))
        return (u8(b, 10) & 0x07) + 1;
    if (b.startsWith("\x89PNG")) {
        static const QHash<int, int> channels{{0, 1}, {2, 3}, {3, 1}, {4, 2}, {6, 4}};
        return u8(b, 24) * channels.value(u8(b, 25), 0);
    }
    const quint32 firstImage = u32(b, 6 + 12);
    return u16(b, firstImage + 14);
}

int distinctColours(const QImage &image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y));
    return int(colours.size());
}

// The largest share of the picture that one colour takes.
double largestColourShare(const QImage &image)
{
    QHash<QRgb, int> counts;
    int most = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            most = std::max(most, ++counts[image.pixel(x, y)]);
    return double(most) / (image.width() * image.height());
}

QImage rgb(const QPixmap &pixmap)
{
    return pixmap.toImage().convertToFormat(QImage::Format_RGB32);
}

QImage rgb(const QString &path)
{
    return QImage(path).convertToFormat(QImage::Format_RGB32);
}

// The committed files in assets/ whose names match `pattern` ("*.cur"), in name order: the
// files the program's resources are built from.
QStringList shippedFiles(const QString &pattern)
{
    const QDir folder(QStringLiteral(KP_SOURCE_DIR "/assets"));
    QStringList paths;
    for (const QString &name : folder.entryList({pattern}, QDir::Files, QDir::Name))
        paths << folder.filePath(name);
    return paths;
}

// The one file that matches `pattern`, or nothing when none or several do.
QString shippedFile(const QString &pattern)
{
    const QStringList paths = shippedFiles(pattern);
    return paths.size() == 1 ? paths.first() : QString();
}

// The committed file of picture `name` at `scale` 1, or of its 2x drawing at 2.
QString pictureFile(const QString &name, int scale)
{
    return shippedFile(name + (scale == 2 ? QStringLiteral("@2x.*") : QStringLiteral(".*")));
}

QImage pictureAt(const QString &name, int scale)
{
    return rgb(kp::assets::picture(name, scale));
}

// What each picture is drawn as, at 1x; its 2x drawing has twice the side.
struct Drawing {
    QByteArray format;
    int side = 0;
    int bitsPerPixel = 0;
};

Drawing drawingOf(const QString &name)
{
    if (name.startsWith(QLatin1String("tile")))
        return {"bmp", 66, 24};
    if (name == QLatin1String("blank"))
        return {"bmp", 66, 4};
    if (name == QLatin1String("logo"))
        return {"bmp", 99, 24};
    if (name == QLatin1String("farewell"))
        return {"gif", 198, 8};
    return {};
}

// The mean difference per colour channel (0-255) of two pictures of one size.
double meanDifference(const QImage &a, const QImage &b)
{
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    return sum / (a.width() * a.height() * 3.0);
}

QString where(int x, int y)
{
    return QStringLiteral("(%1, %2)").arg(x).arg(y);
}

// How far the generator's pictures may stray from the committed ones when it runs on another
// toolchain than they were made with. Pillow 11 with FreeType 2.13 and zlib 1.3 against
// Pillow 9.4 with FreeType 2.12 and zlib 1.2 (Debian 13 against Debian 12) changed 12 files:
// pixels along polygon edges that lie on a pixel boundary, at most side / 8 of them in a
// picture (24 in the 256 px icon, 6 in the 48 px one), by at most 33 levels in one channel
// (14 where a 16x supersampled row flipped, 33 where a 256-colour GIF then took another
// palette entry). Twice that count, and a quarter of the range: one of the emblem's 4x
// supersampled rows flipping between its darkest and lightest colours moves a pixel by 58.
constexpr int kStrayPixelsPerSide = 4;  // at most side / 4 pixels may differ
constexpr int kStrayLevels = 64;        // by at most this much in any channel

// Why `made` is not the picture `committed` is, give or take the stray edge pixels above; empty
// when it is. Every image of a file counts (the ICO has three); other files must match exactly.
QString pictureDifference(const QByteArray &made, const QByteArray &committed)
{
    if (made == committed)
        return {};
    QBuffer madeBuffer;
    QBuffer committedBuffer;
    madeBuffer.setData(made);
    committedBuffer.setData(committed);
    QImageReader madeReader(&madeBuffer);
    QImageReader committedReader(&committedBuffer);
    if (!madeReader.canRead() || !committedReader.canRead())
        return QStringLiteral("the bytes differ, and it is no picture");
    if (madeReader.imageCount() != committedReader.imageCount())
        return QStringLiteral("%1 images, not %2").arg(madeReader.imageCount()).arg(committedReader.imageCount());
    for (int i = 0; i < std::max(1, madeReader.imageCount()); ++i) {
        if (i > 0 && !(madeReader.jumpToImage(i) && committedReader.jumpToImage(i)))
            return QStringLiteral("image %1 cannot be read").arg(i);
        const QImage a = madeReader.read().convertToFormat(QImage::Format_ARGB32);
        const QImage b = committedReader.read().convertToFormat(QImage::Format_ARGB32);
        if (a.isNull() || b.isNull())
            return QStringLiteral("image %1 cannot be read").arg(i);
        if (a.size() != b.size())
            return QStringLiteral("image %1 is %2x%3 px, not %4x%5")
                .arg(i).arg(a.width()).arg(a.height()).arg(b.width()).arg(b.height());
        int strays = 0;
        int worst = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                const QRgb p = a.pixel(x, y);
                const QRgb q = b.pixel(x, y);
                const int levels = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                             std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
                strays += levels > 0;
                worst = std::max(worst, levels);
            }
        const int allowed = std::max(a.width(), a.height()) / kStrayPixelsPerSide;
        if (strays > allowed || worst > kStrayLevels)
            return QStringLiteral("image %1 (%2 px): %3 pixels differ (at most %4 may), by up to %5 levels (at most %6)")
                .arg(i).arg(a.width()).arg(strays).arg(allowed).arg(worst).arg(kStrayLevels);
    }
    return {};
}

// A 64 px picture in PNG, `changed` pixels of its top row moved by `levels` in red.
QByteArray pngFixture(int changed = 0, int levels = 0, int side = 64)
{
    QImage image(side, side, QImage::Format_RGB32);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            image.setPixel(x, y, qRgb(100 + (x + y) % 50, 4 * x % 256, 200));
    for (int x = 0; x < changed; ++x)
        image.setPixel(x, 0, qRgb(qRed(image.pixel(x, 0)) + levels, qGreen(image.pixel(x, 0)), 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

class AssetsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void fileFormats_data();
    void fileFormats();
    void bmpFilesAreUncompressed_data();
    void bmpFilesAreUncompressed();
    void blankUsesTheStandardPalette_data();
    void blankUsesTheStandardPalette();
    void blankIsPureRed_data();
    void blankIsPureRed();
    void farewellGifLayout_data();
    void farewellGifLayout();
    void tilesMakeUpTheFarewellPicture_data();
    void tilesMakeUpTheFarewellPicture();
    void tilesAreDetailedAndDistinct_data();
    void tilesAreDetailedAndDistinct();
    void farewellBottomRowsAreLight_data();
    void farewellBottomRowsAreLight();
    void samePictureAtAnotherSize_data();
    void samePictureAtAnotherSize();
    void iconHasThreeOpaque8BitSizes();
    void largeIconImages_data();
    void largeIconImages();
    void windowIconCarriesEverySize();
    void picturesByDevicePixelRatio_data();
    void picturesByDevicePixelRatio();
    void unknownPictureIsNull();
    void handCursorByDevicePixelRatio_data();
    void handCursorByDevicePixelRatio();
    void sounds_data();
    void sounds();
    void pictureDifferenceAllowsOnlyStrayEdgePixels_data();
    void pictureDifferenceAllowsOnlyStrayEdgePixels();
    void generatorIsDeterministic();
};

// The program registers the resources as it starts; so does this test.
void AssetsTest::initTestCase()
{
    kp::assets::registerResources();
}

// Every picture at 1x and at 2x, the icon, both cursors and the large icons (each of the
// side its name gives): in the format, size and depth they are drawn in.
void AssetsTest::fileFormats_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("bitsPerPixel");

    for (const QString &name : kp::assets::pictureNames()) {
        const Drawing d = drawingOf(name);
        for (int scale : {1, 2})
            QTest::addRow("%s%s", scale == 2 ? "2x " : "", qPrintable(name))
                << pictureFile(name, scale) << d.format << QSize(d.side, d.side) * scale << d.bitsPerPixel;
    }
    QTest::newRow("icon") << shippedFile(QStringLiteral("*.ico")) << QByteArray("ico") << QSize(16, 16) << 8;
    // Qt reads cursors with its ICO reader; the catalogue reads the hotspot only from a CUR,
    // which the hand cursor's hotspot test shows.
    const QStringList cursors = shippedFiles(QStringLiteral("*.cur"));
    for (const QString &path : cursors) {
        const int scale = path.endsWith(QLatin1String("@2x.cur")) ? 2 : 1;
        QTest::addRow("%s", qPrintable(QFileInfo(path).fileName())) << path << QByteArray("ico") << QSize(32, 32) * scale << 1;
    }
    static const QRegularExpression sideInName(QStringLiteral("(\\d+)\\.png$"));
    const QStringList pngs = shippedFiles(QStringLiteral("*.png"));
    for (const QString &path : pngs) {
        const int side = sideInName.match(path).captured(1).toInt();
        QTest::addRow("%s", qPrintable(QFileInfo(path).fileName())) << path << QByteArray("png") << QSize(side, side) << 24;
    }
}

void AssetsTest::fileFormats()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, format);
    QFETCH(QSize, size);
    QFETCH(int, bitsPerPixel);

    QVERIFY2(!format.isEmpty(), "a picture this test has no expectations for");
    QVERIFY2(!path.isEmpty(), "no such file, or several");
    QImageReader reader(path);
    QVERIFY2(reader.canRead(), qPrintable(path + QLatin1String(": ") + reader.errorString()));
    QCOMPARE(reader.format(), format);
    QCOMPARE(reader.size(), size);
    const QImage image = reader.read();
    QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
    QCOMPARE(image.size(), size);
    QCOMPARE(declaredBitsPerPixel(readAll(path)), bitsPerPixel);
}

void AssetsTest::bmpFilesAreUncompressed_data()
{
    QTest::addColumn<QString>("path");
    for (const QString &name : kp::assets::pictureNames())
        for (int scale : {1, 2})
            if (drawingOf(name).format == "bmp")
                QTest::addRow("%s%s", scale == 2 ? "2x " : "", qPrintable(name)) << pictureFile(name, scale);
}

void AssetsTest::bmpFilesAreUncompressed()
{
    QFETCH(QString, path);
    const QByteArray b = readAll(path);
    QVERIFY(b.startsWith("BM"));
    QCOMPARE(u32(b, 2), quint32(b.size()));
    QCOMPARE(u32(b, 14), 40u);  // BITMAPINFOHEADER
    QVERIFY(s32(b, 22) > 0);    // bottom-up rows
    QCOMPARE(u32(b, 30), 0u);   // BI_RGB
}

void AssetsTest::blankUsesTheStandardPalette_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("1x") << pictureFile(QStringLiteral("blank"), 1);
    QTest::newRow("2x") << pictureFile(QStringLiteral("blank"), 2);
}

void AssetsTest::blankUsesTheStandardPalette()
{
    QFETCH(QString, path);
    static const QRgb standard[16] = {
        qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
        qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
        qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
        qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255),
    };
    const QByteArray b = readAll(path);
    QVERIFY(b.size() > 54 + 64);
    const quint32 used = u32(b, 46);
    QVERIFY(used == 0 || used == 16);
    for (int i = 0; i < 16; ++i) {
        const int at = 54 + 4 * i;
        QCOMPARE(qRgb(u8(b, at + 2), u8(b, at + 1), u8(b, at)), standard[i]);
    }
    QCOMPARE(u32(b, 10), quint32(54 + 64)); // the pixels follow the 16 entries
}

// The blank at 1x and 2x, and at fractional ratios, where the 2x blank is scaled: smoothing
// must not bleed any other colour in at the edges.
void AssetsTest::blankIsPureRed_data()
{
    QTest::addColumn<QPixmap>("pixmap");
    QTest::addColumn<int>("side");
    for (const auto &[dpr, side] : {std::pair{1.0, 66}, {2.0, 132}, {1.25, 83}, {1.5, 99}, {3.0, 198}})
        QTest::addRow("dpr %g", dpr) << kp::assets::picture(u"blank", dpr) << side;
}

void AssetsTest::blankIsPureRed()
{
    QFETCH(QPixmap, pixmap);
    QFETCH(int, side);
    const QImage blank = rgb(pixmap);
    QCOMPARE(blank.size(), QSize(side, side));
    for (int y = 0; y < blank.height(); ++y)
        for (int x = 0; x < blank.width(); ++x)
            if (blank.pixel(x, y) != qRgb(255, 0, 0))
                QFAIL(qPrintable(QStringLiteral("pixel (%1, %2) is #%3")
                                     .arg(x).arg(y).arg(blank.pixel(x, y), 8, 16)));
}

void AssetsTest::farewellGifLayout_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("side");
    QTest::newRow("1x") << pictureFile(QStringLiteral("farewell"), 1) << 198;
    QTest::newRow("2x") << pictureFile(QStringLiteral("farewell"), 2) << 396;
}

// GIF89a, a 256-colour global table, exactly one image, not interlaced, no transparency.
void AssetsTest::farewellGifLayout()
{
    QFETCH(QString, path);
    QFETCH(int, side);
    const QByteArray b = readAll(path);
    QVERIFY(b.startsWith("GIF89a"));
    QCOMPARE(u16(b, 6), side);
    QCOMPARE(u16(b, 8), side);
    const quint8 flags = u8(b, 10);
    QVERIFY2(flags & 0x80, "no global colour table");
    QCOMPARE(2 << (flags & 0x07), 256);

    qsizetype at = 13 + 3 * 256;
    int images = 0;
    bool trailer = false;
    auto skipSubBlocks = [&] {
        while (at < b.size() && u8(b, at) != 0)
            at += 1 + u8(b, at);
        ++at;
    };
    while (at < b.size() && !trailer) {
        const quint8 block = u8(b, at);
        if (block == 0x3B) {
            trailer = true;
        } else if (block == 0x2C) {
            ++images;
            const quint8 imageFlags = u8(b, at + 9);
            QVERIFY2(!(imageFlags & 0x40), "interlaced");
            QVERIFY2(!(imageFlags & 0x80), "local colour table");
            at += 10 + 1; // descriptor and LZW code size
            skipSubBlocks();
        } else if (block == 0x21) {
            if (u8(b, at + 1) == 0xF9)
                QVERIFY2(!(u8(b, at + 3) & 0x01), "transparent colour set");
            at += 2;
            skipSubBlocks();
        } else {
            QFAIL(qPrintable(QStringLiteral("unknown block 0x%1 at %2").arg(block, 0, 16).arg(at)));
        }
    }
    QVERIFY(trailer);
    QCOMPARE(images, 1);
}

void AssetsTest::tilesMakeUpTheFarewellPicture_data()
{
    QTest::addColumn<QImage>("farewell");
    QTest::addColumn<QList<QImage>>("tiles");
    QTest::addColumn<int>("side");
    for (int scale : {1, 2}) {
        QList<QImage> tiles;
        for (int k = 0; k < 9; ++k)
            tiles << pictureAt(QStringLiteral("tile%1").arg(k), scale);
        QTest::addRow("%dx", scale) << pictureAt(QStringLiteral("farewell"), scale) << tiles << 66 * scale;
    }
}

void AssetsTest::tilesMakeUpTheFarewellPicture()
{
    QFETCH(QImage, farewell);
    QFETCH(QList<QImage>, tiles);
    QFETCH(int, side);
    QCOMPARE(farewell.size(), QSize(3 * side, 3 * side));
    for (int k = 0; k < 9; ++k) {
        const QImage &tile = tiles[k];
        QCOMPARE(tile.size(), QSize(side, side));
        const int left = side * (k % 3);
        const int top = side * (k / 3);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                if (tile.pixel(x, y) != farewell.pixel(left + x, top + y))
                    QFAIL(qPrintable(QStringLiteral("tile %1 differs at (%2, %3)").arg(k).arg(x).arg(y)));
    }
}

void AssetsTest::tilesAreDetailedAndDistinct_data()
{
    QTest::addColumn<bool>("hiDpi");
    QTest::newRow("1x") << false;
    QTest::newRow("2x") << true;
}

// Every piece carries enough of the picture to tell it apart and place it.
void AssetsTest::tilesAreDetailedAndDistinct()
{
    QFETCH(bool, hiDpi);
    QList<QImage> tiles;
    for (int k = 0; k < 9; ++k) {
        tiles << pictureAt(QStringLiteral("tile%1").arg(k), hiDpi ? 2 : 1);
        QVERIFY2(distinctColours(tiles.last()) >= 32, qPrintable(QStringLiteral("tile %1 is plain").arg(k)));
        QVERIFY2(largestColourShare(tiles.last()) < 0.5,
                 qPrintable(QStringLiteral("tile %1 is mostly one colour").arg(k)));
    }
    for (int a = 0; a < 9; ++a)
        for (int b = a + 1; b < 9; ++b)
            QVERIFY2(tiles[a] != tiles[b], qPrintable(QStringLiteral("tiles %1 and %2 are equal").arg(a).arg(b)));
}

void AssetsTest::farewellBottomRowsAreLight_data()
{
    QTest::addColumn<QImage>("farewell");
    QTest::addColumn<int>("scale");
    QTest::newRow("1x") << pictureAt(QStringLiteral("farewell"), 1) << 1;
    QTest::newRow("2x") << pictureAt(QStringLiteral("farewell"), 2) << 2;
}

// The farewell window sets its red credit line over the emblem's lowest 6 logical rows; a
// frame line or a dark stripe there, even one pixel thin, would swallow the upper half of the letters.
void AssetsTest::farewellBottomRowsAreLight()
{
    QFETCH(QImage, farewell);
    QFETCH(int, scale);
    const int side = 198 * scale;
    QCOMPARE(farewell.size(), QSize(side, side));
    for (int y = side - 6 * scale; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const QRgb p = farewell.pixel(x, y);
            const double luminance = 0.299 * qRed(p) + 0.587 * qGreen(p) + 0.114 * qBlue(p);
            if (luminance < 200.0)
                QFAIL(qPrintable(QStringLiteral("pixel (%1, %2) is #%3, too dark behind the credit")
                                     .arg(x).arg(y).arg(p & 0xffffff, 6, 16, QLatin1Char('0'))));
        }
}

// Pictures that show the same drawing at two sizes: the larger one, reduced smoothly, is
// close to the smaller one, and much closer than to its own mirror image, so the tolerance
// tells the drawing from a near look-alike.
void AssetsTest::samePictureAtAnotherSize_data()
{
    QTest::addColumn<QImage>("small");
    QTest::addColumn<QImage>("large");
    const QString logo = QStringLiteral("logo");
    const QString farewell = QStringLiteral("farewell");
    QTest::newRow("logo is the emblem at half size") << pictureAt(logo, 1) << pictureAt(farewell, 1);
    for (const QString &name : {farewell, logo, QStringLiteral("tile0"), QStringLiteral("tile4"), QStringLiteral("tile8")})
        QTest::addRow("2x %s", qPrintable(name)) << pictureAt(name, 1) << pictureAt(name, 2);
}

void AssetsTest::samePictureAtAnotherSize()
{
    QFETCH(QImage, small);
    QFETCH(QImage, large);
    const QImage reduced = large.scaled(small.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const double diff = meanDifference(small, reduced);
    const double mirroredDiff = meanDifference(small, reduced.mirrored(true, false));
    qInfo("mean channel difference: %.2f, to the mirror image %.2f", diff, mirroredDiff);
    QVERIFY2(diff < 12.0, "not the same picture");
    QVERIFY(mirroredDiff > 2.0 * diff);
}

void AssetsTest::iconHasThreeOpaque8BitSizes()
{
    const QString path = shippedFile(QStringLiteral("*.ico"));
    const QByteArray b = readAll(path);
    QVERIFY2(b.size() > 6, "one icon file in assets/");
    QCOMPARE(u16(b, 2), 1);  // icon
    QCOMPARE(u16(b, 4), 3);
    QSet<int> fileSizes;
    for (int i = 0; i < 3; ++i) {
        const qsizetype entry = 6 + 16 * i;
        const int side = u8(b, entry);
        QCOMPARE(int(u8(b, entry + 1)), side);
        QCOMPARE(int(u8(b, entry + 2)), 0); // 0 means 256 colours
        QCOMPARE(u16(b, entry + 6), 8);
        const quint32 dib = u32(b, entry + 12);
        QCOMPARE(u32(b, dib), 40u);
        QCOMPARE(s32(b, dib + 4), side);
        QCOMPARE(s32(b, dib + 8), 2 * side); // colour rows and mask rows
        QCOMPARE(u16(b, dib + 14), 8);
        QVERIFY(u32(b, dib + 32) == 0 || u32(b, dib + 32) == 256);
        fileSizes.insert(side);
    }
    QCOMPARE(fileSizes, (QSet<int>{16, 32, 48}));

    QImageReader reader(path);
    QCOMPARE(reader.imageCount(), 3);
    QSet<int> readSizes;
    for (int i = 0; i < reader.imageCount(); ++i) {
        QVERIFY(reader.jumpToImage(i));
        const QImage image = reader.read().convertToFormat(QImage::Format_ARGB32);
        QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
        QCOMPARE(image.width(), image.height());
        readSizes.insert(image.width());
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) != 255)
                    QFAIL(qPrintable(QStringLiteral("%1 px image: pixel (%2, %3) is transparent")
                                         .arg(image.width()).arg(x).arg(y)));
        QVERIFY2(distinctColours(image) >= 3, "the kit does not stand out from its ground");
    }
    QCOMPARE(readSizes, (QSet<int>{16, 32, 48}));
}

void AssetsTest::largeIconImages_data()
{
    QTest::addColumn<int>("side");
    for (int side : {64, 128, 256})
        QTest::addRow("%d", side) << side;
}

// The window icon's large sizes: opaque, and the same kit as the ICO's largest image: reduced
// to 48 px it is close to it, and far from it upside down.
void AssetsTest::largeIconImages()
{
    QFETCH(int, side);
    const QIcon icon = kp::assets::windowIcon();
    const QImage image = icon.pixmap(QSize(side, side)).toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(image.size(), QSize(side, side));
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            if (qAlpha(image.pixel(x, y)) != 255)
                QFAIL(qPrintable(where(x, y) + QLatin1String(" is transparent")));

    const QImage icon48 = icon.pixmap(QSize(48, 48)).toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(icon48.size(), QSize(48, 48));
    const QImage reduced = image.convertToFormat(QImage::Format_RGB32)
                               .scaled(48, 48, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const double diff = meanDifference(icon48, reduced);
    const double flippedDiff = meanDifference(icon48, reduced.mirrored(false, true));
    qInfo("mean channel difference to the 48 px icon: %.2f, upside down %.2f", diff, flippedDiff);
    QVERIFY2(diff < 12.0, "not the kit of the window icon");
    QVERIFY(flippedDiff > 2.0 * diff);
}

void AssetsTest::windowIconCarriesEverySize()
{
    const QIcon icon = kp::assets::windowIcon();
    const QList<QSize> iconSizes = icon.availableSizes();
    for (int side : {16, 32, 48, 64, 128, 256}) {
        QVERIFY2(iconSizes.contains(QSize(side, side)), qPrintable(QString::number(side)));
        QCOMPARE(icon.pixmap(QSize(side, side)).size(), QSize(side, side));
    }
}

void AssetsTest::picturesByDevicePixelRatio_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<qreal>("dpr");
    for (const QString &name : kp::assets::pictureNames())
        for (qreal dpr : {1.0, 2.0, 1.25, 1.5, 3.0})
            QTest::addRow("%s at %g", qPrintable(name), dpr) << name << dpr;
}

// At 1 exactly the 1x pixels, at 2 exactly the 2x pixels, elsewhere the 2x picture scaled
// smoothly to the device pixels of the logical size; always laid out at the logical size.
void AssetsTest::picturesByDevicePixelRatio()
{
    QFETCH(QString, name);
    QFETCH(qreal, dpr);
    const QPixmap pixmap = kp::assets::picture(name, dpr);
    const QImage one = rgb(pictureFile(name, 1));
    QCOMPARE(pixmap.devicePixelRatio(), dpr);

    if (dpr == 1.0) {
        QCOMPARE(rgb(pixmap), one);
        return;
    }
    if (dpr == 2.0) {
        QCOMPARE(rgb(pixmap), rgb(pictureFile(name, 2)));
        QCOMPARE(pixmap.deviceIndependentSize(), QSizeF(one.size()));
        return;
    }
    const QSize device(qRound(one.width() * dpr), qRound(one.height() * dpr));
    QCOMPARE(pixmap.size(), device);
    QVERIFY(qAbs(pixmap.deviceIndependentSize().width() - one.width()) < 1.0);
    // The 2x drawing at this size, not another picture: close to the 1x one at the same size.
    const QImage fromOne = one.scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QVERIFY2(meanDifference(rgb(pixmap), fromOne) < 12.0, "not the same picture");
    // Smooth scaling blends neighbouring colours; picking pixels would keep the GIF's 256.
    if (drawingOf(name).format == "gif")
        QVERIFY(distinctColours(rgb(pixmap)) > 256);
}

// A name one past the last piece's, as an off-by-one would ask for, is no picture.
void AssetsTest::unknownPictureIsNull()
{
    QVERIFY(!kp::assets::picture(u"tile8").isNull());
    QVERIFY(kp::assets::picture(u"tile9").isNull());
}

void AssetsTest::handCursorByDevicePixelRatio_data()
{
    QTest::addColumn<qreal>("dpr");
    QTest::addColumn<int>("side");
    QTest::newRow("1") << 1.0 << 32;
    QTest::newRow("1.25") << 1.25 << 64;
    QTest::newRow("1.5") << 1.5 << 64;
    QTest::newRow("2") << 2.0 << 64;
    QTest::newRow("3") << 3.0 << 64;
}

// Above 1 the 64-px hand with ratio 2, so the platform shows it at 32 logical pixels; its
// hotspot is logical and lands, in the pixmap's own pixels, on the fingertip at (10, 0). The
// hand lies in the top-left corner (17 x 22 logical pixels), black and white on transparent,
// and the hotspot is the fingertip: the top row's leftmost hand pixel.
void AssetsTest::handCursorByDevicePixelRatio()
{
    QFETCH(qreal, dpr);
    QFETCH(int, side);
    const int scale = side / 32;
    const QCursor cursor = kp::assets::handCursor(dpr);
    QCOMPARE(cursor.shape(), Qt::BitmapCursor);
    const QPixmap pixmap = cursor.pixmap();
    QCOMPARE(pixmap.size(), QSize(side, side));
    QCOMPARE(pixmap.devicePixelRatio(), side / 32.0);
    QCOMPARE(pixmap.deviceIndependentSize(), QSizeF(32, 32));
    QCOMPARE(cursor.hotSpot(), QPoint(5, 0));
    const QPoint hotspot = cursor.hotSpot() * pixmap.devicePixelRatio();
    QCOMPARE(hotspot, QPoint(5, 0) * scale);

    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    int black = 0;
    int white = 0;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const QRgb p = image.pixel(x, y);
            if (qAlpha(p) == 0)
                continue;
            QVERIFY2(qAlpha(p) == 255, qPrintable(where(x, y) + QLatin1String(" is half transparent")));
            QVERIFY2(x < 17 * scale && y < 22 * scale, qPrintable(where(x, y) + QLatin1String(" is outside the hand's corner")));
            QVERIFY2((p & 0xffffff) == 0 || (p & 0xffffff) == 0xffffff,
                     qPrintable(where(x, y) + QLatin1String(" is neither black nor white")));
            ((p & 0xffffff) == 0 ? black : white) += 1;
        }
    QVERIFY2(black >= 40 * scale * scale && white >= 40 * scale * scale, "the hand needs a black outline and a white fill");
    QVERIFY2(qAlpha(image.pixel(hotspot)) == 255, "the hotspot is not on the hand");
    for (int x = 0; x < hotspot.x(); ++x)
        QVERIFY2(qAlpha(image.pixel(x, hotspot.y())) == 0, "the hotspot is not the fingertip's first pixel");
    for (int y = 0; y < hotspot.y(); ++y)
        for (int x = 0; x < side; ++x)
            QVERIFY2(qAlpha(image.pixel(x, y)) == 0, "the hand reaches above the hotspot");
}

void AssetsTest::sounds_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<double>("minSeconds");
    QTest::addColumn<double>("maxSeconds");
    QTest::newRow("welcome") << kp::kWelcomeSoundFile << 1.0 << 2.0;
    QTest::newRow("click") << kp::kClickSoundFile << 0.005 << 0.1;
}

// The sounds lie in the program folder, where the sound cues look; they must be 16-bit PCM
// and start and end near silence, so they do not click.
void AssetsTest::sounds()
{
    QFETCH(QString, fileName);
    QFETCH(double, minSeconds);
    QFETCH(double, maxSeconds);

    const QString path = kp::soundPath(QCoreApplication::applicationDirPath(), fileName);
    const QByteArray b = readAll(path);
    QVERIFY2(!b.isEmpty(), qPrintable(path + QLatin1String(" is missing")));
    QVERIFY(b.startsWith("RIFF"));
    QCOMPARE(b.mid(8, 4), QByteArray("WAVE"));
    QCOMPARE(u32(b, 4), quint32(b.size() - 8));

    qsizetype at = 12;
    bool haveFormat = false;
    int channels = 0;
    quint32 rate = 0;
    QByteArray data;
    while (at + 8 <= b.size()) {
        const QByteArray id = b.mid(at, 4);
        const quint32 length = u32(b, at + 4);
        if (id == "fmt ") {
            haveFormat = true;
            QCOMPARE(u16(b, at + 8), 1); // PCM
            channels = u16(b, at + 10);
            rate = u32(b, at + 12);
            QCOMPARE(u16(b, at + 22), 16);
            QCOMPARE(u16(b, at + 20), quint16(2 * channels)); // block align
        } else if (id == "data") {
            data = b.mid(at + 8, length);
            QCOMPARE(quint32(data.size()), length);
        }
        at += 8 + length + (length & 1);
    }
    QVERIFY(haveFormat);
    QVERIFY(channels == 1 || channels == 2);
    QVERIFY2(rate == 22050 || rate == 44100, qPrintable(QString::number(rate)));
    QVERIFY(!data.isEmpty());

    const qsizetype frames = data.size() / (2 * channels);
    const double seconds = double(frames) / rate;
    QVERIFY2(seconds >= minSeconds && seconds <= maxSeconds, qPrintable(QString::number(seconds)));

    const auto *samples = reinterpret_cast<const qint16 *>(data.constData());
    int peak = 0;
    for (qsizetype i = 0; i < frames * channels; ++i)
        peak = std::max(peak, std::abs(int(qFromLittleEndian(samples[i]))));
    QVERIFY2(peak > 32768 / 4, "too quiet");
    const int edge = 32768 / 100;
    for (int c = 0; c < channels; ++c) {
        QVERIFY2(std::abs(int(qFromLittleEndian(samples[c]))) < edge, "starts with a click");
        QVERIFY2(std::abs(int(qFromLittleEndian(samples[(frames - 1) * channels + c]))) < edge, "ends with a click");
    }
}

// The tolerance for a generator run on another toolchain: a few pixels a little off pass; more
// pixels, a larger change, another size, a change in any image of an ICO but the first, or any
// byte of a file that is no picture do not.
void AssetsTest::pictureDifferenceAllowsOnlyStrayEdgePixels_data()
{
    QTest::addColumn<QByteArray>("made");
    QTest::addColumn<QByteArray>("committed");
    QTest::addColumn<bool>("close");

    const QByteArray png = pngFixture();
    QTest::newRow("same bytes") << png << png << true;
    QTest::newRow("side / 4 pixels, 64 levels") << pngFixture(16, 64) << png << true;
    QTest::newRow("one pixel more") << pngFixture(17, 1) << png << false;
    QTest::newRow("one level more") << pngFixture(1, 65) << png << false;
    QTest::newRow("another size") << pngFixture(0, 0, 63) << png << false;

    // The third (48 px) image of the icon with its top colour rows set to palette entry 0.
    const QByteArray ico = readAll(shippedFile(QStringLiteral("*.ico")));
    QVERIFY(ico.size() > 6 + 3 * 16);
    QByteArray thirdChanged = ico;
    const quint32 dib = u32(ico, 6 + 2 * 16 + 12);
    const int side = u8(ico, 6 + 2 * 16);
    const qsizetype pixels = dib + 40 + 256 * 4;
    thirdChanged.replace(pixels, side * side / 2, QByteArray(side * side / 2, '\0'));
    QVERIFY(thirdChanged != ico);
    QTest::newRow("icon, third image") << thirdChanged << ico << false;

    const QByteArray qrc = readAll(QStringLiteral(KP_SOURCE_DIR "/assets/assets.qrc"));
    QTest::newRow("no picture") << QByteArray(qrc).replace("kestrovani", "kestrovanj") << qrc << false;
}

void AssetsTest::pictureDifferenceAllowsOnlyStrayEdgePixels()
{
    QFETCH(QByteArray, made);
    QFETCH(QByteArray, committed);
    QFETCH(bool, close);

    const QString why = pictureDifference(made, committed);
    QVERIFY2(why.isEmpty() == close, qPrintable(close ? why : QStringLiteral("taken as close")));
}

// Two runs of the generator write the same bytes, and those are the bytes committed in assets/
// when the run's toolchain is the one they were made with; on another, the same pictures give
// or take a few edge pixels, and the same bytes for everything else.
void AssetsTest::generatorIsDeterministic()
{
    const QString python = QStringLiteral(KP_ASSET_PYTHON);
    if (python.isEmpty() || python.endsWith(QLatin1String("NOTFOUND")))
        QSKIP("no python3 interpreter");
    if (QProcess::execute(python, {QStringLiteral("-c"), QStringLiteral("import PIL, numpy")}) != 0)
        QSKIP("python3 lacks PIL or numpy (Debian: python3-pil python3-numpy)");

    const QString source = QStringLiteral(KP_SOURCE_DIR);
    const QString script = source + QStringLiteral("/tools/assets/make_assets.py");
    QTemporaryDir first;
    QTemporaryDir second;
    QVERIFY(first.isValid() && second.isValid());
    for (const QTemporaryDir *out : {&first, &second}) {
        QProcess run;
        run.start(python, {script, QStringLiteral("--out"), out->path()});
        QVERIFY(run.waitForFinished(120000));
        QVERIFY2(run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0,
                 run.readAllStandardError().constData());
    }

    const QStringList names = QDir(first.path()).entryList(QDir::Files, QDir::Name);
    QCOMPARE(QDir(second.path()).entryList(QDir::Files, QDir::Name), names);
    QVERIFY(names.contains(QStringLiteral("assets.qrc")));
    QVERIFY(names.contains(kp::kWelcomeSoundFile));
    // Every file in assets/ but the code and the build list comes from the one run: the 2x set
    // and the large icons as much as the rest.
    QStringList committed = QDir(source + QStringLiteral("/assets")).entryList(QDir::Files, QDir::Name);
    for (const QString &handWritten : {QStringLiteral("CMakeLists.txt"), QStringLiteral("catalogue.cpp"),
                                       QStringLiteral("catalogue.h"), QStringLiteral("resources.cpp")})
        QVERIFY(committed.removeOne(handWritten));
    QCOMPARE(names, committed);

    const QString toolchainFile = QStringLiteral("toolchain.txt");
    const QByteArray toolchain = readAll(first.filePath(toolchainFile));
    QVERIFY2(!toolchain.isEmpty(), "the generator records no toolchain");
    const QByteArray committedToolchain = readAll(source + QStringLiteral("/assets/") + toolchainFile);
    const bool sameToolchain = toolchain == committedToolchain;
    if (!sameToolchain) {
        const QList<QByteArray> was = committedToolchain.split('\n');
        for (const QByteArray &line : toolchain.split('\n'))
            if (!was.contains(line))
                qInfo("made with %s, not as assets/ was: pictures compared give or take stray edge pixels",
                      line.constData());
    }
    for (const QString &name : names) {
        const QByteArray made = readAll(first.filePath(name));
        QVERIFY2(!made.isEmpty(), qPrintable(name));
        QVERIFY2(made == readAll(second.filePath(name)), qPrintable(name + QLatin1String(" differs between runs")));
        if (name == toolchainFile && !sameToolchain)
            continue;
        const QByteArray inAssets = readAll(source + QStringLiteral("/assets/") + name);
        const QString why = sameToolchain ? (made == inAssets ? QString() : QStringLiteral("the bytes differ"))
                                          : pictureDifference(made, inAssets);
        QVERIFY2(why.isEmpty(), qPrintable(name + QLatin1String(" in assets/ is not what the generator makes: ") + why));
    }
}

QTEST_MAIN(AssetsTest)
#include "tst_assets.moc"
