// The farewell window offscreen: its looks, the author's link, and the Exit that ends the program.
#include "fixture.h"

#include "assets/catalogue.h"
#include "projectinfo.h"
#include "platform/weblinks.h"
#include "windows/imagecontrol.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QPushButton>
#include <QtTest>

using namespace kp;
using namespace kp::test;

// The farewell window as the puzzle window's Exit shows it.
struct FarewellFixture : WindowFixture {
    // Stays null until the constructor has clicked Exit; it then holds whatever the puzzle
    // window's farewell() returns, which window() checks is not null before anything else uses it.
    FarewellWindow *frmexit = nullptr;

    // The base fixture is built first, so the game exists and Form_Load has already run; the
    // puzzle window is shown before its Exit is clicked, so the farewell window is opened from a
    // visible puzzle window.
    FarewellFixture()
    {
        pelk.show();
        exitButton()->click();
        frmexit = pelk.farewell();
    }

    // Each finder looks only among the farewell window's direct children by object name, so a
    // renamed or reparented control comes back null.
    QPushButton *cmdreturn() const { return control<QPushButton>(*frmexit, QStringLiteral("cmdreturn")); }
    ClickableLabel *credit() const { return control<ClickableLabel>(*frmexit, QStringLiteral("Label1")); }
    ImageControl *picture() const { return control<ImageControl>(*frmexit, QStringLiteral("Image1")); }
};

class FarewellWindowTest : public QObject {
    Q_OBJECT

private slots:
    void window();
    void geometry_data();
    void geometry();
    void fontsAndColours_data();
    void fontsAndColours();
    void credit();
    void exitThenCreditTakeFocus();
    void cursors_data();
    void cursors();
    void pictureLosesItsTopEightRows();
    void creditOpensAuthorPage();
    void creditTakesTheFocusByKeyboardOnly();
    void exitEndsTheProgram();
    void enterAndSpacePressExit_data();
    void enterAndSpacePressExit();
    void closingByOtherMeansEndsTheProgram();
};

// Equal minimum and maximum sizes pin the window at 199 by 242, so it cannot be resized.
void FarewellWindowTest::window()
{
    FarewellFixture f;
    QVERIFY(f.frmexit);
    QCOMPARE(f.frmexit->objectName(), QStringLiteral("frmexit"));
    QCOMPARE(f.frmexit->windowTitle(), QStringLiteral(" Kestrovani Puzzle ®"));
    QCOMPARE(f.frmexit->size(), QSize(199, 242));
    QCOMPARE(f.frmexit->minimumSize(), QSize(199, 242));
    QCOMPARE(f.frmexit->maximumSize(), QSize(199, 242));
    const Qt::WindowFlags flags = f.frmexit->windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowTitleHint));
    QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
    // With CustomizeWindowHint and WindowTitleHint set and all four of these unset, the title bar
    // has no buttons, so the window menu, close, minimize and maximize are not offered there.
    for (Qt::WindowType hint : {Qt::WindowSystemMenuHint, Qt::WindowCloseButtonHint, Qt::WindowMinimizeButtonHint,
                                Qt::WindowMaximizeButtonHint})
        QVERIFY(!flags.testFlag(hint));
    QCOMPARE(f.frmexit->palette().color(QPalette::Window), QColor(255, 255, 255));
    QVERIFY(f.frmexit->autoFillBackground());
    // A window of its own: the puzzle window's icon doesn't come down to it.
    QCOMPARE(f.frmexit->windowIcon().availableSizes(), assets::windowIcon().availableSizes());
    QCOMPARE(f.cmdreturn()->text(), QStringLiteral("Exit"));
    // Exit is neither default nor auto-default; the keys it answers while it has the focus are
    // checked in enterAndSpacePressExit.
    QVERIFY(!f.cmdreturn()->isDefault());
    QVERIFY(!f.cmdreturn()->autoDefault());
}

void FarewellWindowTest::geometry_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("expected");

    QTest::newRow("cmdreturn") << "cmdreturn" << QRect(72, 208, 57, 25);
    // The picture stands 8 rows above the window; its control covers only the rows that show.
    QTest::newRow("Image1") << "Image1" << QRect(0, 0, 198, 190);
    // The credit sizes itself to its text: only its corner is fixed.
    QTest::newRow("Label1") << "Label1" << QRect(24, 184, -1, -1);
}

// A row with a negative width checks only the corner and asks that the size equal the size hint;
// Label1's QRect(24, 184, -1, -1) takes that branch, the other rows compare the whole rectangle.
void FarewellWindowTest::geometry()
{
    QFETCH(QString, name);
    QFETCH(QRect, expected);
    FarewellFixture f;
    auto *w = f.frmexit->findChild<QWidget *>(name, Qt::FindDirectChildrenOnly);
    QVERIFY(w);
    if (expected.width() < 0) {
        QCOMPARE(w->pos(), expected.topLeft());
        QCOMPARE(w->size(), w->sizeHint());
    } else {
        QCOMPARE(w->geometry(), expected);
    }
    // Stacked back to front: picture, credit, button, and what tells a screen reader.
    QStringList order;
    // children() lists the direct children in creation order, which is also their stacking order;
    // non-widget children are skipped so only controls are compared.
    for (QObject *child : f.frmexit->children())
        if (child->isWidgetType())
            order << child->objectName();
    QCOMPARE(order, (QStringList{"Image1", "Label1", "cmdreturn", "announcer"}));
}

