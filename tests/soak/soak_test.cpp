// Random play against the engine: many seeded events, with the board's invariants checked
// after every one of them. A failure names the seed and the event index; rerun with
// KP_SOAK_SEED=<seed> (and KP_SOAK_EVENTS=<index + 1>) to stop right at it.
#include "game/puzzlegame.h"
#include "game/texts.h"
#include "tests/support/fakes.h"

#include <QTest>

#include <array>
#include <cstdint>
#include <random>
#include <vector>

using namespace kp;
using namespace kp::test;

namespace {

// The cells that border `cell` in the game's sense: before/after in reading order (so 2-3
// and 5-6 count), below and above.
bool borders(int a, int b)
{
    const int d = a > b ? a - b : b - a;
    return d == 1 || d == 3;
}

Picture pictureForTag(int tag)
{
    return tag == kBlankPiece ? Picture::Blank : piece(tag);
}

QString describe(const Board &board)
{
    QStringList tags;
    for (const Cell &c : board.cells)
        tags << c.tag;
    return board.toString() + QStringLiteral(" tags ") + tags.join(u',');
}

// Plays one seeded session and remembers the first broken invariant.
class Soak {
public:
    enum class Mix {
        Mixed,     // clicks, Restart, forced wins, and events during the win pause
        Marathon,  // clicks only, so the counter can run to its limit
    };

    Soak(std::uint32_t seed, Mix mix)
        : seed_(seed), mix_(mix), chooser_(seed), random_(seed ^ 0x9e3779b9u), pump_(clock_),
          game_({random_, clock_, pump_, messages_, sounds_})
    {
        game_.attach(display_);
        messages_.onShow = [this] { checkWinMessage(); };
    }

    // Runs `events` top-level events; returns an empty string or the first failure.
    QString run(long events)
    {
        beginEvent();
        game_.load();
        endEvent();
        check(QStringLiteral("load"));
        for (event_ = 0; event_ < events && failure_.isEmpty(); ++event_)
            step();
        if (failure_.isEmpty() && mix_ == Mix::Marathon && maxMovesSeen_ < PuzzleGame::kMaxMoves)
            return QStringLiteral("seed %1: the marathon never reached the counter limit (max %2)")
                .arg(seed_).arg(maxMovesSeen_);
        return failure_;
    }

    int wins() const { return wins_; }
    int nestedRestarts() const { return nestedRestarts_; }

private:
    int roll(int n) { return std::uniform_int_distribution<int>(0, n - 1)(chooser_); }

    void step()
    {
        const int r = roll(1000);
        if (mix_ == Mix::Mixed && r < 25) {
            restart(QStringLiteral("Restart"));
        } else if (mix_ == Mix::Mixed && r < 40) {
            forcedWin();
        } else if (r < 550) {
            // A piece beside the blank, so that most events move something.
            const int blank = game_.board().blankCell();
            std::array<int, 4> near{};
            int n = 0;
            for (int c = 0; c < kCells; ++c)
                if (borders(c, blank))
                    near[n++] = c;
            click(near[roll(n)], QStringLiteral("click next to blank"));
        } else {
            click(roll(kCells), QStringLiteral("click"));
        }
    }

    void restart(const QString &what)
    {
        beginEvent();
        game_.startgame();
        const QStringList played = endEvent();
        if (played != QStringList{QStringLiteral("welcome")})
            fail(what, QStringLiteral("a deal played %1").arg(played.join(u',')));
        if (game_.board().blankCell() != 8 || game_.movecount() != 0)
            fail(what, QStringLiteral("a deal left the blank on %1 and the counter at %2")
                           .arg(game_.board().blankCell()).arg(game_.movecount()));
        check(what);
    }

    // One click, checked against the board as it stood before it.
    void click(int cell, const QString &kind)
    {
        const QString what = QStringLiteral("%1 %2").arg(kind).arg(cell);
        const Board before = game_.board();
        const bool wasPlaying = game_.playing();
        // Inside the win sequence (pause or message) the board is out of play unless Restart
        // was pressed during the pause.
        const bool insideWin = frames_.size() > 1;
        if (wasPlaying != (!insideWin || restartedInPause_))
            fail(what, QStringLiteral("playing is %1 %2 the win sequence")
                           .arg(wasPlaying).arg(insideWin ? "inside" : "outside"));
        const int titlesBefore = int(messages_.titles.size());
        beginEvent();
        game_.ImgMain_Click(cell);
        const QStringList played = endEvent();
        const int clicks = int(played.count(QStringLiteral("click")));
        const bool dealt = played.contains(QStringLiteral("welcome"));

        if (!wasPlaying) {
            if (!played.isEmpty() || !(game_.board() == before))
                fail(what, QStringLiteral("a click during the win display changed the game (%1)")
                               .arg(played.join(u',')));
            check(what);
            return;
        }
        if (clicks > 1)
            fail(what, QStringLiteral("one click made %1 exchanges").arg(clicks));
        const int blank = before.blankCell();
        const bool shouldMove = borders(cell, blank);
        if (clicks != (shouldMove ? 1 : 0))
            fail(what, QStringLiteral("blank on %1: %2 click sounds").arg(blank).arg(clicks));
        if (!dealt) {
            Board expected = before;
            if (shouldMove)
                std::swap(expected.cells[cell], expected.cells[blank]);
            if (!(game_.board() == expected))
                fail(what, QStringLiteral("board %1 became %2, expected %3")
                               .arg(describe(before), describe(game_.board()), describe(expected)));
            if (messages_.titles.size() != titlesBefore)
                fail(what, QStringLiteral("a message without a deal"));
        } else if (messages_.titles.size() <= titlesBefore) {
            fail(what, QStringLiteral("a click dealt anew with %1 messages")
                           .arg(messages_.titles.size() - titlesBefore));
        }
        check(what);
    }

