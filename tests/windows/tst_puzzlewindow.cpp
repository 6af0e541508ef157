// The puzzle window offscreen: its looks, its links, and that it shows and forwards the game.
#include "fixture.h"

#include "assets/catalogue.h"
#include "game/board.h"
#include "platform/qteventpump.h"
#include "platform/qtmessagebox.h"
#include "platform/steadyclock.h"
#include "platform/weblinks.h"
#include "windows/frames.h"
#include "windows/imagecontrol.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QtTest>

using namespace kp;
using namespace kp::test;

namespace {

QString nameOf(const QWidget *w)
{
    const QVariant index = w->property("index");
    return index.isValid() ? w->objectName() + QString::number(index.toInt()) : w->objectName();
}

// The picture a cell shows for `c`, a character of Board::fromString.
QImage pictureFor(QChar c)
{
    return assets::picture(c == u'_' ? QStringLiteral("blank") : QStringLiteral("tile") + c).toImage();
}

// The cells that do not show what `layout` (as Board::fromString writes it) puts on them.
QString cellsNotShowing(const WindowFixture &f, QStringView layout)
{
    QString wrong;
    for (int c = 0; c < 9; ++c)
        if (f.cell(c)->pixmap().toImage() != pictureFor(layout[c]))
            wrong += QString::number(c);
    return wrong;
}

} // namespace

class PuzzleWindowTest : public QObject {
    Q_OBJECT

private slots:
    void window();
    void geometry_data();
    void geometry();
    void stacking();
    void fonts_data();
    void fonts();
    void colours();
    void focusAndButtons();
    void cursors_data();
    void cursors();
    void labelBeforeFirstShow();
    void afterFirstFrame_data();
    void afterFirstFrame();
    void cellsShowTheirPictures();
    void cellPictureUnscaledInsideBorder();
    void clicksOnCells_data();
    void clicksOnCells();
    void restartDeals();
    void keysPlayTheBoard_data();
    void keysPlayTheBoard();
    void enterAndSpacePressTheFocusedButton_data();
    void enterAndSpacePressTheFocusedButton();
    void halfAKeystrokeActsNowhere_data();
    void halfAKeystrokeActsNowhere();
    void closeRefused_data();
    void closeRefused();
    void exitShowsFarewell();
    void logoOpensClubSite();
    void logoTakesTheFocusByKeyboardOnly();
    void duringWinPause_boardIgnoresClicksAndKeys();
    void duringWinPause_restartDealsAtOnce();
    void duringWinPause_exitThenMessageIntoHiddenWindow();
    void duringWinPause_logoOpensPage();
    void duringWinPause_farewellExitEndsBeforeMessage();
    void realWinPauseAndMessageBox();
};

void PuzzleWindowTest::window()
{
    WindowFixture f;
    QCOMPARE(f.pelk.objectName(), QStringLiteral("pelk"));
    QCOMPARE(f.pelk.windowTitle(), QStringLiteral("  Kestrovani Puzzle ®"));
    QCOMPARE(f.pelk.size(), QSize(319, 195));
    QCOMPARE(f.pelk.minimumSize(), QSize(319, 195));
    QCOMPARE(f.pelk.maximumSize(), QSize(319, 195));
    const Qt::WindowFlags flags = f.pelk.windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowTitleHint));
    QVERIFY(flags.testFlag(Qt::WindowSystemMenuHint));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));  // else the window manager adds the rest
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(f.pelk.autoFillBackground());
    QCOMPARE(f.pelk.palette().color(QPalette::Window), QColor(255, 255, 255));

    // The icon is put on once the first frame is drawn, and it carries every size.
    QVERIFY(f.pelk.windowIcon().isNull());
    QVERIFY(f.showFinished());
    QCOMPARE(f.pelk.windowIcon().availableSizes(), assets::windowIcon().availableSizes());
    // Below the buttons, right of the board, the window is plain white.
    const QImage shot = f.pelk.grab().toImage();
    QCOMPARE(shot.size(), QSize(319, 195));
    QCOMPARE(shot.pixelColor(310, 190), QColor(255, 255, 255));
}

void PuzzleWindowTest::geometry_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("index");
    QTest::addColumn<QRect>("expected");

    QTest::newRow("CmdExit") << "CmdExit" << -1 << QRect(224, 160, 65, 25);
    QTest::newRow("CmdRestart") << "CmdRestart" << -1 << QRect(216, 128, 81, 25);
    QTest::newRow("Image2") << "Image2" << -1 << QRect(208, 0, 99, 99);
    const QPoint cells[9] = {{0, 0}, {64, 0}, {128, 0}, {0, 64}, {64, 64}, {128, 64}, {0, 128}, {64, 128}, {128, 128}};
    for (int k = 0; k < 9; ++k)
        QTest::addRow("ImgMain%d", k) << "ImgMain" << k << QRect(cells[k], QSize(67, 67));
}

