// A bare Qt Widgets window laid out like the puzzle window (nine pictures, a logo, a label and
// two buttons in a fixed 319x195 client area) with no game behind it: the floor that the
// start-up benchmark compares the game with.
#include <QApplication>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare window"));
    window.setFixedSize(319, 195);

    // Pictures drawn in memory, as the game's come from its resources.
    for (int k = 0; k < 9; ++k) {
        QPixmap tile(67, 67);
        tile.fill(k == 8 ? QColor(255, 0, 0) : QColor::fromHsv(k * 40, 160, 200));
        auto *cell = new QLabel(&window);
        cell->setGeometry(64 * (k % 3), 64 * (k / 3), 67, 67);
        cell->setPixmap(tile);
    }
    QPixmap emblem(99, 99);
    emblem.fill(QColor(200, 30, 30));
    auto *logo = new QLabel(&window);
    logo->setGeometry(208, 0, 99, 99);
    logo->setPixmap(emblem);

    auto *label = new QLabel(QStringLiteral("Moves 0"), &window);
    label->setGeometry(224, 96, 63, 22);
    label->setAlignment(Qt::AlignCenter);
    auto *restart = new QPushButton(QStringLiteral("Restart"), &window);
    restart->setGeometry(216, 128, 81, 25);
    auto *exit = new QPushButton(QStringLiteral("Exit"), &window);
    exit->setGeometry(224, 160, 65, 25);
    QObject::connect(exit, &QPushButton::clicked, &app, &QApplication::quit);

    window.show();
    return QApplication::exec();
}
