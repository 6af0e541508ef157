// A puzzle window on a game whose outside world is fake, and a recorder for opened links.
#pragma once

#include "tests/support/fakes.h"

#include "game/puzzlegame.h"
#include "windows/farewellwindow.h"
#include "windows/puzzlewindow.h"

#include <QDesktopServices>
#include <QList>
#include <QObject>
#include <QUrl>

#include <memory>

namespace kp::test {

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
};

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
