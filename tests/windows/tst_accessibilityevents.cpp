// What a screen reader hears, with Qt's accessibility live (a private AT-SPI bus under Xvfb, see
// a11y_session.sh): each cell whose picture changes sends a name-change event, and a cell whose
// picture stays sends none; every move, refusal and deal is told wherever the focus is; and
// each window says what it is for once, as it first gets the focus.
#include "fixture.h"

#include "game/board.h"
#include "windows/announcer.h"
#include "windows/captions.h"

#include <QAccessible>
#include <QElapsedTimer>
#include <QtTest>

using namespace kp;
using namespace kp::test;

namespace {

// The names the board's cells announced, as a screen reader reads them at the event.
QStringList announced;

// The phrases told, in the form the Qt version tells them, as a screen reader hears them.
QStringList told;

void recordNameChange(QAccessibleEvent *event)
{
    if (!event->object())
        return;
    if (event->type() == QAccessible::NameChanged && event->object()->objectName() == u"ImgMain")
        announced << event->accessibleInterface()->text(QAccessible::Name);
    if (const QString phrase = Announcer::phraseOf(*event); !phrase.isEmpty())
        told << phrase;
}

QStringList sorted(QStringList names)
{
    names.sort();
    return names;
}

} // namespace

class AccessibilityEventsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void picturesThatChangeAreAnnounced_data();
    void picturesThatChangeAreAnnounced();
    void theWinAnnouncesTheNinthPiece();
    void everyChangeIsTold();
    void eachWindowTellsWhatItIsForOnce();
};

void AccessibilityEventsTest::initTestCase()
{
    // The bridge joins the AT-SPI bus shortly after the application starts.
    QElapsedTimer waited;
    waited.start();
    while (!QAccessible::isActive() && waited.elapsed() < 10000)
        QTest::qWait(50);
    QVERIFY2(QAccessible::isActive(), "Qt's accessibility did not come up; run this under a11y_session.sh");
    // Events now come here instead of going to the bus.
    QAccessible::installUpdateHandler(recordNameChange);
}

void AccessibilityEventsTest::cleanupTestCase()
{
    QAccessible::installUpdateHandler(nullptr);
}

void AccessibilityEventsTest::picturesThatChangeAreAnnounced_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("click");
    QTest::addColumn<QStringList>("names");

    QTest::newRow("a move") << "1234567_0" << 6 << QStringList{"Bottom left: blank", "Bottom centre: piece 8"};
    QTest::newRow("a row-end move") << "12_345670" << 3 << QStringList{"Top right: piece 4", "Middle left: blank"};
    QTest::newRow("no move") << "1234567_0" << 0 << QStringList{};
}

void AccessibilityEventsTest::picturesThatChangeAreAnnounced()
{
    QFETCH(QString, before);
    QFETCH(int, click);
    QFETCH(QStringList, names);
    WindowFixture f;
    f.pelk.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.pelk));
    f.game.setBoard(Board::fromString(before));
    announced.clear();
    QTest::mouseClick(f.cell(click), Qt::LeftButton);
    QCOMPARE(sorted(announced), sorted(names));
}

void AccessibilityEventsTest::theWinAnnouncesTheNinthPiece()
{
    WindowFixture f;
    f.pelk.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.pelk));
    f.game.setBoard(Board::fromString(u"0123456_7"));
    announced.clear();
    QStringList atMessage;
    f.messages.onShow = [&] { atMessage = announced; };
    QTest::mouseClick(f.cell(8), Qt::LeftButton);
    // The last move, then the whole emblem: only the bottom-right cell changes again.
    QCOMPARE(sorted(atMessage),
             sorted({"Bottom centre: piece 8", "Bottom right: blank", "Bottom right: piece 9"}));
    // The new deal that follows is announced as well: the blank is back in the corner.
    QCOMPARE(announced.last(), QStringLiteral("Bottom right: blank"));
}

// Each move, refusal and deal is told anew, also when it says what the one before said.
void AccessibilityEventsTest::everyChangeIsTold()
{
    WindowFixture f;
    f.pelk.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.pelk));
    f.game.setBoard(Board::fromString(u"1234567_0"));
    told.clear();
    QTest::mouseClick(f.cell(6), Qt::LeftButton);
    QTest::mouseClick(f.cell(0), Qt::LeftButton);
    QTest::mouseClick(f.cell(0), Qt::LeftButton);
    QTest::mouseClick(f.restart(), Qt::LeftButton);
    QCOMPARE(told, (QStringList{"Piece 8 to bottom centre, 1 move", "Piece 2 is not beside the blank",
                                "Piece 2 is not beside the blank", "New game dealt"}));
}

// The goal and keys, and the farewell credit, are told as each window first gets the focus, and
// not again when it comes back to the front (after every win message, say).
void AccessibilityEventsTest::eachWindowTellsWhatItIsForOnce()
{
    WindowFixture f;
    QWidget elsewhere;
    elsewhere.setGeometry(0, 0, 100, 100);
    const auto activate = [](QWidget &window) {
        window.show();
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    };
    told.clear();
    QVERIFY(activate(f.pelk));
    QTRY_COMPARE(told, QStringList{captions::puzzleHelp()});
    for (int round = 0; round < 3; ++round) {
        QVERIFY(activate(elsewhere));
        QVERIFY(activate(f.pelk));
    }
    QTest::qWait(200);
    QCOMPARE(told, QStringList{captions::puzzleHelp()});

    told.clear();
    QTest::mouseClick(f.exitButton(), Qt::LeftButton);
    QVERIFY(f.pelk.farewell());
    QVERIFY(QTest::qWaitForWindowActive(f.pelk.farewell()));
    QTRY_COMPARE(told, QStringList{captions::credit()});
    QVERIFY(activate(elsewhere));
    QVERIFY(activate(*f.pelk.farewell()));
    QTest::qWait(200);
    QCOMPARE(told, QStringList{captions::credit()});
}

QTEST_MAIN(AccessibilityEventsTest)
#include "tst_accessibilityevents.moc"