void PuzzleWindowTest::geometry()
{
    QFETCH(QString, name);
    QFETCH(int, index);
    QFETCH(QRect, expected);
    WindowFixture f;
    QWidget *w = control(f.pelk, name, index);
    QVERIFY(w);
    QCOMPARE(w->geometry(), expected);
    QVERIFY(w->isVisibleTo(&f.pelk));
}

void PuzzleWindowTest::stacking()
{
    WindowFixture f;
    QStringList backToFront;
    for (QObject *child : f.pelk.children())
        if (auto *w = qobject_cast<QWidget *>(child))
            backToFront << nameOf(w);
    const QStringList expected{"ImgMain0", "ImgMain1", "ImgMain2", "ImgMain3", "ImgMain4", "ImgMain5",  "ImgMain6",
                               "ImgMain7",  "ImgMain8", "Image2",   "Label1",   "CmdRestart", "CmdExit", "announcer"};
    QCOMPARE(backToFront, expected);
    // Where cells overlap, the higher-numbered one is hit; the label lies over the logo.
    QCOMPARE(nameOf(f.pelk.childAt(65, 30)), QStringLiteral("ImgMain1"));
    QCOMPARE(nameOf(f.pelk.childAt(30, 65)), QStringLiteral("ImgMain3"));
    QCOMPARE(nameOf(f.pelk.childAt(130, 130)), QStringLiteral("ImgMain8"));
    QCOMPARE(nameOf(f.pelk.childAt(240, 97)), QStringLiteral("Label1"));
}

void PuzzleWindowTest::fonts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<qreal>("points");
    QTest::addColumn<bool>("bold");

    QTest::newRow("Label1") << "Label1" << 14.25 << true;
    QTest::newRow("CmdRestart") << "CmdRestart" << 9.75 << false;
    QTest::newRow("CmdExit") << "CmdExit" << 9.75 << false;
}

void PuzzleWindowTest::fonts()
{
    QFETCH(QString, name);
    QFETCH(qreal, points);
    QFETCH(bool, bold);
    WindowFixture f;
    QWidget *w = control(f.pelk, name);
    QVERIFY(w);
    QCOMPARE(w->font().family(), QStringLiteral("Arial"));
    QCOMPARE(w->font().pointSizeF(), points);
    QCOMPARE(w->font().bold(), bold);
    QVERIFY(!w->font().underline());
    // Whatever face stands in for Arial must carry the Greek letters.
    const QString face = QFontInfo(w->font()).family();
    QVERIFY2(QFontDatabase::writingSystems(face).contains(QFontDatabase::Greek), qPrintable(face));
}

void PuzzleWindowTest::colours()
{
    WindowFixture f;
    QCOMPARE(f.label()->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    QVERIFY(!f.label()->autoFillBackground());
    QCOMPARE(f.label()->alignment(), Qt::AlignCenter);
    // The buttons' faces are painted flat in light grey.
    for (QPushButton *b : {f.restart(), f.exitButton()}) {
        const QImage face = b->grab().toImage();
        QCOMPARE(face.pixelColor(4, 4), QColor(224, 224, 224));
        QCOMPARE(face.pixelColor(face.width() - 5, face.height() - 5), QColor(224, 224, 224));
    }
}

void PuzzleWindowTest::focusAndButtons()
{
    WindowFixture f;
    QCOMPARE(f.restart()->text(), QStringLiteral("Restart"));
    QCOMPARE(f.exitButton()->text(), QStringLiteral("Exit"));
    QList<QWidget *> takesFocus;
    for (QWidget *w : f.pelk.findChildren<QWidget *>())
        if (w->focusPolicy() & Qt::TabFocus)
            takesFocus << w;
    // Restart, then Exit, then the logo, a link the keyboard reaches too; the focus starts on
    // Restart.
    QCOMPARE(takesFocus, (QList<QWidget *>{f.logo(), f.restart(), f.exitButton()}));
    QCOMPARE(f.label()->focusPolicy(), Qt::NoFocus);
    QCOMPARE(nextTabStop(f.restart()), static_cast<QWidget *>(f.exitButton()));
    QCOMPARE(nextTabStop(f.exitButton()), static_cast<QWidget *>(f.logo()));
    QCOMPARE(nextTabStop(f.logo()), static_cast<QWidget *>(f.restart()));
    QCOMPARE(f.pelk.focusWidget(), static_cast<QWidget *>(f.restart()));
    for (QPushButton *b : {f.restart(), f.exitButton()}) {
        QVERIFY(!b->isDefault());
        QVERIFY(!b->autoDefault());
    }
}

void PuzzleWindowTest::cursors_data()
{
    QTest::addColumn<QPoint>("where");
    QTest::addColumn<bool>("hand");

    QTest::newRow("logo") << QPoint(257, 40) << true;
    QTest::newRow("logo corner") << QPoint(208, 0) << true;
    QTest::newRow("cell 0") << QPoint(30, 30) << false;
    QTest::newRow("cell 8") << QPoint(160, 160) << false;
    QTest::newRow("label") << QPoint(250, 105) << false;
    QTest::newRow("Restart") << QPoint(256, 140) << false;
    QTest::newRow("Exit") << QPoint(256, 172) << false;
    QTest::newRow("window") << QPoint(310, 190) << false;
    QTest::newRow("left of logo") << QPoint(200, 50) << false;
}

void PuzzleWindowTest::cursors()
{
    QFETCH(QPoint, where);
    QFETCH(bool, hand);
    WindowFixture f;
    QVERIFY(f.showFinished());
    QWidget *under = f.pelk.childAt(where);
    const QCursor cursor = (under ? under : &f.pelk)->cursor();
    if (hand) {
        QVERIFY(under);
        QCOMPARE(cursor.shape(), Qt::BitmapCursor);
        QCOMPARE(cursor.hotSpot(), assets::handCursor().hotSpot());
        QCOMPARE(under->toolTip(), QStringLiteral("Visit the official web site"));
    } else {
        QCOMPARE(cursor.shape(), Qt::ArrowCursor);
    }
}

void PuzzleWindowTest::afterFirstFrame_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("shown") << QStringLiteral("shown");
    QTest::newRow("never shown: a second later") << QStringLiteral("hidden");
    QTest::newRow("destroyed first: never") << QStringLiteral("destroyed");
}

