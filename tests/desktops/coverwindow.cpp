// A plain window of another program, to cover the game with on a real desktop: a title from
// the command line, a size that hides the game's window, and an app id and X11 class of its own
// so that no desktop takes it for the game.
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QString title = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("cover");
    QGuiApplication::setDesktopFileName(QStringLiteral("example.kestrovani.Cover"));
    QCoreApplication::setApplicationName(QStringLiteral("kp-cover-window"));
    QLabel window(title);
    window.setWindowTitle(title);
    window.setAlignment(Qt::AlignCenter);
    window.resize(800, 600);
    window.show();
    return QApplication::exec();
}
