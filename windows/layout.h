// Where every control of the two windows stands, and the fonts and colours they wear.
// All values are pixels of the client area, measured from its top-left corner.
#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QSize>

namespace kp::layout {

// --- The puzzle window ---

inline constexpr QSize kPuzzleClient{319, 195};

inline constexpr QRect kCmdExit{224, 160, 65, 25};
inline constexpr QRect kCmdRestart{216, 128, 81, 25};
inline constexpr QRect kImgred{336, 304, 66, 66};     // holder, below and right of the client area
inline constexpr QRect kLabel1{224, 96, 63, 22};      // stored size; the label sizes itself to its text
inline constexpr QRect kImgtmp{232, 304, 65, 65};     // holder, below the client area
inline constexpr QRect kImage2{208, 0, 99, 99};       // the logo

// The board: cell k stands in column k mod 3 and row k div 3. A cell is wider than the pitch,
// so neighbours overlap by three pixels and the higher-numbered cell lies in front.
inline constexpr int kCellPitch = 64;
inline constexpr int kCellSide = 67;
constexpr QRect cellRect(int k)
{
    return {kCellPitch * (k % 3), kCellPitch * (k / 3), kCellSide, kCellSide};
}

// The nine piece holders: a 3x3 grid in reading order that begins below the client area.
inline constexpr int kHolderPitch = 72;
inline constexpr int kHolderTop = 232;
inline constexpr int kHolderSide = 66;
constexpr QRect holderRect(int k)
{
    return {kHolderPitch * (k % 3), kHolderTop + kHolderPitch * (k / 3), kHolderSide, kHolderSide};
}

// --- The farewell window ---

inline constexpr QSize kFarewellClient{199, 242};

inline constexpr QRect kCmdreturn{72, 208, 57, 25};
inline constexpr QRect kCredit{24, 184, 156, 16};     // stored size; sizes itself to its text
// The farewell picture starts above the client area: its top 8 rows are never seen.
inline constexpr QRect kFarewellPicture{0, -8, 198, 198};

// --- Colours ---

inline constexpr QColor kWindowBackground{255, 255, 255};
inline constexpr QColor kTextRed{255, 0, 0};
inline constexpr QColor kPuzzleButtonFace{224, 224, 224};
inline constexpr QColor kFarewellButtonFace{255, 255, 255};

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
