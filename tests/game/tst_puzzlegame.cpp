// The game's rules against fakes: deals, moves, the counter and the win sequence.
#include "game/puzzlegame.h"
#include "game/texts.h"
#include "tests/support/fakes.h"

#include <QTest>

#include <QSet>

#include <algorithm>
#include <cstdint>
#include <deque>

using namespace kp;
using namespace kp::test;

namespace {

// A game wired to fakes; `random` may be given a script of draws.
struct Table {
    explicit Table(std::uint32_t seed = 1, std::vector<float> draws = {})
        : random(seed, std::move(draws)), events(clock),
          game(GameServices{random, clock, events, messages, sounds})
    {
        game.attach(display);
    }

    // Deals, then puts `layout` on the board as if it had been played there.
    void dealThenArrange(const char *layout)
    {
        game.startgame();
        game.setBoard(Board::fromString(QString::fromLatin1(layout)));
        sounds.played.clear();
        display.told.clear();
    }

    QString displayed() const
    {
        Board shown = game.board();
        for (int i = 0; i < kCells; ++i)
            shown.cells[i].picture = display.pictures[i];
        return shown.toString();
    }

    FakeRandom random;
    FakeClock clock;
    FakeEventPump events;
    RecordingMessageBox messages;
    RecordingSounds sounds;
    RecordingDisplay display;
    PuzzleGame game;
};

// A position as its nine tags, cell 0 first: "012345678" is the solved board.
QString tagsOf(const Board &board)
{
    QString tags;
    tags.reserve(kCells);
    for (const Cell &cell : board.cells)
        tags += cell.tag;
    return tags;
}

Board boardWithTags(QString tags)
{
    return Board::fromString(tags.replace(u'8', u'_'));
}

// Every position that the game's own clicks reach from the solved board, row-end moves
// included, found breadth-first. Each click is made on its position put on the board afresh.
QSet<QString> positionsReachedFromSolved()
{
    Table t;
    t.game.startgame();
    // A click that completes the emblem runs the win sequence, which deals anew before the
    // click returns; the position it reached is the one on the board as the message opens.
    QString atWinMessage;
    t.messages.onShow = [&] { atWinMessage = tagsOf(t.game.board()); };

    const QString solved = QStringLiteral("012345678");
    QSet<QString> reached{solved};
    std::deque<QString> waiting{solved};
    while (!waiting.empty()) {
        const Board from = boardWithTags(waiting.front());
        waiting.pop_front();
        for (int cell = 0; cell < kCells; ++cell) {
            t.game.setBoard(from);
            atWinMessage.clear();
            t.game.ImgMain_Click(cell);
            const QString to = atWinMessage.isEmpty() ? tagsOf(t.game.board()) : atWinMessage;
            if (!reached.contains(to)) {
                reached.insert(to);
                waiting.push_back(to);
            }
        }
    }
    return reached;
}

// Pieces 7 down to 0 with the blank put at `blank`: never a solved board.
QString reversedWithBlankAt(int blank)
{
    QString layout = QStringLiteral("76543210");
    layout.insert(blank, u'_');
    return layout;
}

} // namespace

class TestPuzzleGame : public QObject {
    Q_OBJECT

private slots:
    void beforeTheFirstDeal();
    void loadDealsFromTheClockReading();
    void dealsOverManySeeds();
    void clicksReachExactlyTheDealtPositions();
    void dealsAreSpreadEvenly();
    void rejectionDraws_data();
    void rejectionDraws();
    void clickMovesOnlyIntoABorderingBlank_data();
    void clickMovesOnlyIntoABorderingBlank();
    void arrowSlidesTheNeighbourOnItsSide_data();
    void arrowSlidesTheNeighbourOnItsSide();
    void counterAndLabelFollowTheMoves();
    void counterStopsAtItsLimit();
    void unsolvedBoardHasNoWin();
    void winSequence();
    void clicksDuringThePauseAreIgnored();
    void restartDuringThePause();
    void solvedDealIsNoticedOnTheFirstStillClick();
    void pauseEndsAtTheFirstReadingPastTheTarget();
    void restartMidGame();
};

