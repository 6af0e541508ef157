// The game's own texts, as the player reads them.
#pragma once

#include <QString>

namespace kp::texts {

// The move label: this prefix, then the count.
inline QString movesPrefix() { return QStringLiteral("Moves "); }
// What the move label holds before the first deal has put a count beside it.
inline QString movesBeforeFirstDeal() { return QStringLiteral("Moves"); }

// The congratulation after a win: "You are a true fan of Kestrovani", titled "In <n> moves !".
// The Greek is verbatim: written without accent marks on purpose, exactly as the game has
// always shown it. Don't add the accents.
inline QString winPrompt() { return QStringLiteral("Εισαι ενας πραγματικος φιλαθλος του Κεστροβανη"); }
inline QString winTitle(int moves) { return QStringLiteral("Σε ") + QString::number(moves) + QStringLiteral(" κινησεις !"); }

} // namespace kp::texts