void PuzzleWindowTest::afterFirstFrame()
{
    QFETCH(QString, window);
    auto widget = std::make_unique<QWidget>();
    int runs = 0;
    // Notes the runs so far once the events queued behind the first frame are handled.
    // Installed before the watch that afterFirstFrame puts on the window, this filter sees the
    // frame after the watch, so its note is queued after the watch's own reaction.
    struct BehindFirstFrame final : QObject {
        const int *runs = nullptr;
        int seen = -1;
        bool queued = false;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint && !std::exchange(queued, true))
                QMetaObject::invokeMethod(this, [this] { seen = *runs; }, Qt::QueuedConnection);
            return false;
        }
    } behindFirstFrame;
    behindFirstFrame.runs = &runs;
    widget->installEventFilter(&behindFirstFrame);

    QElapsedTimer sinceCall;
    sinceCall.start();
    kp::afterFirstFrame(*widget, [&runs] { ++runs; });
    // A timer set after the call's one-second fallback fires after it, however late the
    // machine runs both: once it has fired, the fallback's time has come and gone.
    QObject pastFallback;
    bool fallbackPassed = false;
    QTimer::singleShot(1300, &pastFallback, [&fallbackPassed] { fallbackPassed = true; });
    QCOMPARE(runs, 0);
    if (window == u"shown") {
        widget->show();
        QVERIFY(QTest::qWaitForWindowExposed(widget.get()));
        QTRY_VERIFY2_WITH_TIMEOUT(behindFirstFrame.seen >= 0, "the window drew no frame within 20 s", 20000);
        QVERIFY2(behindFirstFrame.seen == 1, "not run as soon as the first frame was drawn");
    } else if (window == u"hidden") {
        QTRY_VERIFY2_WITH_TIMEOUT(runs == 1, "not run within 20 s of the call, with no frame drawn", 20000);
        QVERIFY2(sinceCall.elapsed() >= 900,
                 qPrintable(QStringLiteral("run %1 ms after the call, before its second was up").arg(sinceCall.elapsed())));
    } else {
        widget.reset();
    }
    // Once at most, whatever comes later: more frames, the second gone by.
    if (widget)
        widget->update();
    QTRY_VERIFY2_WITH_TIMEOUT(fallbackPassed, "a timer of 1.3 s did not fire within 20 s", 20000);
    QCOMPARE(runs, window == u"destroyed" ? 0 : 1);
}

void PuzzleWindowTest::labelBeforeFirstShow()
{
    WindowFixture f;
    // Form_Load has dealt: the label never shows the bare "Moves".
    QCOMPARE(f.label()->text(), QStringLiteral("Moves 0"));
    QCOMPARE(f.label()->size(), f.label()->sizeHint());

    // It follows its text around the middle of its place (x 224 to 286), on the same line,
    // and the longest count fits between the board (x < 195) and the right edge.
    for (const QString &text : {QStringLiteral("Moves 0"), QStringLiteral("Moves 1234"), QStringLiteral("Moves 32767")}) {
        f.pelk.showMoveLabel(text);
        const QRect r = f.label()->geometry();
        QCOMPARE(r.size(), f.label()->sizeHint());
        QVERIFY(r.width() >= QFontMetrics(f.label()->font()).horizontalAdvance(text));
        QCOMPARE(r.top(), 96);
        QVERIFY2(qAbs(r.center().x() - 255) <= 1, qPrintable(text));
        QVERIFY2(r.left() >= 195 && r.right() < 319, qPrintable(text));
    }
}

void PuzzleWindowTest::cellsShowTheirPictures()
{
    WindowFixture f;
    QCOMPARE(f.logo()->pixmap().toImage(), assets::picture(u"logo").toImage());
    const QString layout = f.game.board().toString();
    QCOMPARE(layout.size(), 9);
    QVERIFY2(cellsNotShowing(f, layout).isEmpty(), qPrintable(cellsNotShowing(f, layout)));
    // The solved board shows the ninth piece where the blank stood.
    f.game.setBoard(Board::fromString(u"012345678"));
    QCOMPARE(f.cell(8)->pixmap().toImage(), assets::picture(u"tile8").toImage());
}

