// The cursor under a tool tip: the tip window carries the cursor of the widget it describes.
#include "fixture.h"
#include "windows/tooltipcursor.h"

#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QToolTip>
#include <QtTest>

using namespace kp;
using namespace kp::test;

namespace {

// The tool tip window that shows now, or nothing.
QWidget *shownTip()
{
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (window->windowType() == Qt::ToolTip && window->isVisible())
            return window;
    }
    return nullptr;
}

// What the window system does when the pointer rests on `widget`.
void restOn(QWidget &widget)
{
    const QPoint centre = widget.rect().center();
    QHelpEvent help(QEvent::ToolTip, centre, widget.mapToGlobal(centre));
    QApplication::sendEvent(&widget, &help);
}

} // namespace

class ToolTipCursorTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void tipTakesTheCursorOfItsWidget_data();
    void tipTakesTheCursorOfItsWidget();
};

void ToolTipCursorTest::initTestCase()
{
    ToolTipCursor::install(*qobject_cast<QApplication *>(QCoreApplication::instance()));
}

void ToolTipCursorTest::cleanup()
{
    QToolTip::hideText();
    QTRY_VERIFY(!shownTip());
}

void ToolTipCursorTest::tipTakesTheCursorOfItsWidget_data()
{
    // The widgets the pointer rests on, one after the other, while the tip stays up: the
    // first shows a new tip, the later ones reuse it.
    QTest::addColumn<QStringList>("restsOn");
    QTest::newRow("the logo") << QStringList{"Image2"};
    QTest::newRow("the logo after a plain label") << QStringList{"plain", "Image2"};
    QTest::newRow("a plain label after the logo") << QStringList{"Image2", "plain"};
}

void ToolTipCursorTest::tipTakesTheCursorOfItsWidget()
{
    QFETCH(QStringList, restsOn);
    WindowFixture f;
    QVERIFY(f.showFinished());
    QLabel plain(QStringLiteral("no cursor of its own"));
    plain.setObjectName(QStringLiteral("plain"));
    plain.setToolTip(QStringLiteral("a plain tip"));
    plain.show();
    QVERIFY(QTest::qWaitForWindowExposed(&plain));

    auto *logo = f.pelk.findChild<QWidget *>(QStringLiteral("Image2"));
    QVERIFY(logo);
    QCOMPARE(logo->cursor().shape(), Qt::BitmapCursor);  // the hand, which the tip must keep
    QWidget *last = nullptr;
    for (const QString &name : restsOn) {
        last = name == u"plain" ? static_cast<QWidget *>(&plain) : logo;
        restOn(*last);
        QTRY_VERIFY(shownTip());
        QCOMPARE(QToolTip::text(), last->toolTip());
    }
    QCOMPARE(shownTip()->cursor(), last->cursor());
    QCOMPARE(shownTip()->cursor().shape(), last == logo ? Qt::BitmapCursor : Qt::ArrowCursor);
}

QTEST_MAIN(ToolTipCursorTest)
#include "tst_tooltipcursor.moc"