void TestPuzzleGame::beforeTheFirstDeal()
{
    Table t;
    QVERIFY(!t.game.playing());
    t.game.ImgMain_Click(7);
    for (const Cell &cell : t.game.board().cells)
        QCOMPARE(cell, Cell{});
    QCOMPARE(t.game.movecount(), 0);
    QCOMPARE(t.display.label, QStringLiteral("Moves"));
    QVERIFY(t.sounds.played.isEmpty());
    QVERIFY(t.messages.titles.isEmpty());
}

void TestPuzzleGame::loadDealsFromTheClockReading()
{
    // Three games on one random sequence; the third has dealt before, as if it had run a
    // while. The first deal after loading follows the clock reading alone.
    Table early(1), late(1), earlyAgain(1);
    early.random.clockReading = 100;
    late.random.clockReading = 200;
    earlyAgain.random.clockReading = 100;
    earlyAgain.game.startgame();
    for (Table *t : {&early, &late, &earlyAgain})
        t->game.load();

    const QString dealt = early.game.board().toString();
    QVERIFY2(late.game.board().toString() != dealt, qPrintable(dealt));
    QCOMPARE(earlyAgain.game.board().toString(), dealt);
    QVERIFY(early.game.playing());
    QCOMPARE(early.display.label, QStringLiteral("Moves 0"));
    QCOMPARE(early.sounds.played, QStringList{QStringLiteral("welcome")});
}

void TestPuzzleGame::dealsOverManySeeds()
{
    for (std::uint32_t seed = 1; seed <= 500; ++seed) {
        Table t(seed);
        t.game.startgame();
        const Board &board = t.game.board();
        const auto &order = t.game.picorder();
        const QByteArray where = "seed " + QByteArray::number(seed) + ": " + board.toString().toLatin1();

        QVERIFY2(t.game.playing(), where);
        QCOMPARE(t.game.movecount(), 0);
        QVERIFY2(!t.game.moved(), where);
        QCOMPARE(t.game.moveLabel(), QStringLiteral("Moves 0"));
        QCOMPARE(t.display.label, QStringLiteral("Moves 0"));
        QCOMPARE(t.sounds.played, QStringList{QStringLiteral("welcome")});

        // Tags: the deal in cells 0-7, the blank on cell 8, together a permutation of 0-8.
        QVERIFY2(board.cells[8] == (Cell{QStringLiteral("8"), Picture::Blank}), where);
        std::array<bool, kCells> seen{};
        for (int j = 0; j < 8; ++j) {
            QCOMPARE(board.cells[j].tag, QString::number(order[j]));
            QCOMPARE(board.cells[j].picture, piece(order[j]));
            QVERIFY2(order[j] >= 0 && order[j] < 8 && !seen[order[j]], where);
            seen[order[j]] = true;
        }
        // What the player sees is what the board holds.
        QCOMPARE(t.displayed(), board.toString());

        // None is solved already; that every deal can be solved is shown below.
        QVERIFY2(board.toString() != QStringLiteral("01234567_"), where);
    }
}

void TestPuzzleGame::clicksReachExactlyTheDealtPositions()
{
    const QSet<QString> reached = positionsReachedFromSolved();
    // Half of the 9! arrangements of eight pieces and the blank, and of the 8! with the blank
    // on the last cell, where every deal puts it, half again: the row-end moves open no more.
    QCOMPARE(reached.size(), 181440);
    const auto blankLast = std::count_if(reached.begin(), reached.end(),
                                         [](const QString &tags) { return tags.endsWith(u'8'); });
    QCOMPARE(blankLast, 20160);

    // Every deal is among them: it can be played back to the solved board, since every move
    // can be undone.
    for (std::uint32_t seed = 1; seed <= 2000; ++seed) {
        Table t(seed);
        t.game.startgame();
        const QString dealt = tagsOf(t.game.board());
        QVERIFY2(reached.contains(dealt), qPrintable(QStringLiteral("seed %1: %2").arg(seed).arg(dealt)));
    }
}