void PuzzleWindowTest::cellPictureUnscaledInsideBorder()
{
    WindowFixture f;
    f.game.setBoard(Board::fromString(u"30412576_"));
    const QImage cell = f.cell(0)->grab().toImage();
    const QImage tile = assets::picture(u"tile3").toImage();
    QCOMPARE(cell.size(), QSize(67, 67));
    QCOMPARE(cell.pixelColor(0, 0), QColor(Qt::black));
    QCOMPARE(cell.pixelColor(66, 66), QColor(Qt::black));
    QCOMPARE(cell.pixelColor(66, 30), QColor(Qt::black));
    for (const QPoint p : {QPoint(0, 0), QPoint(10, 50), QPoint(40, 7), QPoint(64, 64)})
        QCOMPARE(cell.pixelColor(p + QPoint(1, 1)), tile.pixelColor(p));
}

void PuzzleWindowTest::clicksOnCells_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("click");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("label");

    QTest::newRow("left into blank") << "1234567_0" << 6 << "123456_70" << "Moves 1";
    QTest::newRow("down into blank") << "12_345670" << 5 << "12534_670" << "Moves 1";
    QTest::newRow("row end to next row") << "12_345670" << 3 << "123_45670" << "Moves 1";
    QTest::newRow("not beside the blank") << "1234567_0" << 0 << "1234567_0" << "Moves 0";
    QTest::newRow("the blank itself") << "1234567_0" << 7 << "1234567_0" << "Moves 0";
}

void PuzzleWindowTest::clicksOnCells()
{
    QFETCH(QString, before);
    QFETCH(int, click);
    QFETCH(QString, after);
    QFETCH(QString, label);
    WindowFixture f;
    f.game.setBoard(Board::fromString(before));
    QTest::mouseClick(f.cell(click), Qt::LeftButton);
    QCOMPARE(f.game.board().toString(), after);
    QCOMPARE(f.label()->text(), label);
    QVERIFY2(cellsNotShowing(f, after).isEmpty(), qPrintable(cellsNotShowing(f, after)));
    // Only the left button clicks.
    f.game.setBoard(Board::fromString(before));
    QTest::mouseClick(f.cell(click), Qt::RightButton);
    QCOMPARE(f.game.board().toString(), before);
}

void PuzzleWindowTest::restartDeals()
{
    WindowFixture f;
    f.game.setBoard(Board::fromString(u"1234567_0"));
    QTest::mouseClick(f.cell(6), Qt::LeftButton);
    QCOMPARE(f.label()->text(), QStringLiteral("Moves 1"));
    QCOMPARE(f.announcer()->text(), QStringLiteral("Piece 8 to bottom centre, 1 move"));
    const int welcomes = f.sounds.count(QStringLiteral("welcome"));
    QTest::mouseClick(f.restart(), Qt::LeftButton);
    QCOMPARE(f.label()->text(), QStringLiteral("Moves 0"));
    QCOMPARE(f.announcer()->text(), QStringLiteral("New game dealt"));
    QCOMPARE(f.game.board().blankCell(), 8);
    QCOMPARE(f.cell(8)->pixmap().toImage(), assets::picture(u"blank").toImage());
    QCOMPARE(f.sounds.count(QStringLiteral("welcome")), welcomes + 1);
}

void PuzzleWindowTest::closeRefused_data()
{
    QTest::addColumn<bool>("viaClose");
    QTest::newRow("close(), as the title bar and the farewell Exit ask") << true;
    QTest::newRow("close event, as Alt+F4 and the system menu send") << false;
}

void PuzzleWindowTest::closeRefused()
{
    QFETCH(bool, viaClose);
    WindowFixture f;
    f.game.setBoard(Board::fromString(u"1234567_0"));
    QTest::mouseClick(f.cell(6), Qt::LeftButton);
    f.pelk.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.pelk));
    if (viaClose) {
        QVERIFY(!f.pelk.close());
    } else {
        QCloseEvent event;
        QApplication::sendEvent(&f.pelk, &event);
        QVERIFY(!event.isAccepted());
    }
    QVERIFY(f.pelk.isVisible());
    QCOMPARE(f.game.board().toString(), QStringLiteral("123456_70"));
    QCOMPARE(f.label()->text(), QStringLiteral("Moves 1"));
    QVERIFY(f.game.playing());
    QCOMPARE(f.endCalls, 0);
}

