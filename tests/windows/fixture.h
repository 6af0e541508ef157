// A puzzle window on a game whose outside world is fake, and a recorder for opened links.
#pragma once

#include "tests/support/fakes.h"

#include "assets/catalogue.h"
#include "game/puzzlegame.h"
#include "windows/farewellwindow.h"
#include "windows/imagecontrol.h"
#include "windows/puzzlewindow.h"

#include <QDesktopServices>
#include <QLabel>
#include <QList>
#include <QObject>
#include <QPushButton>
#include <QUrl>
#include <QtTest>

#include <memory>

namespace {
void registerPictures()
{
    kp::assets::registerResources();
}
} // namespace

// Every test program that shows the windows registers their pictures as its application
// starts, as the game does.
Q_COREAPP_STARTUP_FUNCTION(registerPictures)

namespace kp::test {

// The control of `window` with this object name and, for the board's cells, this "index".
template <typename T = QWidget>
T *control(const QWidget &window, const QString &name, int index = -1)
{
    for (T *child : window.findChildren<T *>(name, Qt::FindDirectChildrenOnly))
        if (index < 0 || child->property("index").toInt() == index)
            return child;
    return nullptr;
}

// The game behind the window: fake random source, clock, pump, message box and sounds. The
// end-the-program hook only counts, and notes how many win messages had shown by then.
struct WindowFixture {
    FakeRandom random{7};
    FakeClock clock;
    FakeEventPump events{clock};
    RecordingMessageBox messages;
    RecordingSounds sounds;
    PuzzleGame game{{random, clock, events, messages, sounds}};
    int endCalls = 0;
    qsizetype messagesAtEnd = -1;
    PuzzleWindow pelk{game, [this] {
                          ++endCalls;
                          messagesAtEnd = messages.titles.size();
                      }};

    WindowFixture() { pelk.Form_Load(); }

    // Shows the puzzle window and waits until it has drawn its first frame and then put on
    // its icon and the logo's hand cursor, as it does right after that frame.
    bool showFinished()
    {
        pelk.show();
        if (!QTest::qWaitForWindowExposed(&pelk))
            return false;
        return QTest::qWaitFor([this] { return !pelk.windowIcon().isNull(); });
    }

    // The puzzle window's controls, found by their object names.
    QPushButton *restart() const { return control<QPushButton>(pelk, QStringLiteral("CmdRestart")); }
    QPushButton *exitButton() const { return control<QPushButton>(pelk, QStringLiteral("CmdExit")); }
    QLabel *label() const { return control<QLabel>(pelk, QStringLiteral("Label1")); }
    ImageControl *logo() const { return control<ImageControl>(pelk, QStringLiteral("Image2")); }
    // What the window last told a screen reader, and whether it is showing it.
    QLabel *announcer() const { return control<QLabel>(pelk, QStringLiteral("announcer")); }
    ImageControl *cell(int k) const { return control<ImageControl>(pelk, QStringLiteral("ImgMain"), k); }
};

// The control that Tab moves the focus to from `from`: the next one in the chain that takes it.
inline QWidget *nextTabStop(QWidget *from)
{
    QWidget *next = from->nextInFocusChain();
    while (next != from && !(next->focusPolicy() & Qt::TabFocus))
        next = next->nextInFocusChain();
    return next;
}

// Receives the http links instead of a browser while it lives.
class LinkRecorder : public QObject {
    Q_OBJECT
public:
    LinkRecorder() { QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "open"); }
    ~LinkRecorder() override { QDesktopServices::unsetUrlHandler(QStringLiteral("http")); }

    QList<QUrl> urls;

public slots:
    void open(const QUrl &url) { urls << url; }
};

} // namespace kp::test
