// Build-time helper: writes the window icon's 16, 32 and 48 pixel images as PNG files for the
// hicolor icon theme. Usage: kp-iconpng <icon.ico> <output folder> <size>...
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QImageReader>

#include <cstdio>
#include <map>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);  // finds the ICO image plugin
    const QStringList args = app.arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: kp-iconpng <icon.ico> <output folder> <size>...\n");
        return 2;
    }

    std::map<int, QImage> bySize;  // square images of the icon file, by edge
    QImageReader reader(args[1]);
    do {
        const QImage image = reader.read();
        if (image.isNull())
            break;
        if (image.width() == image.height())
            bySize[image.width()] = image.convertToFormat(QImage::Format_ARGB32);
    } while (reader.jumpToNextImage());
    if (bySize.empty()) {
        std::fprintf(stderr, "kp-iconpng: no square image in %s: %s\n", qPrintable(args[1]),
                     qPrintable(reader.errorString()));
        return 1;
    }

    const QDir out(args[2]);
    for (int i = 3; i < args.size(); ++i) {
        const int size = args[i].toInt();
        // The icon's own image at that size; else the largest one, scaled.
        QImage image = bySize.count(size)
                           ? bySize[size]
                           : bySize.rbegin()->second.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const QString path = out.filePath(QStringLiteral("%1.png").arg(size));
        if (!image.save(path, "PNG")) {
            std::fprintf(stderr, "kp-iconpng: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
