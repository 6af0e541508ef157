// Where every control of the two windows stands, and the fonts and colours they wear.
// All values are pixels of the client area, measured from its top-left corner.
#pragma once

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace kp::layout {

// --- The puzzle window ---

inline constexpr QSize kPuzzleClient{319, 195};

inline constexpr QRect kExitButton{224, 160, 65, 25};
inline constexpr QRect kRestartButton{216, 128, 81, 25};
// The move label's designed place and size. The label sizes itself to its text, so this
// rectangle only fixes its top edge and its centre line.
inline constexpr QRect kMoveLabel{224, 96, 63, 22};
inline constexpr QRect kLogo{208, 0, 99, 99};

// The board: cell k stands in column k mod 3 and row k div 3. A cell is wider than the pitch,
// so neighbours overlap by three pixels and the higher-numbered cell lies in front.
inline constexpr int kCellPitch = 64;
inline constexpr int kCellSide = 67;
constexpr QRect cellRect(int k)
{
    return {kCellPitch * (k % 3), kCellPitch * (k / 3), kCellSide, kCellSide};
}

// --- The farewell window ---

inline constexpr QSize kFarewellClient{199, 242};

inline constexpr QRect kFarewellExitButton{72, 208, 57, 25};
// The credit's designed place and size. It sizes itself to its text and is aligned left, so
// this rectangle only fixes its top-left corner.
inline constexpr QRect kCredit{24, 184, 156, 16};
// The farewell picture (198 x 198) stands 8 rows above the client area, so its top 8 rows are
// never seen. Its control covers only the part that shows, from the top of the client area,
// and draws the picture shifted up by those 8 rows: no part of it lies outside the window.
inline constexpr QRect kFarewellPicture{0, 0, 198, 190};
inline constexpr QPoint kFarewellPictureShift{0, -8};

// --- Colours ---

inline constexpr QColor kWindowBackground{255, 255, 255};
inline constexpr QColor kTextRed{255, 0, 0};
inline constexpr QColor kPuzzleButtonFace{224, 224, 224};
inline constexpr QColor kFarewellButtonFace{255, 255, 255};
// The outline that marks the control with the keyboard focus.
inline constexpr QColor kFocusMark{64, 64, 64};

// --- Fonts ---

struct FontSpec {
    const char *family;
    qreal points;
    bool bold;
    bool underline;
};

inline constexpr FontSpec kMoveLabelFont{"Arial", 14.25, true, false};
inline constexpr FontSpec kPuzzleButtonFont{"Arial", 9.75, false, false};
inline constexpr FontSpec kCreditFont{"Arial", 9.75, true, true};
inline constexpr FontSpec kFarewellButtonFont{"Arial", 9.0, true, false};

// Arial where it is installed, else its metric twin (Liberation Sans) through fontconfig,
// else any sans-serif face. Each of these carries the Greek letters.
inline QFont makeFont(const FontSpec &wanted)
{
    QFont font(QString::fromLatin1(wanted.family));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(wanted.points);
    font.setBold(wanted.bold);
    font.setUnderline(wanted.underline);
    return font;
}

} // namespace kp::layout
