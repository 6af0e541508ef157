// The puzzle's rules: dealing, moving pieces into the blank, counting moves and the win sequence.
#include "puzzlegame.h"

#include "texts.h"

#include <algorithm>
#include <cmath>

namespace kp {

namespace {

// Even permutations of the eight pieces are exactly the solvable deals.
//
// Read the pieces in cell order, skipping the blank. A sideways move (also the one from the
// end of a row to the start of the next, 2<->3 and 5<->6) keeps that order as it is; a move
// up or down carries one piece past exactly two others, which flips two pairs. So no move
// changes the parity of the number of inverted pairs. The solved board has none and every
// deal has the blank on cell 8, so a deal can be solved only if it is even, and every even
// deal can be solved with the ordinary up, down and in-row moves.
bool isEvenPermutation(const std::array<qint16, kCells> &order)
{
    int inversions = 0;
    for (int a = 0; a < 8; ++a)
        for (int b = a + 1; b < 8; ++b)
            inversions += order[a] > order[b] ? 1 : 0;
    return inversions % 2 == 0;
}

bool isInSolvedOrder(const std::array<qint16, kCells> &order)
{
    for (int j = 0; j < 8; ++j)
        if (order[j] != j)
            return false;
    return true;
}

class NoDisplay final : public BoardDisplay {
public:
    void showPicture(int, Picture) override {}
    void showMoveLabel(const QString &) override {}
};
NoDisplay noDisplay;

} // namespace

PuzzleGame::PuzzleGame(GameServices services)
    : services_(services), display_(&noDisplay)
{
}

void PuzzleGame::attach(BoardDisplay &display)
{
    display_ = &display;
    for (int i = 0; i < kCells; ++i)
        display_->showPicture(i, board_.cells[i].picture);
    display_->showMoveLabel(label_);
}

void PuzzleGame::detach()
{
    display_ = &noDisplay;
}

void PuzzleGame::load()
{
    services_.random.seedFromClock();
    startgame();
}

void PuzzleGame::startgame()
{
    movecount_ = 0;
    moved_ = false;
    playing_ = true;
    RandomPictures();
    for (int j = 0; j < 8; ++j)
        board_.cells[j].tag = QString::number(picorder_[j]);
    board_.cells[8].tag = QString::number(kBlankPiece);
    setMoveLabel(movecount_);
    services_.sounds.playWelcome();
    display_->gameDealt();
}

void PuzzleGame::RandomPictures()
{
    // Each slot takes the first draw that is not yet dealt. Half of such deals are odd and
    // could never be solved, and one in 40,320 is already solved: those are drawn again as a
    // whole, which keeps the deals uniform over the playable ones.
    do {
        int n = 0;
        while (n < 8) {
            const auto d = static_cast<qint16>(std::floor(services_.random.next() * 8.0f));
            if (std::find(picorder_.begin(), picorder_.begin() + n, d) == picorder_.begin() + n)
                picorder_[n++] = d;
        }
    } while (!isEvenPermutation(picorder_) || isInSolvedOrder(picorder_));

    for (int j = 0; j < 8; ++j)
        setPicture(j, piece(picorder_[j]));
    setPicture(8, Picture::Blank);
}

void PuzzleGame::ImgMain_Click(int index)
{
    if (index < 0 || index >= kCells)
        return;
    if (!playing_) {
        display_->moveRefused(index, Refusal::NotPlaying);
        return;
    }

    // The sideways candidates are the cells before and after in reading order, so the end of
    // one row and the start of the next (2 and 3, 5 and 6) count as neighbours. Only one cell
    // is the blank, and after an exchange it stands on `index`, which no later test reads:
    // a click makes at most one exchange.
    const int before = index - 1, after = index + 1, below = index + 3, above = index - 3;
    const int blankBefore = board_.blankCell();
    if (index > 0 && board_.isBlank(before))
        exchange(index, before);
    if (index < 8 && board_.isBlank(after))
        exchange(index, after);
    if (index < 6 && board_.isBlank(below))
        exchange(index, below);
    if (index > 2 && board_.isBlank(above))
        exchange(index, above);

    if (moved_) {
        // The counter stops at its limit; the move itself has already been made.
        if (movecount_ < kMaxMoves)
            ++movecount_;
        setMoveLabel(movecount_);
        moved_ = false;
        display_->pieceMoved(board_.cells[blankBefore].picture, blankBefore, movecount_);
    } else {
        display_->moveRefused(index, board_.isBlank(index) ? Refusal::Blank : Refusal::NotBesideBlank);
    }
    gamewin();
}

void PuzzleGame::gamewin()
{
    std::array<bool, 8> inPlace{};
    for (int i = 0; i < 8; ++i)
        inPlace[i] = board_.holds(i, i);
    if (!std::all_of(inPlace.begin(), inPlace.end(), [](bool b) { return b; }))
        return;

    for (int i = 0; i < kCells; ++i)
        setPicture(i, piece(i));
    playing_ = false;
    pausealittle(kWinPauseSeconds);
    // Built after the pause: a Restart during it has reset the counter.
    const QString title = texts::winTitle(movecount_);
    services_.messages.show(title, texts::winPrompt());
    startgame();
}

void PuzzleGame::pausealittle(int seconds)
{
    const TimePoint target = services_.clock.now() + std::chrono::seconds(seconds);
    while (!(services_.clock.now() > target))
        services_.events.serveEventsUntil(target);
}

void PuzzleGame::GoSound()
{
    services_.sounds.playClick();
}

void PuzzleGame::setBoard(const Board &board)
{
    for (int i = 0; i < kCells; ++i) {
        board_.cells[i].tag = board.cells[i].tag;
        setPicture(i, board.cells[i].picture);
    }
}

void PuzzleGame::setPicture(int cell, Picture picture)
{
    board_.cells[cell].picture = picture;
    display_->showPicture(cell, picture);
}

void PuzzleGame::setMoveLabel(qint16 count)
{
    label_ = texts::movesPrefix() + QString::number(count);
    display_->showMoveLabel(label_);
}

void PuzzleGame::exchange(int clicked, int blank)
{
    imgtmp_ = board_.cells[clicked].picture;
    setPicture(clicked, board_.cells[blank].picture);
    setPicture(blank, imgtmp_);
    board_.cells[blank].tag = board_.cells[clicked].tag;
    board_.cells[clicked].tag = QString::number(kBlankPiece);
    moved_ = true;
    GoSound();
}

} // namespace kp