void PuzzleWindowTest::exitShowsFarewell()
{
    WindowFixture f;
    f.pelk.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.pelk));
    const QString board = f.game.board().toString();
    QVERIFY(!f.pelk.farewell());
    QTest::mouseClick(f.exitButton(), Qt::LeftButton);
    FarewellWindow *farewell = f.pelk.farewell();
    QVERIFY(farewell);
    QVERIFY(!f.pelk.isVisible());
    QVERIFY(farewell->isVisible());
    QVERIFY(!farewell->parentWidget());
    QVERIFY(!farewell->isModal());
    const QPoint screenCentre = farewell->screen()->availableGeometry().center();
    QVERIFY2((farewell->geometry().center() - screenCentre).manhattanLength() <= 2,
             qPrintable(QStringLiteral("%1,%2 vs %3,%4").arg(farewell->geometry().center().x()).arg(farewell->geometry().center().y()).arg(screenCentre.x()).arg(screenCentre.y())));
    // The puzzle window keeps its game; a second Exit shows the same farewell window.
    QCOMPARE(f.game.board().toString(), board);
    f.exitButton()->click();
    QCOMPARE(f.pelk.farewell(), farewell);
    QCOMPARE(f.endCalls, 0);
}

void PuzzleWindowTest::logoTakesTheFocusByKeyboardOnly()
{
    WindowFixture f;
    LinkRecorder links;
    f.pelk.show();
    QVERIFY(QTest::qWaitForWindowActive(&f.pelk));
    // A click opens the page and leaves the focus where it was: no focus mark stays around the
    // logo for the rest of the session.
    QTest::mouseClick(f.logo(), Qt::LeftButton);
    QCOMPARE(links.urls.size(), 1);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f.restart()));
    // Tab reaches it, after Restart and Exit.
    for (QWidget *next : {static_cast<QWidget *>(f.exitButton()), static_cast<QWidget *>(f.logo())}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }
}