    // Sets up a board one move from solved and plays that move, sometimes with the player
    // clicking the board or pressing Restart during the two-second pause.
    void forcedWin()
    {
        static const std::array<const char *, 2> almost = {"0123456_7", "01234_675"};
        const QString layout = QString::fromLatin1(almost[roll(2)]);
        game_.setBoard(Board::fromString(layout));
        const int blank = game_.board().blankCell();
        check(QStringLiteral("setBoard %1").arg(layout));

        int nested = roll(4);
        if (nested == 3) {
            // Restart during the pause, then clicks that are handled in full.
            pump_.events.push_back([this] { click(roll(kCells), QStringLiteral("pause click")); });
            pump_.events.push_back([this] {
                ++nestedRestarts_;
                restartedInPause_ = true;
                restart(QStringLiteral("pause Restart"));
            });
            for (int k = 0; k < 3; ++k)
                pump_.events.push_back([this] { click(roll(kCells), QStringLiteral("click after pause Restart")); });
        } else {
            for (int k = 0; k < nested; ++k)
                pump_.events.push_back([this] { click(roll(kCells), QStringLiteral("pause click")); });
        }
        winsExpected_ = wins_ + 1;
        restartedInPause_ = false;
        click(8, QStringLiteral("winning click, blank on %1, cell").arg(blank));
        restartedInPause_ = false;
        if (wins_ < winsExpected_)
            fail(QStringLiteral("winning click"), QStringLiteral("no win sequence"));
        if (!pump_.events.empty()) {
            fail(QStringLiteral("winning click"), QStringLiteral("the pause ended before its events ran"));
            pump_.events.clear();
        }
    }

    // Called from inside the win sequence as the message box opens.
    void checkWinMessage()
    {
        ++wins_;
        consumeSounds();
        const QString expected = texts::winTitle(std::min(movesSinceDeal_, int(PuzzleGame::kMaxMoves)));
        if (messages_.titles.last() != expected)
            fail(QStringLiteral("win message"), QStringLiteral("title \"%1\", expected \"%2\"")
                                                    .arg(messages_.titles.last(), expected));
        if (messages_.prompts.last() != texts::winPrompt())
            fail(QStringLiteral("win message"), QStringLiteral("prompt \"%1\"").arg(messages_.prompts.last()));
        // The box is modal, but a click can still reach the board behind it.
        if (roll(2) == 0)
            click(roll(kCells), QStringLiteral("click under the message"));
    }

    // Sounds tell the moves and deals as they happen. Events run nested inside the win pause,
    // so each event keeps a frame of its own sounds: what played before a nested event began
    // belongs to the event around it.
    void consumeSounds()
    {
        for (const QString &s : std::as_const(sounds_.played)) {
            if (s == QStringLiteral("welcome"))
                movesSinceDeal_ = 0;
            else
                ++movesSinceDeal_;
        }
        frames_.back() += sounds_.played;
        sounds_.played.clear();
    }
    void beginEvent()
    {
        consumeSounds();
        frames_.push_back({});
    }
    QStringList endEvent()
    {
        consumeSounds();
        const QStringList played = frames_.back();
        frames_.pop_back();
        return played;
    }