void TestPuzzleGame::dealsAreSpreadEvenly()
{
    // How often each piece opens the board (cell 0) and closes it (cell 7) in 8,000 deals.
    // Every cell of a fair deal holds each piece with chance 1/8, so each count is binomial
    // with mean 1,000 and standard deviation about 30 (sqrt(8,000 * 1/8 * 7/8)): 880 to 1,120
    // is four deviations either way, and a fair deal fails for fewer than one seed in a
    // thousand (the seed is fixed, so the outcome never varies between runs). A draw that
    // favours some pieces, such as round(r * 7) for floor(r * 8), and a repeat filled with
    // the lowest piece not yet dealt instead of a new draw both land far outside it. Fixing
    // an odd deal by swapping two cells would pass: that maps the odd deals one to one onto
    // the even ones and keeps the deal even.
    Table t(2024);
    std::array<int, 8> firstCell{};
    std::array<int, 8> lastCell{};
    for (int n = 0; n < 8000; ++n) {
        t.game.startgame();
        ++firstCell[t.game.picorder()[0]];
        ++lastCell[t.game.picorder()[7]];
    }
    for (int k = 0; k < 8; ++k) {
        QVERIFY2(firstCell[k] > 880 && firstCell[k] < 1120, qPrintable(QString::number(firstCell[k])));
        QVERIFY2(lastCell[k] > 880 && lastCell[k] < 1120, qPrintable(QString::number(lastCell[k])));
    }
}

void TestPuzzleGame::rejectionDraws_data()
{
    QTest::addColumn<std::vector<float>>("draws");
    QTest::addColumn<QString>("dealt");

    // Each slot takes the first draw, floor(r * 8), that is not dealt yet.
    QTest::newRow("repeats are dropped")
        << std::vector<float>{0.125f, 0.0f, 0.0f, 0.25f, 0.375f, 0.5f, 0.625f, 0.875f, 0.99f, 0.75f}
        << QStringLiteral("10234576_");
    QTest::newRow("r just below 1 is piece 7")
        << std::vector<float>{0.99999994f, 0.0f, 0.125f, 0.25f, 0.375f, 0.5f, 0.75f, 0.625f}
        << QStringLiteral("70123465_");
    // An odd deal can never be solved: the whole deal is drawn again.
    QTest::newRow("odd deal drawn again")
        << std::vector<float>{0.125f, 0.0f, 0.25f, 0.375f, 0.5f, 0.625f, 0.75f, 0.875f,
                              0.875f, 0.75f, 0.625f, 0.5f, 0.375f, 0.25f, 0.125f, 0.0f}
        << QStringLiteral("76543210_");
    // A deal in solved order would be won without a move: drawn again too.
    QTest::newRow("solved deal drawn again")
        << std::vector<float>{0.0f, 0.125f, 0.25f, 0.375f, 0.5f, 0.625f, 0.75f, 0.875f,
                              0.125f, 0.0f, 0.375f, 0.25f, 0.5f, 0.625f, 0.75f, 0.875f}
        << QStringLiteral("10324567_");
}

void TestPuzzleGame::rejectionDraws()
{
    QFETCH(std::vector<float>, draws);
    QFETCH(QString, dealt);

    Table t(7, draws);
    t.game.startgame();
    QCOMPARE(t.game.board().toString(), dealt);
    // The next deal takes the draws that follow the script: one that left a scripted draw
    // unused, or drew past the script, deals otherwise.
    Table unscripted(7);
    unscripted.game.startgame();
    t.game.startgame();
    QCOMPARE(t.game.board().toString(), unscripted.game.board().toString());
}

void TestPuzzleGame::clickMovesOnlyIntoABorderingBlank_data()
{
    QTest::addColumn<int>("clicked");
    QTest::addColumn<QList<int>>("candidates");

    // The cells a click looks at for the blank. The end of one row and the start of the next
    // are neighbours (2 and 3, 5 and 6); the top and bottom rows never are.
    const QList<QList<int>> table = {
        {1, 3}, {0, 2, 4}, {1, 3, 5}, {2, 4, 6, 0}, {3, 5, 7, 1},
        {4, 6, 8, 2}, {5, 7, 3}, {6, 8, 4}, {7, 5},
    };
    for (int i = 0; i < kCells; ++i)
        QTest::addRow("cell %d", i) << i << table[i];
}

