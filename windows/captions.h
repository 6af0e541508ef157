// The texts the two windows show or tell a screen reader, other than the game's own (the move
// label, the win message).
#pragma once

#include "game/ports.h"
#include "projectinfo.h"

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

inline QString credit() { return QStringLiteral("Written By ") + QString::fromUtf8(project::kAuthor); }
inline QString creditToolTip()
{
    return QStringLiteral("visit ") + QString::fromUtf8(project::kAuthor).toLower() + QStringLiteral(" web site ") +
           QString::fromLatin1(project::kAuthorHomePage);
}

// What a screen reader calls board cell `cell` (0-8, reading order) showing `picture`: its
// place, then what it shows, "Top left: piece 5" or "Bottom right: blank". Pieces are counted
// from 1, like the keys 1 to 9: piece n belongs on the cell that key n acts on, so piece 9 is
// the one that only the solved board shows.
inline QString cellName(int cell, Picture picture)
{
    static const std::array<const char *, 9> places{"Top left",    "Top centre", "Top right",
                                                    "Middle left", "Centre",     "Middle right",
                                                    "Bottom left", "Bottom centre", "Bottom right"};
    const QString place = QString::fromLatin1(places[static_cast<std::size_t>(cell)]);
    const int k = static_cast<int>(picture);
    if (picture == Picture::Blank)
        return place + QStringLiteral(": blank");
    if (k >= 0 && k < 9)
        return place + QStringLiteral(": piece ") + QString::number(k + 1);
    return place + QStringLiteral(": empty");
}

} // namespace kp::captions
