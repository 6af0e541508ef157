// How a screen reader sees the two windows, through Qt's accessibility interfaces offscreen:
// the board's cells as buttons named by place and picture, the links, and their actions.
#include "fixture.h"

#include "game/board.h"
#include "platform/qtmessagebox.h"
#include "platform/weblinks.h"
#include "windows/captions.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QtTest>

using namespace kp;
using namespace kp::test;

namespace {

QAccessibleInterface *accessible(QWidget *w)
{
    return QAccessible::queryAccessibleInterface(w);
}

QString nameOf(QWidget *w)
{
    return accessible(w)->text(QAccessible::Name);
}

// Does what a screen reader's "activate" does: the first action the control offers.
void press(QWidget *w)
{
    QAccessibleActionInterface *actions = accessible(w)->actionInterface();
    QVERIFY(actions);
    QCOMPARE(actions->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    actions->doAction(QAccessibleActionInterface::pressAction());
}

} // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void puzzleWindowTree();
    void cellNamesFollowTheBoard_data();
    void cellNamesFollowTheBoard();
    void pressingACellIsAClick_data();
    void pressingACellIsAClick();
    void linksOpenTheirPages();
    void moveLabelReadsAsText();
    void aLinkNoBrowserOpensSaysSo();
    void noChildOutsideTheWindow();
    void winMessageIsAnAlert();
};

// From Qt 6.8 on, a window's accessible is made as soon as its title is set, and kept: whichever
// window of ours comes first in the process, it must already be a frame then. Here it is the
// farewell window, before anything else of ours exists.
void AccessibilityTest::initTestCase()
{
    QWidget puzzleStandIn;
    FarewellWindow farewell(puzzleStandIn, [] {});
    QCOMPARE(accessible(&farewell)->role(), QAccessible::Window);
    QCOMPARE(accessible(&farewell)->text(QAccessible::Name), farewell.windowTitle());
}

// Every control a screen reader meets on the puzzle window, back to front, with its role and
// name; nothing else (no picture store) is in the tree.
void AccessibilityTest::puzzleWindowTree()
{
    WindowFixture f;
    f.game.setBoard(Board::fromString(u"30412576_"));
    QAccessibleInterface *window = accessible(&f.pelk);
    QCOMPARE(window->role(), QAccessible::Window);
    QCOMPARE(window->text(QAccessible::Name), QStringLiteral("  Kestrovani Puzzle ®"));

    const QList<std::pair<QAccessible::Role, QString>> expected{
        {QAccessible::Button, "Top left: piece 4"},    {QAccessible::Button, "Top centre: piece 1"},
        {QAccessible::Button, "Top right: piece 5"},   {QAccessible::Button, "Middle left: piece 2"},
        {QAccessible::Button, "Centre: piece 3"},      {QAccessible::Button, "Middle right: piece 6"},
        {QAccessible::Button, "Bottom left: piece 8"}, {QAccessible::Button, "Bottom centre: piece 7"},
        {QAccessible::Button, "Bottom right: blank"},  {QAccessible::Link, captions::kLogoName},
        {QAccessible::StaticText, "Moves 0"},          {QAccessible::Button, "Restart"},
        {QAccessible::Button, "Exit"},
        // What the window last told, as it tells it: the first deal.
        {QAccessible::Notification, captions::kGameDealt},
    };
    QList<std::pair<QAccessible::Role, QString>> tree;
    for (int i = 0; i < window->childCount(); ++i)
        tree.append({window->child(i)->role(), window->child(i)->text(QAccessible::Name)});
    QCOMPARE(tree, expected);
}

void AccessibilityTest::cellNamesFollowTheBoard_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QStringList>("names");

    QTest::newRow("a deal") << "1234567_0"
                            << QStringList{"Top left: piece 2",   "Top centre: piece 3",    "Top right: piece 4",
                                           "Middle left: piece 5", "Centre: piece 6",        "Middle right: piece 7",
                                           "Bottom left: piece 8", "Bottom centre: blank",   "Bottom right: piece 1"};
    // The ninth piece shows only once the board is solved: its number is 9.
    QTest::newRow("solved") << "012345678"
                            << QStringList{"Top left: piece 1",   "Top centre: piece 2",    "Top right: piece 3",
                                           "Middle left: piece 4", "Centre: piece 5",        "Middle right: piece 6",
                                           "Bottom left: piece 7", "Bottom centre: piece 8", "Bottom right: piece 9"};
}

void AccessibilityTest::cellNamesFollowTheBoard()
{
    QFETCH(QString, layout);
    QFETCH(QStringList, names);
    WindowFixture f;
    f.game.setBoard(Board::fromString(layout));
    QStringList actual;
    for (int c = 0; c < 9; ++c)
        actual << nameOf(f.cell(c));
    QCOMPARE(actual, names);
}

void AccessibilityTest::pressingACellIsAClick_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("cell");
    QTest::addColumn<QString>("after");

    QTest::newRow("beside the blank") << "1234567_0" << 6 << "123456_70";
    QTest::newRow("row end") << "12_345670" << 3 << "123_45670";
    QTest::newRow("not beside the blank") << "1234567_0" << 0 << "1234567_0";
}