void TestPuzzleGame::clickMovesOnlyIntoABorderingBlank()
{
    QFETCH(int, clicked);
    QFETCH(QList<int>, candidates);

    for (int blank = 0; blank < kCells; ++blank) {
        Table t;
        const QString before = reversedWithBlankAt(blank);
        t.dealThenArrange(qPrintable(before));
        const QByteArray where = "blank on " + QByteArray::number(blank);

        t.game.ImgMain_Click(clicked);

        if (candidates.contains(blank)) {
            QString after = before;
            std::swap(after[clicked], after[blank]);
            QCOMPARE(t.game.board().toString(), after);
            QCOMPARE(t.displayed(), after);
            QCOMPARE(t.game.movecount(), 1);
            QCOMPARE(t.display.label, QStringLiteral("Moves 1"));
            QCOMPARE(t.sounds.played, QStringList{QStringLiteral("click")});
            // The piece that moved, told where it went once the count is up.
            const QString piece = QString::number(before[clicked].digitValue());
            QCOMPARE(t.display.told, QStringList{QStringLiteral("piece %1 to %2, 1 moves").arg(piece).arg(blank)});
        } else {
            QVERIFY2(t.game.board().toString() == before, where);
            QVERIFY2(t.displayed() == before, where);
            QCOMPARE(t.game.movecount(), 0);
            QCOMPARE(t.display.label, QStringLiteral("Moves 0"));
            QVERIFY2(t.sounds.played.isEmpty(), where);
            const QString why = clicked == blank ? QStringLiteral("blank") : QStringLiteral("not beside the blank");
            QCOMPARE(t.display.told, QStringList{QStringLiteral("refused %1: %2").arg(clicked).arg(why)});
        }
        QVERIFY(!t.game.moved());
        QVERIFY(t.messages.titles.isEmpty());
    }
}

void TestPuzzleGame::arrowSlidesTheNeighbourOnItsSide_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<Slide>("direction");
    QTest::addColumn<int>("cell");

    // The blank in the middle: every side has a piece.
    QTest::newRow("middle, right") << "0123_5674" << Slide::Right << 3;
    QTest::newRow("middle, left") << "0123_5674" << Slide::Left << 5;
    QTest::newRow("middle, down") << "0123_5674" << Slide::Down << 1;
    QTest::newRow("middle, up") << "0123_5674" << Slide::Up << 7;
    // At a row's end the row-end neighbour is not beside the blank for an arrow.
    QTest::newRow("row start, right") << "012_45673" << Slide::Right << -1;
    QTest::newRow("row start, left") << "012_45673" << Slide::Left << 4;
    QTest::newRow("row end, left") << "01_345672" << Slide::Left << -1;
    QTest::newRow("row end, right") << "01_345672" << Slide::Right << 1;
    // Top and bottom rows.
    QTest::newRow("top, down") << "_12345670" << Slide::Down << -1;
    QTest::newRow("top, up") << "_12345670" << Slide::Up << 3;
    QTest::newRow("bottom corner, up") << "01234567_" << Slide::Up << -1;
    QTest::newRow("bottom corner, down") << "01234567_" << Slide::Down << 5;
    QTest::newRow("bottom corner, right") << "01234567_" << Slide::Right << 7;
    QTest::newRow("bottom corner, left") << "01234567_" << Slide::Left << -1;
}

void TestPuzzleGame::arrowSlidesTheNeighbourOnItsSide()
{
    QFETCH(QString, layout);
    QFETCH(Slide, direction);
    QFETCH(int, cell);
    QCOMPARE(Board::fromString(layout).cellToSlide(direction), cell);
    QCOMPARE(Board{}.cellToSlide(direction), -1);  // before the first deal there is no blank
}