void PuzzleWindowTest::logoOpensClubSite()
{
    WindowFixture f;
    LinkRecorder links;
    const QString board = f.game.board().toString();
    const QStringList sounds = f.sounds.played;
    QTest::mouseClick(f.logo(), Qt::LeftButton);
    QTest::mouseClick(f.logo(), Qt::LeftButton);
    QCOMPARE(links.urls, QList<QUrl>({QUrl(kClubSiteAddress), QUrl(kClubSiteAddress)}));
    // From the keyboard: Enter, the keypad's Enter and Space open it once each while the logo
    // has the focus; a held key opens it once, and a combination not at all.
    f.pelk.show();
    QVERIFY(QTest::qWaitForWindowActive(&f.pelk));
    f.logo()->setFocus();
    QTest::keyClick(f.logo(), Qt::Key_Return);
    QTest::keyClick(f.logo(), Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(f.logo(), Qt::Key_Space);
    QTest::keyPress(f.logo(), Qt::Key_Return);
    QKeyEvent held(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(f.logo(), &held);
    QTest::keyRelease(f.logo(), Qt::Key_Return);
    QTest::keyClick(f.logo(), Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(links.urls.size(), 6);
    QCOMPARE(links.urls.last(), QUrl(kClubSiteAddress));
    QCOMPARE(links.urls.first().scheme(), QStringLiteral("http"));
    QVERIFY(links.urls.first().host().endsWith(QStringLiteral(".example")));
    QCOMPARE(f.game.board().toString(), board);
    QCOMPARE(f.label()->text(), QStringLiteral("Moves 0"));
    QCOMPARE(f.sounds.played, sounds);
}

void PuzzleWindowTest::keysPlayTheBoard_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("spoken");  // what a screen reader hears; empty: nothing

    const int none = Qt::NoModifier;
    const int keypad = Qt::KeypadModifier;
    // Keys 1 to 9 click the cell of their number in reading order, row-end moves included.
    QTest::newRow("7 clicks cell 6") << "1234567_0" << int(Qt::Key_7) << none << "123456_70" << "Piece 8 to bottom centre, 1 move";
    QTest::newRow("keypad 9 clicks cell 8") << "1234567_0" << int(Qt::Key_9) << keypad << "12345670_" << "Piece 1 to bottom centre, 1 move";
    QTest::newRow("4 clicks cell 3, row end") << "12_345670" << int(Qt::Key_4) << none << "123_45670" << "Piece 4 to top right, 1 move";
    QTest::newRow("1: not beside the blank") << "1234567_0" << int(Qt::Key_1) << none << "1234567_0" << "Piece 2 is not beside the blank";
    QTest::newRow("8: the blank itself") << "1234567_0" << int(Qt::Key_8) << none << "1234567_0" << "That is the blank";
    // An arrow slides the piece on the opposite side of the blank in the arrow's direction.
    QTest::newRow("Right: the piece left of it") << "0123_4567" << int(Qt::Key_Right) << none << "012_34567" << "Piece 4 to centre, 1 move";
    QTest::newRow("Left: the piece right of it") << "0123_4567" << int(Qt::Key_Left) << none << "01234_567" << "Piece 5 to centre, 1 move";
    QTest::newRow("Down: the piece above it") << "0123_4567" << int(Qt::Key_Down) << none << "0_2314567" << "Piece 2 to centre, 1 move";
    QTest::newRow("Up: the piece below it") << "0123_4567" << int(Qt::Key_Up) << none << "0123645_7" << "Piece 7 to centre, 1 move";
    QTest::newRow("keypad Up") << "0123_4567" << int(Qt::Key_Up) << keypad << "0123645_7" << "Piece 7 to centre, 1 move";
    QTest::newRow("Left: no piece right of it") << "12345670_" << int(Qt::Key_Left) << none << "12345670_" << "No piece on that side";
    QTest::newRow("Up: no piece below it") << "12345670_" << int(Qt::Key_Up) << none << "12345670_" << "No piece on that side";
    // The row-end neighbours are a click's moves, not an arrow's.
    QTest::newRow("Right: not from the row above") << "012_34567" << int(Qt::Key_Right) << none << "012_34567" << "No piece on that side";
    QTest::newRow("Left: not from the row below") << "01234_567" << int(Qt::Key_Left) << none << "01234_567" << "No piece on that side";
    // One key reads the whole board, pieces counted from 1 as the keys are, and the count.
    QTest::newRow("B reads the board") << "30412576_" << int(Qt::Key_B) << none << "30412576_"
                                       << "Top row: 4, 1, 5. Middle row: 2, 3, 6. Bottom row: 8, 7, blank. 0 moves.";
    // Combinations are not the board's.
    QTest::newRow("Ctrl+7") << "1234567_0" << int(Qt::Key_7) << int(Qt::ControlModifier) << "1234567_0" << "";
    QTest::newRow("Alt+Right") << "0123_4567" << int(Qt::Key_Right) << int(Qt::AltModifier) << "0123_4567" << "";
}

// Every key works the same whichever control has the focus (or none), and the board's keys leave
// the focus where it was: a push button would otherwise take an arrow to move the focus.
void PuzzleWindowTest::keysPlayTheBoard()
{
    QFETCH(QString, before);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, after);
    QFETCH(QString, spoken);
    const bool moves = before != after;
    for (const QString &focus :
         {QStringLiteral("CmdRestart"), QStringLiteral("CmdExit"), QStringLiteral("Image2"), QString()}) {
        WindowFixture f;
        f.pelk.show();
        QVERIFY(QTest::qWaitForWindowActive(&f.pelk));
        QWidget *target = &f.pelk;
        if (focus.isEmpty()) {
            if (QWidget *focused = QApplication::focusWidget())
                focused->clearFocus();
        } else {
            target = control(f.pelk, focus);
            target->setFocus();
        }
        QCOMPARE(QApplication::focusWidget(), focus.isEmpty() ? nullptr : target);
        f.game.setBoard(Board::fromString(before));
        const QStringList sounds = f.sounds.played;
        f.announcer()->clear();

        QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

        const QString where = focus.isEmpty() ? QStringLiteral("no focus") : focus;
        QVERIFY2(f.game.board().toString() == after, qPrintable(where + QStringLiteral(": ") + f.game.board().toString()));
        QCOMPARE(f.label()->text(), moves ? QStringLiteral("Moves 1") : QStringLiteral("Moves 0"));
        QCOMPARE(f.sounds.played, moves ? sounds + QStringList{QStringLiteral("click")} : sounds);
        QVERIFY2(cellsNotShowing(f, after).isEmpty(), qPrintable(cellsNotShowing(f, after)));
        QCOMPARE(f.announcer()->text(), spoken);
        // A combination is left to Qt, which may move the focus with it.
        if ((modifiers & ~Qt::KeypadModifier) == 0)
            QVERIFY2(QApplication::focusWidget() == (focus.isEmpty() ? nullptr : target), qPrintable(where));
        QVERIFY(f.pelk.isVisible());
    }
}

void PuzzleWindowTest::enterAndSpacePressTheFocusedButton_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");

    for (const char *button : {"CmdRestart", "CmdExit"}) {
        QTest::addRow("%s Return", button) << button << int(Qt::Key_Return) << int(Qt::NoModifier);
        QTest::addRow("%s keypad Enter", button) << button << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
        QTest::addRow("%s Space", button) << button << int(Qt::Key_Space) << int(Qt::NoModifier);
    }
}

void PuzzleWindowTest::enterAndSpacePressTheFocusedButton()
{
    QFETCH(QString, button);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    WindowFixture f;
    f.pelk.show();
    QVERIFY(QTest::qWaitForWindowActive(&f.pelk));
    f.game.setBoard(Board::fromString(u"1234567_0"));
    QTest::mouseClick(f.cell(6), Qt::LeftButton);
    const int welcomes = f.sounds.count(QStringLiteral("welcome"));
    QWidget *target = control(f.pelk, button);
    target->setFocus();

    QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

    if (button == u"CmdRestart") {
        QCOMPARE(f.label()->text(), QStringLiteral("Moves 0"));
        QCOMPARE(f.sounds.count(QStringLiteral("welcome")), welcomes + 1);
        QVERIFY(!f.pelk.farewell());
    } else {
        QVERIFY(f.pelk.farewell() && f.pelk.farewell()->isVisible());
        QVERIFY(!f.pelk.isVisible());
        QCOMPARE(f.sounds.count(QStringLiteral("welcome")), welcomes);
    }
}

