// Reading and writing boards as short strings, for fixtures and failure messages.
#include "board.h"

namespace kp {

Board Board::fromString(QStringView layout)
{
    Board board;
    if (layout.size() != kCells)
        return {};
    for (int i = 0; i < kCells; ++i) {
        const QChar c = layout[i];
        Cell &cell = board.cells[i];
        if (c == u'_') {
            cell = {QString::number(kBlankPiece), Picture::Blank};
        } else if (c >= u'0' && c <= u'8') {
            const int k = c.unicode() - u'0';
            cell = {QString::number(k), piece(k)};
        } else {
            return {};
        }
    }
    return board;
}

QString Board::toString() const
{
    QString out;
    for (const Cell &cell : cells) {
        if (cell.picture == Picture::Blank && cell.tag == QString::number(kBlankPiece))
            out += u'_';
        else if (cell.picture != Picture::None && cell.picture != Picture::Blank
                 && cell.tag == QString::number(static_cast<int>(cell.picture)))
            out += cell.tag;
        else
            out += u'?';
    }
    return out;
}

int Board::blankCell() const
{
    for (int i = 0; i < kCells; ++i)
        if (cells[i].tag == QString::number(kBlankPiece))
            return i;
    return -1;
}

} // namespace kp
