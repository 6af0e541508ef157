// The windows on screens of device pixel ratio 1, 1.5 and 2: each shows the pictures drawn for
// its screen, and loads them again when it moves to a screen of another ratio. Runs offscreen
// with three screens side by side (screens.json).
#include "fixture.h"

#include "assets/catalogue.h"
#include "game/board.h"

#include <QApplication>
#include <QScreen>
#include <QtTest>

using namespace kp;
using namespace kp::test;

namespace {

QScreen *screenNamed(const QString &name)
{
    for (QScreen *screen : QGuiApplication::screens())
        if (screen->name() == name)
            return screen;
    return nullptr;
}

// Moves `window` onto the screen `name`, as a player drags it there.
void moveTo(QWidget &window, const QString &name)
{
    QScreen *screen = screenNamed(name);
    QVERIFY2(screen, qPrintable(name));
    window.setScreen(screen);
    window.move(screen->geometry().topLeft() + QPoint(20, 20));
    QTRY_COMPARE(window.screen(), screen);
}

// Whether `shown` is `expected`, pixels and ratio alike.
bool samePicture(const QPixmap &shown, const QPixmap &expected)
{
    return shown.devicePixelRatio() == expected.devicePixelRatio() && shown.toImage() == expected.toImage();
}

} // namespace

class HiDpiTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void puzzleWindowFollowsItsScreen();
    void farewellWindowFollowsItsScreen();
};

void HiDpiTest::initTestCase()
{
    QCOMPARE(screenNamed(QStringLiteral("one"))->devicePixelRatio(), 1.0);
    QCOMPARE(screenNamed(QStringLiteral("fractional"))->devicePixelRatio(), 1.5);
    QCOMPARE(screenNamed(QStringLiteral("two"))->devicePixelRatio(), 2.0);
}

void HiDpiTest::puzzleWindowFollowsItsScreen()
{
    WindowFixture f;
    QVERIFY(f.showFinished());
    f.game.setBoard(Board::fromString(u"30412576_"));
    int moves = 0;
    for (const auto &[screen, ratio] : {std::pair{"two", 2.0}, {"fractional", 1.5}, {"one", 1.0}, {"two", 2.0}}) {
        moveTo(f.pelk, QString::fromLatin1(screen));
        QCOMPARE(f.pelk.devicePixelRatioF(), ratio);
        // A move after the change shows the new ratio's pictures as well.
        QTest::mouseClick(f.cell(7), Qt::LeftButton);
        ++moves;
        QCOMPARE(f.label()->text(), QStringLiteral("Moves ") + QString::number(moves));
        const QString layout = f.game.board().toString();
        for (int c = 0; c < 9; ++c) {
            const QPixmap expected =
                assets::picture(layout[c] == u'_' ? QStringLiteral("blank") : QStringLiteral("tile") + layout[c], ratio);
            QVERIFY2(samePicture(f.cell(c)->pixmap(), expected), qPrintable(QStringLiteral("%1: cell %2").arg(screen).arg(c)));
        }
        QVERIFY(samePicture(f.logo()->pixmap(), assets::picture(u"logo", ratio)));
        QCOMPARE(f.logo()->cursor().hotSpot(), assets::handCursor(ratio).hotSpot());

        // At a whole ratio the cell shows the picture's own pixels inside its border, pixel for
        // pixel: 130 of the 132 device pixels of a side fit in the 67-pixel cell at ratio 2.
        if (ratio != 1.5) {
            const int border = int(ratio);
            const QImage cell = f.cell(0)->grab().toImage();
            const QImage tile = assets::picture(u"tile3", ratio).toImage();
            QCOMPARE(cell.size(), QSize(67, 67) * ratio);
            QCOMPARE(cell.pixelColor(0, 0), QColor(Qt::black));
            const int inner = cell.width() - 2 * border;
            for (int y = 0; y < inner; ++y)
                for (int x = 0; x < inner; ++x)
                    if (cell.pixel(x + border, y + border) != tile.pixel(x, y))
                        QFAIL(qPrintable(QStringLiteral("%1: pixel %2,%3 of cell 0").arg(screen).arg(x).arg(y)));
        }
        // Undo the move, so the next screen starts from the same board.
        QTest::mouseClick(f.cell(8), Qt::LeftButton);
        ++moves;
    }
}

void HiDpiTest::farewellWindowFollowsItsScreen()
{
    WindowFixture f;
    f.pelk.show();
    f.exitButton()->click();
    QWidget *frmexit = f.pelk.farewell();
    QVERIFY(QTest::qWaitForWindowExposed(frmexit));
    auto *picture = control<ImageControl>(*frmexit, QStringLiteral("Image1"));
    auto *credit = control<QWidget>(*frmexit, QStringLiteral("Label1"));
    for (const auto &[screen, ratio] : {std::pair{"two", 2.0}, {"fractional", 1.5}, {"one", 1.0}}) {
        moveTo(*frmexit, QString::fromLatin1(screen));
        QVERIFY2(samePicture(picture->pixmap(), assets::picture(u"farewell", ratio)), screen);
        QCOMPARE(credit->cursor().hotSpot(), assets::handCursor(ratio).hotSpot());
    }
    // At ratio 2 the picture shows its own pixels, less its top 8 rows (16 device rows).
    moveTo(*frmexit, QStringLiteral("two"));
    const QImage shot = picture->grab().toImage();
    const QImage whole = assets::picture(u"farewell", 2.0).toImage();
    for (int y : {0, 100, 379})
        for (int x = 0; x < 396; ++x)
            QCOMPARE(shot.pixel(x, y), whole.pixel(x, y + 16));
}

// Three offscreen screens of ratios 1, 1.5 and 2, whatever platform the run was given.
int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" KP_SCREENS_FILE);
    QApplication app(argc, argv);
    HiDpiTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_hidpi.moc"