void PuzzleWindowTest::halfAKeystrokeActsNowhere_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("strokes");  // P press, R release, F the focus moves away, then back
    QTest::addColumn<bool>("acts");

    for (const char *control : {"CmdRestart", "CmdExit", "Image2"}) {
        for (const int key : {int(Qt::Key_Return), int(Qt::Key_Space)}) {
            const char *name = key == Qt::Key_Return ? "Return" : "Space";
            QTest::addRow("%s %s: press and release", control, name) << control << key << "PR" << true;
            // A press alone: the one Qt hands on to the window in front once the window it
            // was sent to has gone.
            QTest::addRow("%s %s: press alone", control, name) << control << key << "P" << false;
            // A release alone: the message box closed on the press, the release comes here.
            QTest::addRow("%s %s: release alone", control, name) << control << key << "R" << false;
            QTest::addRow("%s %s: focus lost between", control, name) << control << key << "PFR" << false;
        }
    }
}

// A key clicks a control only when both its press and its release reach that control: no key
// meant for one window acts in another.
void PuzzleWindowTest::halfAKeystrokeActsNowhere()
{
    QFETCH(QString, name);
    QFETCH(int, key);
    QFETCH(QString, strokes);
    QFETCH(bool, acts);
    WindowFixture f;
    LinkRecorder links;
    f.pelk.show();
    QVERIFY(QTest::qWaitForWindowActive(&f.pelk));
    QWidget *target = control(f.pelk, name);
    target->setFocus();
    const int welcomes = f.sounds.count(QStringLiteral("welcome"));

    for (const QChar stroke : strokes) {
        if (stroke == u'P')
            QTest::keyPress(target, Qt::Key(key));
        else if (stroke == u'R')
            QTest::keyRelease(target, Qt::Key(key));
        else {
            f.label()->setFocusPolicy(Qt::StrongFocus);  // somewhere else to be
            f.label()->setFocus();
            target->setFocus();
        }
    }

    const bool dealt = f.sounds.count(QStringLiteral("welcome")) > welcomes;
    const bool left = f.pelk.farewell() != nullptr;
    const bool opened = !links.urls.isEmpty();
    QCOMPARE(dealt, acts && name == u"CmdRestart");
    QCOMPARE(left, acts && name == u"CmdExit");
    QCOMPARE(opened, acts && name == u"Image2");
}

// In each case below the last piece falls into place, and the player acts during the pause:
// the fake pump runs the scripted events while the game waits.

void PuzzleWindowTest::duringWinPause_boardIgnoresClicksAndKeys()
{
    WindowFixture f;
    f.game.setBoard(Board::fromString(u"0123456_7"));
    QString boardDuringPause;
    QStringList heard;
    f.events.events.push_back([&] {
        // Cell 7 borders cell 8, whose tag is "8" while the whole emblem shows: only the lock
        // keeps the click, the key 8 and the arrow from moving its piece.
        QTest::mouseClick(f.cell(7), Qt::LeftButton);
        heard << f.announcer()->text();
        QTest::keyClick(&f.pelk, Qt::Key_8);
        heard << f.announcer()->text();
        QTest::keyClick(&f.pelk, Qt::Key_Right);
        heard << f.announcer()->text();
        boardDuringPause = f.game.board().toString();
    });
    QTest::mouseClick(f.cell(8), Qt::LeftButton);
    QCOMPARE(boardDuringPause, QStringLiteral("012345678"));
    // Each is answered, so a player who can't see the whole emblem knows why nothing moved.
    QCOMPARE(heard, QStringList(3, QStringLiteral("Wait for the next game")));
    QCOMPARE(f.announcer()->text(), QStringLiteral("New game dealt"));
    QCOMPARE(f.messages.titles, QStringList{QStringLiteral("Σε 1 κινησεις !")});
    QCOMPARE(f.label()->text(), QStringLiteral("Moves 0"));
    QCOMPARE(f.cell(8)->pixmap().toImage(), assets::picture(u"blank").toImage());
}

void PuzzleWindowTest::duringWinPause_restartDealsAtOnce()
{
    WindowFixture f;
    f.game.setBoard(Board::fromString(u"0123456_7"));
    QString labelAfterRestart;
    int blankAfterRestart = -1;
    f.events.events.push_back([&] {
        QTest::mouseClick(f.restart(), Qt::LeftButton);
        labelAfterRestart = f.label()->text();
        blankAfterRestart = f.game.board().blankCell();
    });
    const int welcomes = f.sounds.count(QStringLiteral("welcome"));
    QTest::mouseClick(f.cell(8), Qt::LeftButton);
    QCOMPARE(labelAfterRestart, QStringLiteral("Moves 0"));
    QCOMPARE(blankAfterRestart, 8);
    // The message still follows, naming the count the Restart reset, and another deal.
    QCOMPARE(f.messages.titles, QStringList{QStringLiteral("Σε 0 κινησεις !")});
    QCOMPARE(f.sounds.count(QStringLiteral("welcome")), welcomes + 2);
}