void TestPuzzleGame::counterAndLabelFollowTheMoves()
{
    Table t;
    t.dealThenArrange("7654321_0");
    // 8: piece 0 moves left (1). 8 again: that is the blank now, nothing moves. 7: piece 0
    // moves back (2). 4: piece 3 moves down (3). 4 again: the blank. 0: too far from it.
    const int clicks[] = {8, 8, 7, 4, 4, 0};
    const int expected[] = {1, 1, 2, 3, 3, 3};
    for (int n = 0; n < 6; ++n) {
        t.game.ImgMain_Click(clicks[n]);
        QCOMPARE(t.game.movecount(), expected[n]);
        QCOMPARE(t.display.label, texts::movesPrefix() + QString::number(expected[n]));
    }
    QCOMPARE(t.game.board().toString(), QStringLiteral("7654_2130"));
    QCOMPARE(t.sounds.count(QStringLiteral("click")), 3);
}

void TestPuzzleGame::counterStopsAtItsLimit()
{
    Table t;
    t.dealThenArrange("7654321_0");
    // Back and forth between cells 7 and 8, one move per click.
    for (int n = 0; n < PuzzleGame::kMaxMoves; ++n)
        t.game.ImgMain_Click(n % 2 == 0 ? 8 : 7);
    QCOMPARE(t.game.movecount(), PuzzleGame::kMaxMoves);
    QCOMPARE(t.display.label, QStringLiteral("Moves 32767"));

    // Further moves still exchange and click; the count stays.
    const QString beforeExtra = t.game.board().toString();
    t.game.ImgMain_Click(beforeExtra.indexOf(u'_') == 8 ? 7 : 8);
    QVERIFY(t.game.board().toString() != beforeExtra);
    QCOMPARE(t.game.movecount(), PuzzleGame::kMaxMoves);
    QCOMPARE(t.display.label, QStringLiteral("Moves 32767"));
    QCOMPARE(t.sounds.count(QStringLiteral("click")), PuzzleGame::kMaxMoves + 1);
    QVERIFY(!t.game.moved());
}

void TestPuzzleGame::unsolvedBoardHasNoWin()
{
    // One piece out of place anywhere in cells 0-7 is no win.
    for (const char *layout : {"1023456_7", "0123465_7", "7123456_0", "0123457_6"}) {
        Table t;
        t.dealThenArrange(layout);
        const TimePoint start = t.clock.now();
        t.game.ImgMain_Click(0);  // borders no blank: nothing moves, but the board is tested
        QVERIFY(t.game.playing());
        QCOMPARE(t.displayed(), QString::fromLatin1(layout));
        QVERIFY(t.messages.titles.isEmpty());
        QCOMPARE(t.clock.now(), start);  // no pause
    }
}

void TestPuzzleGame::winSequence()
{
    Table t;
    t.dealThenArrange("0123456_7");

    // What the player sees during the pause, and when the message comes.
    QString seenDuringPause;
    bool playingDuringPause = true;
    t.events.events.push_back([&] {
        seenDuringPause = t.displayed();
        playingDuringPause = t.game.playing();
    });
    TimePoint messageAt{};
    t.messages.onShow = [&] { messageAt = t.clock.now(); };
    const TimePoint start = t.clock.now();

    t.game.ImgMain_Click(8);

    // The whole emblem, the ninth piece on cell 8 whose tag stays "8".
    QCOMPARE(seenDuringPause, QStringLiteral("012345678"));
    QVERIFY(!playingDuringPause);
    QVERIFY(messageAt - start > std::chrono::seconds(2));
    QCOMPARE(t.messages.titles, QStringList{QStringLiteral("Σε 1 κινησεις !")});
    QCOMPARE(t.messages.prompts,
             QStringList{QStringLiteral("Εισαι ενας πραγματικος φιλαθλος του Κεστροβανη")});
    // Then a new game.
    QVERIFY(t.game.playing());
    QCOMPARE(t.game.movecount(), 0);
    QCOMPARE(t.display.label, QStringLiteral("Moves 0"));
    QCOMPARE(t.game.board().cells[8], (Cell{QStringLiteral("8"), Picture::Blank}));
    QCOMPARE(t.displayed(), t.game.board().toString());
    QCOMPARE(t.sounds.played, (QStringList{QStringLiteral("click"), QStringLiteral("welcome")}));
}

