// The runtime services on Qt: random numbers, the pause's event loop, the program folder, and
// the congratulation box as the desktop gets it.
#include "assets/catalogue.h"
#include "game/puzzlegame.h"
#include "platform/clockseededrandom.h"
#include "platform/programfolder.h"
#include "platform/qteventpump.h"
#include "platform/qtmessagebox.h"
#include "platform/steadyclock.h"
#include "tests/support/fakes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

using namespace kp;

class TestPlatform : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void randomNumbersStayBelowOne();
    void seededSequencesRepeat();
    void pauseServesEventsUntilItsEnd();
    void programFolderHoldsTheProgram();
    void messageBoxWithNoWindowInFront();
};

void TestPlatform::initTestCase()
{
    kp::assets::registerResources();
}

void TestPlatform::randomNumbersStayBelowOne()
{
    ClockSeededRandom random(99);
    std::array<int, 8> buckets{};
    for (int n = 0; n < 80000; ++n) {
        const float r = random.next();
        QVERIFY(r >= 0.0f && r < 1.0f);
        ++buckets[static_cast<int>(r * 8.0f)];
    }
    for (int count : buckets)
        QVERIFY2(count > 9400 && count < 10600, qPrintable(QString::number(count)));
}

void TestPlatform::seededSequencesRepeat()
{
    ClockSeededRandom a(5), b(5), c(6);
    bool differs = false;
    for (int n = 0; n < 20; ++n) {
        const float x = a.next();
        QCOMPARE(x, b.next());
        differs |= x != c.next();
    }
    QVERIFY(differs);
}

void TestPlatform::pauseServesEventsUntilItsEnd()
{
    test::FakeRandom random;
    SteadyClock clock;
    QtEventPump events;
    test::RecordingMessageBox messages;
    test::RecordingSounds sounds;
    PuzzleGame game(GameServices{random, clock, events, messages, sounds});

    // Queued before the pause: the click on Restart that the player makes while it waits.
    int servedAt = -1;
    const TimePoint start = clock.now();
    QTimer::singleShot(200, [&] {
        servedAt = int(std::chrono::duration_cast<std::chrono::milliseconds>(clock.now() - start).count());
        game.startgame();
    });
    game.pausealittle(1);
    const auto took = clock.now() - start;

    QVERIFY2(servedAt >= 150 && servedAt < 1000, qPrintable(QString::number(servedAt)));
    QVERIFY(game.playing());
    QVERIFY(took > std::chrono::seconds(1));
}

void TestPlatform::programFolderHoldsTheProgram()
{
    const QString folder = programFolder();
    QVERIFY(QFileInfo(folder).isAbsolute());
    QVERIFY(!folder.endsWith(u'/'));
    QVERIFY(QFileInfo::exists(folder + u'/' + QFileInfo(QCoreApplication::applicationFilePath()).fileName()));
}

void TestPlatform::messageBoxWithNoWindowInFront()
{
    // Looked at from inside its own loop, then closed by its OK.
    QIcon icon;
    Qt::WindowFlags flags;
    QTimer look;
    look.setInterval(20);
    connect(&look, &QTimer::timeout, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        icon = box->windowIcon();
        flags = box->windowFlags();
        box->button(QMessageBox::Ok)->click();
    });
    look.start();
    QtMessageBox().show(QStringLiteral("Title"), QStringLiteral("Prompt"));
    look.stop();

    // No owner hands its icon down: the box carries the program's own.
    QCOMPARE(icon.availableSizes(), assets::windowIcon().availableSizes());
    // Its size is fixed: a title bar with a close button and nothing to resize it with, on any
    // decoration (without CustomizeWindowHint, the window manager's choice).
    QCOMPARE(flags & Qt::WindowType_Mask, Qt::Dialog);
    for (Qt::WindowType hint : {Qt::CustomizeWindowHint, Qt::WindowTitleHint, Qt::WindowCloseButtonHint,
                                Qt::WindowStaysOnTopHint})
        QVERIFY2(flags.testFlag(hint), qPrintable(QString::number(hint, 16)));
    for (Qt::WindowType hint : {Qt::WindowMaximizeButtonHint, Qt::WindowMinimizeButtonHint})
        QVERIFY2(!flags.testFlag(hint), qPrintable(QString::number(hint, 16)));
}

QTEST_MAIN(TestPlatform)
#include "tst_platform.moc"