void PuzzleWindowTest::duringWinPause_exitThenMessageIntoHiddenWindow()
{
    WindowFixture f;
    f.pelk.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.pelk));
    f.game.setBoard(Board::fromString(u"0123456_7"));
    f.events.events.push_back([&] { QTest::mouseClick(f.exitButton(), Qt::LeftButton); });
    bool puzzleVisibleAtMessage = true;
    bool farewellVisibleAtMessage = false;
    f.messages.onShow = [&] {
        puzzleVisibleAtMessage = f.pelk.isVisible();
        farewellVisibleAtMessage = f.pelk.farewell() && f.pelk.farewell()->isVisible();
    };
    QTest::mouseClick(f.cell(8), Qt::LeftButton);
    QCOMPARE(f.messages.titles.size(), 1);
    QVERIFY(!puzzleVisibleAtMessage);
    QVERIFY(farewellVisibleAtMessage);
    // A new game has been dealt into the hidden window.
    QVERIFY(!f.pelk.isVisible());
    QVERIFY(f.game.playing());
    QCOMPARE(f.label()->text(), QStringLiteral("Moves 0"));
    QCOMPARE(f.cell(8)->pixmap().toImage(), assets::picture(u"blank").toImage());
    QCOMPARE(f.endCalls, 0);
}

void PuzzleWindowTest::duringWinPause_logoOpensPage()
{
    WindowFixture f;
    LinkRecorder links;
    f.game.setBoard(Board::fromString(u"0123456_7"));
    qsizetype messagesAtClick = -1;
    f.events.events.push_back([&] {
        QTest::mouseClick(f.logo(), Qt::LeftButton);
        messagesAtClick = f.messages.titles.size();
    });
    QTest::mouseClick(f.cell(8), Qt::LeftButton);
    QCOMPARE(links.urls, QList<QUrl>{QUrl(kClubSiteAddress)});
    QCOMPARE(messagesAtClick, 0);
    QCOMPARE(f.messages.titles, QStringList{QStringLiteral("Σε 1 κινησεις !")});
}

void PuzzleWindowTest::duringWinPause_farewellExitEndsBeforeMessage()
{
    WindowFixture f;
    f.game.setBoard(Board::fromString(u"0123456_7"));
    f.events.events.push_back([&] { QTest::mouseClick(f.exitButton(), Qt::LeftButton); });
    f.events.events.push_back([&] { QTest::mouseClick(control<QPushButton>(*f.pelk.farewell(), QStringLiteral("cmdreturn")), Qt::LeftButton); });
    QTest::mouseClick(f.cell(8), Qt::LeftButton);
    QCOMPARE(f.endCalls, 1);
    QCOMPARE(f.messagesAtEnd, 0);
}

// The real pump, clock and message box: the pause serves a Restart click, then the modal box
// comes up over the hidden-or-not window and is closed from a timer.
void PuzzleWindowTest::realWinPauseAndMessageBox()
{
    FakeRandom random{3};
    SteadyClock clock;
    QtEventPump events;
    QtMessageBox messages;
    RecordingSounds sounds;
    PuzzleGame game{{random, clock, events, messages, sounds}};
    PuzzleWindow pelk{game, [] { QFAIL("the program must not end"); }};
    pelk.Form_Load();
    pelk.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pelk));
    game.setBoard(Board::fromString(u"0123456_7"));

    QString labelAfterRestart;
    QTimer::singleShot(300, &pelk, [&] {
        QTest::mouseClick(control(pelk, QStringLiteral("CmdRestart")), Qt::LeftButton);
        labelAfterRestart = control<QLabel>(pelk, QStringLiteral("Label1"))->text();
    });
    QString boxTitle, boxText;
    bool boxPlain = false;  // one OK button, no icon anywhere, modal and on top
    QTimer closer;
    closer.setInterval(50);
    connect(&closer, &QTimer::timeout, &pelk, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || box->objectName() != u"winMessage")
            return;
        boxTitle = box->windowTitle();
        boxText = box->text();
        boxPlain = box->icon() == QMessageBox::NoIcon && box->buttons().size() == 1
                   && box->button(QMessageBox::Ok) && box->button(QMessageBox::Ok)->icon().isNull()
                   && box->windowModality() == Qt::ApplicationModal
                   && box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        box->button(QMessageBox::Ok)->click();
    });
    closer.start();
    QTest::mouseClick(control(pelk, QStringLiteral("ImgMain"), 8), Qt::LeftButton);
    closer.stop();

    QCOMPARE(labelAfterRestart, QStringLiteral("Moves 0"));
    QCOMPARE(boxTitle, QStringLiteral("Σε 0 κινησεις !"));
    QCOMPARE(boxText, QStringLiteral("Εισαι ενας πραγματικος φιλαθλος του Κεστροβανη"));
    QVERIFY(boxPlain);
    QVERIFY(game.playing());
    QCOMPARE(sounds.count(QStringLiteral("welcome")), 3);  // load, Restart, after the message
}

QTEST_MAIN(PuzzleWindowTest)
#include "tst_puzzlewindow.moc"