void FarewellWindowTest::fontsAndColours_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<qreal>("points");
    QTest::addColumn<bool>("underline");

    QTest::newRow("credit") << "Label1" << 9.75 << true;
    QTest::newRow("Exit") << "cmdreturn" << 9.0 << false;
}

void FarewellWindowTest::fontsAndColours()
{
    QFETCH(QString, name);
    QFETCH(qreal, points);
    QFETCH(bool, underline);
    FarewellFixture f;
    auto *w = f.frmexit->findChild<QWidget *>(name, Qt::FindDirectChildrenOnly);
    QVERIFY(w);
    QCOMPARE(w->font().family(), QStringLiteral("Arial"));
    QCOMPARE(w->font().pointSizeF(), points);
    QVERIFY(w->font().bold());
    QCOMPARE(w->font().underline(), underline);
    // QFontInfo gives the family the font actually resolved to, which may differ from the
    // requested Arial, and that family must cover Greek.
    QVERIFY(QFontDatabase::writingSystems(QFontInfo(w->font()).family()).contains(QFontDatabase::Greek));

    QCOMPARE(f.credit()->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    QVERIFY(!f.credit()->autoFillBackground());
    // Point (4, 4) lies just inside the button's edge, so it samples the face, which must be
    // white.
    const QImage face = f.cmdreturn()->grab().toImage();
    QCOMPARE(face.pixelColor(4, 4), QColor(255, 255, 255));
}

void FarewellWindowTest::credit()
{
    FarewellFixture f;
    const QString author = QString::fromUtf8(project::kAuthor);
    QCOMPARE(f.credit()->text(), QStringLiteral("Written By ") + author);
    // The tool tip is built from the author lowercased, followed by the address from weblinks.
    QCOMPARE(f.credit()->toolTip(),
             QStringLiteral("visit ") + author.toLower() + QStringLiteral(" web site ") + kAuthorHomeAddress);
    QVERIFY(f.credit()->alignment().testFlag(Qt::AlignLeft));
    // The credit fits the window, and its top overlaps the picture's lowest rows.
    QVERIFY(f.credit()->geometry().right() < 199);
    QVERIFY(f.credit()->geometry().top() < f.picture()->geometry().bottom());
    const QUrl home(kAuthorHomeAddress);
    QCOMPARE(home.scheme(), QStringLiteral("http"));
    QVERIFY(home.host().endsWith(QStringLiteral(".example")));
}

// findChildren walks all descendants in creation order; any control with a focus policy other than
// NoFocus is collected.
void FarewellWindowTest::exitThenCreditTakeFocus()
{
    FarewellFixture f;
    QList<QWidget *> takesFocus;
    for (QWidget *w : f.frmexit->findChildren<QWidget *>())
        if (w->focusPolicy() != Qt::NoFocus)
            takesFocus << w;
    // Exit has the focus first; the credit, a link, is reached by Tab.
    QCOMPARE(takesFocus, (QList<QWidget *>{f.credit(), f.cmdreturn()}));
    QCOMPARE(f.frmexit->focusWidget(), static_cast<QWidget *>(f.cmdreturn()));
    // nextTabStop wraps around the focus chain, so with two stops Tab goes from Exit to the credit
    // and back.
    QCOMPARE(nextTabStop(f.cmdreturn()), static_cast<QWidget *>(f.credit()));
    QCOMPARE(nextTabStop(f.credit()), static_cast<QWidget *>(f.cmdreturn()));
}

void FarewellWindowTest::cursors_data()
{
    QTest::addColumn<QPoint>("where");
    QTest::addColumn<bool>("hand");

    // (40, 190) lies inside the credit, whose corner is (24, 184); (100, 220) lies inside Exit (x
    // 72 to 128, y 208 to 232); (5, 235) is under no control, so childAt returns null.
    QTest::newRow("credit") << QPoint(40, 190) << true;
    QTest::newRow("picture") << QPoint(100, 100) << false;
    QTest::newRow("Exit") << QPoint(100, 220) << false;
    QTest::newRow("window") << QPoint(5, 235) << false;
}

void FarewellWindowTest::cursors()
{
    QFETCH(QPoint, where);
    QFETCH(bool, hand);
    FarewellFixture f;
    QWidget *under = f.frmexit->childAt(where);
    // With nothing under the point, the window's own cursor is the one shown.
    const QCursor cursor = (under ? under : f.frmexit)->cursor();
    if (hand) {
        QCOMPARE(under, static_cast<QWidget *>(f.credit()));
        // A picture cursor reports only BitmapCursor as its shape, so it is matched to the asset
        // by its hot spot.
        QCOMPARE(cursor.shape(), Qt::BitmapCursor);
        QCOMPARE(cursor.hotSpot(), assets::handCursor().hotSpot());
    } else {
        QCOMPARE(cursor.shape(), Qt::ArrowCursor);
    }
}

// Window row y shows picture row y + 8: row 0 shows row 8 and row 170 shows row 178; the 198-row
// picture loses 8 rows, leaving the control's 190.
void FarewellWindowTest::pictureLosesItsTopEightRows()
{
    FarewellFixture f;
    const QImage shot = f.frmexit->grab().toImage();
    const QImage picture = assets::picture(u"farewell").toImage();
    QCOMPARE(picture.size(), QSize(198, 198));
    for (int y : {0, 1, 50, 170}) {
        for (int x = 0; x < 198; ++x)
            QCOMPARE(shot.pixelColor(x, y), picture.pixelColor(x, y + 8));
    }
    // Below the picture, beside the button, the window is white.
    QCOMPARE(shot.pixelColor(5, 236), QColor(255, 255, 255));
}

void FarewellWindowTest::creditOpensAuthorPage()
{
    FarewellFixture f;
    LinkRecorder links;
    // Two clicks record two links: a repeated page is opened again.
    QTest::mouseClick(f.credit(), Qt::LeftButton);
    QTest::mouseClick(f.credit(), Qt::LeftButton);
    QCOMPARE(links.urls, QList<QUrl>({QUrl(kAuthorHomeAddress), QUrl(kAuthorHomeAddress)}));
    // Enter and Space on the focused credit open it too, and leave Exit alone.
    QVERIFY(QTest::qWaitForWindowActive(f.frmexit));
    f.credit()->setFocus();
    QTest::keyClick(f.credit(), Qt::Key_Return);
    QTest::keyClick(f.credit(), Qt::Key_Space);
    QCOMPARE(links.urls.size(), 4);
    QCOMPARE(links.urls.last(), QUrl(kAuthorHomeAddress));
    QVERIFY(f.frmexit->isVisible());
    QCOMPARE(f.endCalls, 0);
}

void FarewellWindowTest::creditTakesTheFocusByKeyboardOnly()
{
    FarewellFixture f;
    LinkRecorder links;
    QVERIFY(QTest::qWaitForWindowActive(f.frmexit));
    // A click opens the page and leaves the focus on Exit, with no focus mark on the credit.
    QTest::mouseClick(f.credit(), Qt::LeftButton);
    QCOMPARE(links.urls.size(), 1);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f.cmdreturn()));
    QTest::keyClick(f.cmdreturn(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f.credit()));
}

