// The puzzle's rules: dealing, moving pieces into the blank, counting moves and the win sequence.
#pragma once

#include "board.h"
#include "ports.h"
#include "texts.h"

#include <QString>
#include <QtGlobal>

#include <array>

namespace kp {

// Everything the game reaches outside itself; the references must outlive the game.
struct GameServices {
    RandomSource &random;
    Clock &clock;
    EventPump &events;
    MessageBox &messages;
    SoundCues &sounds;
};

class PuzzleGame {
public:
    static constexpr qint16 kMaxMoves = 32767;
    static constexpr int kWinPauseSeconds = 2;

    explicit PuzzleGame(GameServices services);

    // Renders the current board and label on `display` now and after every change.
    // The display must outlive the game or be detached with detach().
    void attach(BoardDisplay &display);
    void detach();

    // What the puzzle window does as it loads: seed the random source, deal the first game.
    void load();

    // Deals a new game: counter and flags reset, pieces shuffled, tags written, label reset,
    // welcome sound.
    void startgame();
    // A click on board cell `index` (0-8): moves that piece into the blank if they border.
    void ImgMain_Click(int index);
    // Waits `seconds` while the window events go on being served.
    void pausealittle(int seconds);

    const Board &board() const { return board_; }
    const std::array<qint16, kCells> &picorder() const { return picorder_; }
    qint16 movecount() const { return movecount_; }
    bool moved() const { return moved_; }
    bool playing() const { return playing_; }
    const QString &moveLabel() const { return label_; }

    // Puts an arranged position on the board, as if it had been played there.
    // For tests and tools; the game itself only deals and moves.
    void setBoard(const Board &board);

private:
    // Shuffles pieces 0-7 onto cells 0-7 and puts the blank on cell 8. Writes no tags.
    void RandomPictures();
    // Runs the win sequence when pieces 0-7 stand on cells 0-7.
    void gamewin();
    // Plays the click sound.
    void GoSound();

    void setPicture(int cell, Picture picture);
    void setMoveLabel(qint16 count);
    void exchange(int clicked, int blank);

    GameServices services_;
    BoardDisplay *display_ = nullptr;

    Board board_;
    std::array<qint16, kCells> picorder_{};  // the last deal; moves don't update it
    qint16 movecount_ = 0;
    bool moved_ = false;
    bool playing_ = false;
    QString label_ = texts::movesBeforeFirstDeal();
    Picture imgtmp_ = Picture::None;  // scratch holder of the exchange
};

} // namespace kp
