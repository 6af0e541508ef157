// What a board tells of itself (pieces, blank, arrow moves) and its short-string form for fixtures.
#include "board.h"

namespace kp {

Board Board::fromString(QStringView layout)
{
    Board board;
    // A wrong length returns the default board, whose empty tags all read as 0, so blankCell()
    // finds no blank on it.
    if (layout.size() != kCells)
        return {};
    for (int i = 0; i < kCells; ++i) {
        const QChar c = layout[i];
        Cell &cell = board.cells[i];
        if (c == u'_') {
            cell = {QString::number(kBlankPiece), Picture::Blank};
        } else if (c >= u'0' && c <= u'8') {
            // The digit's offset from '0' is both the tag and the piece picture, so '8' gets tag
            // "8" like the blank but shows piece 8.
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
    for (int i = 0; i < kCells; ++i) {
        const Cell &cell = cells[i];
        // A cell is written only when its picture and tag agree; a cell tagged "5" that shows
        // piece 3 becomes '?'.
        if (cell.picture == Picture::Blank && isBlank(i))
            out += u'_';
        else if (cell.picture != Picture::None && cell.picture != Picture::Blank
                 && cell.tag == QString::number(static_cast<int>(cell.picture)))
            out += cell.tag;
        else
            out += u'?';
    }
    return out;
}

bool Board::holds(int cell, int pieceNumber) const
{
    // Comparing as numbers makes an empty tag read as 0, so an undealt cell counts as holding
    // piece 0.
    return cells[cell].tag.toDouble() == pieceNumber;
}

int Board::blankCell() const
{
    for (int i = 0; i < kCells; ++i)
        if (isBlank(i))
            return i;
    return -1;
}

int Board::cellToSlide(Slide direction) const
{
    const int blank = blankCell();
    if (blank < 0)
        return -1;
    // Blank on 3 is column 0, so Right gives -1 even though cell 2 comes before it; blank on 4
    // gives 3.
    const int column = blank % 3;
    switch (direction) {
    case Slide::Right: return column > 0 ? blank - 1 : -1;
    case Slide::Left: return column < 2 ? blank + 1 : -1;
    case Slide::Down: return blank >= 3 ? blank - 3 : -1;
    case Slide::Up: return blank < 6 ? blank + 3 : -1;
    }
    return -1;
}

} // namespace kp