void FarewellWindowTest::exitEndsTheProgram()
{
    // The end hook in the fixture only counts, so after Exit both windows can still be looked at.
    FarewellFixture f;
    const QString board = f.game.board().toString();
    QTest::mouseClick(f.cmdreturn(), Qt::LeftButton);
    QCOMPARE(f.endCalls, 1);
    QVERIFY(!f.frmexit->isVisible());
    // The puzzle window was asked to unload and refused: still there, hidden, its game as it was.
    QVERIFY(!f.pelk.isVisible());
    QCOMPARE(f.game.board().toString(), board);
}

void FarewellWindowTest::enterAndSpacePressExit_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("endCalls");

    QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier) << 1;
    // A real keypad Enter arrives with KeypadModifier, and it presses Exit like Return;
    // Ctrl+Return and a plain letter do not.
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << 1;
    QTest::newRow("Space") << int(Qt::Key_Space) << int(Qt::NoModifier) << 1;
    QTest::newRow("Ctrl+Return") << int(Qt::Key_Return) << int(Qt::ControlModifier) << 0;
    QTest::newRow("a letter") << int(Qt::Key_X) << int(Qt::NoModifier) << 0;
}

void FarewellWindowTest::enterAndSpacePressExit()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, endCalls);
    FarewellFixture f;
    // The key click is sent only once the window is active and Exit holds the focus, so a count of
    // 0 means the key was refused, not lost.
    QVERIFY(QTest::qWaitForWindowActive(f.frmexit));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f.cmdreturn()));
    QTest::keyClick(f.cmdreturn(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(f.endCalls, endCalls);
}

void FarewellWindowTest::closingByOtherMeansEndsTheProgram()
{
    FarewellFixture f;
    // close() returning true means the close was accepted, and the program's end is asked for
    // exactly once, as with Exit.
    QVERIFY(f.frmexit->close());
    QCOMPARE(f.endCalls, 1);
    QVERIFY(!f.frmexit->isVisible());
}

QTEST_MAIN(FarewellWindowTest)
#include "tst_farewellwindow.moc"