    // The invariants that hold after every event.
    void check(const QString &what)
    {
        const Board &b = game_.board();
        std::array<int, kCells> seen{};
        int blanks = 0;
        for (int i = 0; i < kCells; ++i) {
            bool ok = false;
            const int tag = b.cells[i].tag.toInt(&ok);
            if (!ok || tag < 0 || tag > 8 || b.cells[i].tag != QString::number(tag)) {
                fail(what, QStringLiteral("cell %1 carries tag \"%2\"").arg(i).arg(b.cells[i].tag));
                return;
            }
            ++seen[tag];
            blanks += tag == kBlankPiece ? 1 : 0;
        }
        for (int k = 0; k < kCells; ++k)
            if (seen[k] != 1)
                fail(what, QStringLiteral("tags are no permutation of 0-8: %1").arg(describe(b)));
        if (blanks != 1)
            fail(what, QStringLiteral("%1 blanks").arg(blanks));

        for (int i = 0; i < kCells; ++i) {
            // In the win display cell i shows piece i (cell 8 the ninth piece, tag still 8).
            const Picture want = game_.playing() ? pictureForTag(b.cells[i].tag.toInt()) : piece(i);
            if (b.cells[i].picture != want)
                fail(what, QStringLiteral("cell %1 shows %2 for tag %3 (playing %4)")
                               .arg(i).arg(int(b.cells[i].picture)).arg(b.cells[i].tag).arg(game_.playing()));
            if (display_.pictures[i] != b.cells[i].picture)
                fail(what, QStringLiteral("the display shows %1 on cell %2, the board %3")
                               .arg(int(display_.pictures[i])).arg(i).arg(int(b.cells[i].picture)));
        }

        const int expected = std::min(movesSinceDeal_, int(PuzzleGame::kMaxMoves));
        if (game_.movecount() != expected)
            fail(what, QStringLiteral("counter %1, moves since the deal %2").arg(game_.movecount()).arg(movesSinceDeal_));
        const QString label = texts::movesPrefix() + QString::number(expected);
        if (game_.moveLabel() != label || display_.label != label)
            fail(what, QStringLiteral("label \"%1\" (shown \"%2\"), expected \"%3\"")
                           .arg(game_.moveLabel(), display_.label, label));
        if (game_.moved())
            fail(what, QStringLiteral("moved is still set after the click"));
        maxMovesSeen_ = std::max(maxMovesSeen_, int(game_.movecount()));
    }

    void fail(const QString &what, const QString &why)
    {
        if (failure_.isEmpty())
            failure_ = QStringLiteral("seed %1, event %2 (%3): %4").arg(seed_).arg(event_).arg(what, why);
    }

    std::uint32_t seed_;
    Mix mix_;
    std::mt19937 chooser_;  // what the player does
    FakeRandom random_;     // what the game deals
    FakeClock clock_;
    FakeEventPump pump_;
    RecordingMessageBox messages_;
    RecordingSounds sounds_;
    RecordingDisplay display_;
    PuzzleGame game_;

    long event_ = -1;
    int movesSinceDeal_ = 0;
    int maxMovesSeen_ = 0;
    int wins_ = 0;
    int winsExpected_ = 0;
    int nestedRestarts_ = 0;
    bool restartedInPause_ = false;
    QString failure_;
    std::vector<QStringList> frames_{QStringList{}};
};

} // namespace

Q_DECLARE_METATYPE(Soak::Mix)

class SoakTest : public QObject {
    Q_OBJECT

private slots:
    void randomPlay_data()
    {
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<int>("events");
        QTest::addColumn<Soak::Mix>("mix");

        bool ok = false;
        const quint32 replaySeed = qEnvironmentVariable("KP_SOAK_SEED").toUInt(&ok);
        if (ok) {
            const int events = qEnvironmentVariableIntValue("KP_SOAK_EVENTS");
            const auto mix = qEnvironmentVariable("KP_SOAK_MIX") == QStringLiteral("marathon")
                                 ? Soak::Mix::Marathon : Soak::Mix::Mixed;
            QTest::newRow("replay") << replaySeed << (events > 0 ? events : 100000) << mix;
            return;
        }
        QTest::newRow("mixed, seed 1") << quint32(1) << 100000 << Soak::Mix::Mixed;
        QTest::newRow("mixed, seed 20261212") << quint32(20261212) << 100000 << Soak::Mix::Mixed;
        // About half the events move a piece, so 100,000 clicks pass the 32767 limit.
        QTest::newRow("marathon, seed 7") << quint32(7) << 100000 << Soak::Mix::Marathon;
    }

    void randomPlay()
    {
        QFETCH(quint32, seed);
        QFETCH(int, events);
        QFETCH(Soak::Mix, mix);

        Soak soak(seed, mix);
        const QString failure = soak.run(events);
        if (!failure.isEmpty())
            QFAIL(qPrintable(failure));
        if (mix == Soak::Mix::Mixed && events >= 100000) {
            // The mix must really reach the win sequence and Restart inside it.
            QVERIFY2(soak.wins() > 500, qPrintable(QString::number(soak.wins())));
            QVERIFY2(soak.nestedRestarts() > 100, qPrintable(QString::number(soak.nestedRestarts())));
        }
        qInfo("seed %u: %d events, %d wins, %d restarts during the pause", seed, events, soak.wins(),
              soak.nestedRestarts());
    }
};

QTEST_GUILESS_MAIN(SoakTest)
#include "soak_test.moc"
