// The texts the two windows show, other than the game's own (the move label, the win message).
#pragma once

#include "services/weblinks.h"

#include <QString>

namespace kp::captions {

inline const QString kPuzzleCaption = QStringLiteral("  Kestrovani Puzzle ®");
inline const QString kFarewellCaption = QStringLiteral(" Kestrovani Puzzle ®");

inline const QString kRestart = QStringLiteral("Restart");
inline const QString kExit = QStringLiteral("Exit");

inline const QString kLogoToolTip = QStringLiteral("Visit the official web site");

inline QString credit() { return QStringLiteral("Written By ") + kAuthorName; }
inline QString creditToolTip()
{
    return QStringLiteral("visit ") + kAuthorName.toLower() + QStringLiteral(" web site ") + kAuthorHomeAddress;
}

} // namespace kp::captions
