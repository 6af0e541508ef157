// The game's own texts, as the player reads them.
#pragma once

#include <QString>

namespace kp::texts {

// The move label: this prefix, then the count.
inline QString movesPrefix() { return QStringLiteral("Moves "); }

// The congratulation after a win; the title names the number of moves.
inline QString winPrompt() { return QStringLiteral("Εισαι ενας πραγματικος φιλαθλος του Κεστροβανη"); }
inline QString winTitle(int moves) { return QStringLiteral("Σε ") + QString::number(moves) + QStringLiteral(" κινησεις !"); }

} // namespace kp::texts