void TestPuzzleGame::clicksDuringThePauseAreIgnored()
{
    Table t;
    t.dealThenArrange("0123456_7");
    for (int cell = 0; cell < kCells; ++cell)
        t.events.events.push_back([&t, cell] { t.game.ImgMain_Click(cell); });
    QString seenAtMessage;
    t.messages.onShow = [&] { seenAtMessage = t.displayed(); };

    t.game.ImgMain_Click(8);

    QCOMPARE(seenAtMessage, QStringLiteral("012345678"));
    QCOMPARE(t.messages.titles, QStringList{QStringLiteral("Σε 1 κινησεις !")});
    QCOMPARE(t.sounds.count(QStringLiteral("click")), 1);
    // Each click the pause serves is told as refused; the winning move before them and the
    // new deal after the message are told too.
    const QStringList &told = t.display.told;
    QVERIFY2(told.size() > 2, qPrintable(told.join(u'|')));
    QCOMPARE(told.first(), QStringLiteral("piece 7 to 7, 1 moves"));
    for (qsizetype k = 1; k < told.size() - 1; ++k)
        QCOMPARE(told[k], QStringLiteral("refused %1: not playing").arg(k - 1));
    QCOMPARE(told.last(), QStringLiteral("dealt"));
}

void TestPuzzleGame::restartDuringThePause()
{
    Table t;
    t.dealThenArrange("012345_67");
    t.game.ImgMain_Click(7);  // solved in two moves
    QString dealtDuringPause;
    t.events.events.push_back([&] { t.game.startgame(); });
    // Once the new game is in play, clicks count again, nested inside the pause.
    t.events.events.push_back([&] {
        dealtDuringPause = t.game.board().toString();
        t.game.ImgMain_Click(7);
    });
    int countAtMessage = -1;
    t.messages.onShow = [&] { countAtMessage = t.game.movecount(); };

    t.game.ImgMain_Click(8);

    QVERIFY(dealtDuringPause.endsWith(u'_'));
    // The title is built after the pause, from the new game's counter: 1, not the 2 moves
    // of the game that was won.
    QCOMPARE(countAtMessage, 1);
    QCOMPARE(t.messages.titles, QStringList{QStringLiteral("Σε 1 κινησεις !")});
    // The deal after the message replaces the one made during the pause.
    QCOMPARE(t.sounds.count(QStringLiteral("welcome")), 2);
    QCOMPARE(t.game.movecount(), 0);
    QVERIFY(t.game.playing());
}

void TestPuzzleGame::solvedDealIsNoticedOnTheFirstStillClick()
{
    {
        Table t;
        t.dealThenArrange("01234567_");
        t.game.ImgMain_Click(0);  // moves nothing: the board is tested and found solved
        QCOMPARE(t.messages.titles, QStringList{QStringLiteral("Σε 0 κινησεις !")});
    }
    {
        Table t;
        t.dealThenArrange("01234567_");
        t.game.ImgMain_Click(7);  // moves a piece out of place: no win
        QVERIFY(t.messages.titles.isEmpty());
        QCOMPARE(t.game.board().toString(), QStringLiteral("0123456_7"));
    }
}

void TestPuzzleGame::pauseEndsAtTheFirstReadingPastTheTarget()
{
    Table t;
    const TimePoint start = t.clock.now();
    t.game.pausealittle(2);
    // The fake pump moves the clock in steps of 250 ms and stops at the deadline; the pause
    // must go on past a reading equal to the target.
    QCOMPARE(t.clock.now(), start + std::chrono::seconds(2) + std::chrono::nanoseconds(1));
}

void TestPuzzleGame::restartMidGame()
{
    Table t;
    t.dealThenArrange("7654321_0");
    t.game.ImgMain_Click(8);
    t.game.ImgMain_Click(5);
    QCOMPARE(t.game.movecount(), 2);
    t.game.startgame();
    QCOMPARE(t.display.told.last(), QStringLiteral("dealt"));
    QCOMPARE(t.game.movecount(), 0);
    QCOMPARE(t.display.label, QStringLiteral("Moves 0"));
    QVERIFY(t.game.board().toString().endsWith(u'_'));
    QCOMPARE(t.displayed(), t.game.board().toString());
}

QTEST_GUILESS_MAIN(TestPuzzleGame)
#include "tst_puzzlegame.moc"