void AccessibilityTest::pressingACellIsAClick()
{
    QFETCH(QString, before);
    QFETCH(int, cell);
    QFETCH(QString, after);
    WindowFixture f;
    f.game.setBoard(Board::fromString(before));
    const int blank = f.game.board().blankCell();
    const QString blankBefore = nameOf(f.cell(blank));
    press(f.cell(cell));
    QCOMPARE(f.game.board().toString(), after);
    const bool moved = before != after;
    QCOMPARE(f.label()->text(), moved ? QStringLiteral("Moves 1") : QStringLiteral("Moves 0"));
    QCOMPARE(f.sounds.count(QStringLiteral("click")), moved ? 1 : 0);
    // The two cells that changed pictures have changed names.
    QCOMPARE(nameOf(f.cell(cell)).endsWith(QStringLiteral(": blank")), moved);
    QCOMPARE(nameOf(f.cell(blank)) != blankBefore, moved);
}

void AccessibilityTest::linksOpenTheirPages()
{
    WindowFixture f;
    LinkRecorder links;
    QAccessibleInterface *logo = accessible(f.logo());
    QCOMPARE(logo->role(), QAccessible::Link);
    QVERIFY(!logo->text(QAccessible::Name).isEmpty());
    // The tool tips are for the mouse: no web address is read out on focus.
    QCOMPARE(logo->text(QAccessible::Description), QString());
    press(f.logo());
    QCOMPARE(f.announcer()->text(), captions::kOpeningPage);
    const QString board = f.game.board().toString();

    f.exitButton()->click();
    auto *credit = control<QWidget>(*f.pelk.farewell(), QStringLiteral("Label1"));
    QAccessibleInterface *link = accessible(credit);
    QCOMPARE(link->role(), QAccessible::Link);
    QCOMPARE(link->text(QAccessible::Name), captions::credit());
    QCOMPARE(link->text(QAccessible::Description), QString());
    press(credit);
    QCOMPARE(control<QLabel>(*f.pelk.farewell(), QStringLiteral("announcer"))->text(), captions::kOpeningPage);

    QCOMPARE(links.urls, QList<QUrl>({QUrl(kClubSiteAddress), QUrl(kAuthorHomeAddress)}));
    QCOMPARE(f.game.board().toString(), board);
    QCOMPARE(f.endCalls, 0);
    // The farewell picture is only a picture: no action to offer.
    QAccessibleInterface *picture = accessible(control<QWidget>(*f.pelk.farewell(), QStringLiteral("Image1")));
    QCOMPARE(picture->role(), QAccessible::Graphic);
    QVERIFY(!picture->actionInterface() || picture->actionInterface()->actionNames().isEmpty());
}

void AccessibilityTest::moveLabelReadsAsText()
{
    WindowFixture f;
    f.game.setBoard(Board::fromString(u"1234567_0"));
    QAccessibleInterface *label = accessible(f.label());
    QCOMPARE(label->role(), QAccessible::StaticText);
    QCOMPARE(label->text(QAccessible::Name), QStringLiteral("Moves 0"));
    QTest::mouseClick(f.cell(6), Qt::LeftButton);
    QCOMPARE(label->text(QAccessible::Name), QStringLiteral("Moves 1"));
}

// Where no browser can be asked, the player hears so. Offscreen there is none at all, as on a
// desktop without xdg-open.
void AccessibilityTest::aLinkNoBrowserOpensSaysSo()
{
    WindowFixture f;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("does not support .*openUrl")));
    press(f.logo());
    QCOMPARE(f.announcer()->text(), captions::kPageNotOpened);
}

// Each child's rectangle on the screen lies within its window's, in both windows: there are no
// off-screen holders for a screen reader to stumble on.
void AccessibilityTest::noChildOutsideTheWindow()
{
    // Qt gives a hidden control no rectangle, so each window is looked at while it shows.
    const auto childrenInside = [](QWidget *window, int children) {
        QAccessibleInterface *iface = accessible(window);
        const QRect bounds = iface->rect();
        QCOMPARE(bounds.size(), window->size());
        QCOMPARE(iface->childCount(), children);
        for (int i = 0; i < iface->childCount(); ++i) {
            QAccessibleInterface *child = iface->child(i);
            // A notification is heard, not seen: it has no place on the screen.
            if (child->role() == QAccessible::Notification)
                continue;
            const QString what = window->objectName() + u'/' + child->text(QAccessible::Name);
            QVERIFY2(!child->state().invisible, qPrintable(what));
            QVERIFY2(!child->rect().isEmpty() && bounds.contains(child->rect()), qPrintable(what));
        }
    };
    WindowFixture f;
    f.pelk.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.pelk));
    childrenInside(&f.pelk, 14);
    if (QTest::currentTestFailed())
        return;
    f.exitButton()->click();
    QVERIFY(QTest::qWaitForWindowExposed(f.pelk.farewell()));
    childrenInside(f.pelk.farewell(), 4);
}

// The congratulation is read as an alert, with its title and text, as it opens.
void AccessibilityTest::winMessageIsAnAlert()
{
    WindowFixture f;
    f.pelk.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.pelk));
    QAccessible::Role role{};
    QString name;
    QTimer::singleShot(0, &f.pelk, [&] {
        if (QWidget *box = QApplication::activeModalWidget()) {
            role = accessible(box)->role();
            name = accessible(box)->text(QAccessible::Name);
            box->close();
        }
    });
    QtMessageBox().show(QStringLiteral("title"), QStringLiteral("prompt"));
    QCOMPARE(role, QAccessible::AlertMessage);
    QCOMPARE(name, QStringLiteral("title"));
}

QTEST_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"
