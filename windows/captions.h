// The texts the two windows show or tell a screen reader, other than the game's own (the move
// label, the win message).
#pragma once

#include "game/board.h"
#include "projectinfo.h"

#include <QKeySequence>
#include <QString>

#include <array>
#include <cstddef>

namespace kp::captions {

// The two captions differ only in their leading blanks: two for the puzzle window, one for
// the farewell window.
inline const QString kPuzzleCaption = QStringLiteral("  Kestrovani Puzzle ®");
inline const QString kFarewellCaption = QStringLiteral(" Kestrovani Puzzle ®");

inline const QString kRestart = QStringLiteral("Restart");
inline const QString kExit = QStringLiteral("Exit");

inline const QString kLogoToolTip = QStringLiteral("Visit the official web site");
// What a screen reader calls the logo: it is a link, so its name says where it leads.
inline const QString kLogoName = QStringLiteral("Official web site of Kestrovani");

// What a screen reader hears when a link is used: the page is on its way, or no browser came.
inline const QString kOpeningPage = QStringLiteral("Opening the web page");
inline const QString kPageNotOpened = QStringLiteral("No browser could open the web page");
inline const QString &linkUsed(bool opened) { return opened ? kOpeningPage : kPageNotOpened; }

inline QString credit() { return QStringLiteral("Written By ") + QString::fromUtf8(project::kAuthor); }
inline QString creditToolTip()
{
    return QStringLiteral("visit ") + QString::fromUtf8(project::kAuthor).toLower() + QStringLiteral(" web site ") +
           QString::fromLatin1(project::kAuthorHomePage);
}

// The place of board cell `cell` (0-8, reading order) as a screen reader says it.
inline QString place(int cell)
{
    static const std::array<const char *, 9> places{"Top left",    "Top centre", "Top right",
                                                    "Middle left", "Centre",     "Middle right",
                                                    "Bottom left", "Bottom centre", "Bottom right"};
    return QString::fromLatin1(places[static_cast<std::size_t>(cell)]);
}

// What a cell shows, as a screen reader says it: "piece 5", "blank" or "empty". Pieces are
// counted from 1, like the keys 1 to 9: piece n belongs on the cell that key n acts on, so
// piece 9 is the one that only the solved board shows.
inline QString shown(Picture picture)
{
    const int k = static_cast<int>(picture);
    if (picture == Picture::Blank)
        return QStringLiteral("blank");
    if (k >= 0 && k < 9)
        return QStringLiteral("piece ") + QString::number(k + 1);
    return QStringLiteral("empty");
}

inline QString capitalised(QString text)
{
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

// What a screen reader calls board cell `cell` showing `picture`: its place, then what it
// shows, "Top left: piece 5" or "Bottom right: blank".
inline QString cellName(int cell, Picture picture) { return place(cell) + QStringLiteral(": ") + shown(picture); }

inline QString moveCount(int moves)
{
    return QString::number(moves) + (moves == 1 ? QStringLiteral(" move") : QStringLiteral(" moves"));
}

// What the player hears as the board changes, each in one short phrase.
// A piece slid into the blank: "Piece 4 to top centre, 5 moves".
inline QString pieceMoved(Picture piece, int cell, int moves)
{
    return capitalised(shown(piece)) + QStringLiteral(" to ") + place(cell).toLower() + QStringLiteral(", ") +
           moveCount(moves);
}
// A click or key that moved nothing, on a cell showing `picture`.
inline QString moveRefused(Picture picture, Refusal why)
{
    switch (why) {
    case Refusal::NotPlaying: return QStringLiteral("Wait for the next game");
    case Refusal::Blank: return QStringLiteral("That is the blank");
    case Refusal::NotBesideBlank: break;
    }
    return capitalised(shown(picture)) + QStringLiteral(" is not beside the blank");
}
// An arrow with no piece on that side of the blank.
inline const QString kNoPieceThatSide = QStringLiteral("No piece on that side");
inline const QString kGameDealt = QStringLiteral("New game dealt");

// The key that reads the whole board aloud, and what it reads: the rows in reading order,
// then the count, "Top row: 5, 3, 1. Middle row: 2, blank, 4. Bottom row: 7, 6, 8. 3 moves."
inline constexpr Qt::Key kReadBoardKey = Qt::Key_B;
inline QString wholeBoard(const Board &board, int moves)
{
    static const std::array<const char *, 3> rows{"Top row: ", "Middle row: ", "Bottom row: "};
    QString text;
    for (int row = 0; row < 3; ++row) {
        text += QString::fromLatin1(rows[static_cast<std::size_t>(row)]);
        for (int column = 0; column < 3; ++column) {
            const QString what = shown(board.cells[static_cast<std::size_t>(row * 3 + column)].picture);
            text += what.startsWith(QStringLiteral("piece ")) ? what.mid(6) : what;
            text += column < 2 ? QStringLiteral(", ") : QStringLiteral(". ");
        }
    }
    return text + capitalised(moveCount(moves)) + u'.';
}

// What the puzzle window tells a screen reader as it gets the focus: the goal and the keys.
inline QString puzzleHelp()
{
    return QStringLiteral("Put pieces 1 to 8 in order, the blank last. Keys 1 to 9 move the piece on that cell, "
                          "the arrows slide a piece into the blank, %1 reads the board.")
        .arg(QKeySequence(kReadBoardKey).toString());
}

} // namespace kp::captions
