// The nine board cells: each carries a tag (the number of the piece it shows, as text) and a picture.
#pragma once

#include "ports.h"

#include <QString>

#include <array>

namespace kp {

inline constexpr int kCells = 9;
inline constexpr int kBlankPiece = 8;  // the tag of the blank cell; piece 8 is never dealt

// The direction in which an arrow key slides a piece into the blank.
enum class Slide { Left, Right, Up, Down };

struct Cell {
    QString tag;                      // empty before the first deal
    Picture picture = Picture::None;

    friend bool operator==(const Cell &, const Cell &) = default;
};

struct Board {
    std::array<Cell, kCells> cells{};

    // A board written as it looks, cell 0 first: digits 0-7 are pieces, '_' is the red blank
    // (tag "8"), and '8' is the ninth piece that only the win display shows (also tag "8").
    // "01234567_" is the solved board. Returns an empty board when `layout` is malformed.
    static Board fromString(QStringView layout);
    // The inverse of fromString; '?' marks a cell whose tag and picture disagree.
    QString toString() const;

    // Whether cell `cell` (0-8) carries piece `pieceNumber`: its tag, read as a number, equals
    // it. Every rule reads tags this way; an empty tag reads as 0.
    bool holds(int cell, int pieceNumber) const;
    // Whether cell `cell` (0-8) is the blank: its tag reads as 8.
    bool isBlank(int cell) const { return holds(cell, kBlankPiece); }
    // The blank cell, or -1 when there is none (before the first deal).
    int blankCell() const;

    // The cell whose piece an arrow key slides into the blank, or -1 when no piece stands on
    // that side of it. Arrows move a piece, not the blank: Right slides the piece left of the
    // blank, Down the piece above it. Only pieces in the blank's own row or column count; the
    // row-end neighbours (2 and 3, 5 and 6) are reached by clicks alone.
    int cellToSlide(Slide direction) const;

    friend bool operator==(const Board &, const Board &) = default;
};

} // namespace kp
