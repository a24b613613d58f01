#pragma once
// Basic value types and arithmetic shared by every layer: colours as $00BBGGRR,
// points and rectangles in picture pixels, the pen/brush enumerations, and the
// rounding and conversion rules the drawing code relies on.

#include <QRect>
#include <QRgb>
#include <QString>
#include <cstdint>
#include <stdexcept>

using TColor = std::uint32_t;  // $00BBGGRR: red in the low byte

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;

constexpr TColor RGB(int r, int g, int b) {
    return TColor(r & 0xFF) | (TColor(g & 0xFF) << 8) | (TColor(b & 0xFF) << 16);
}
constexpr int GetRValue(TColor c) { return int(c & 0xFF); }
constexpr int GetGValue(TColor c) { return int((c >> 8) & 0xFF); }
constexpr int GetBValue(TColor c) { return int((c >> 16) & 0xFF); }
// QImage RGB32 pixel (0xffRRGGBB) <-> TColor.
constexpr QRgb ToQRgb(TColor c) { return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)); }
constexpr TColor FromQRgb(QRgb p) { return RGB(qRed(p), qGreen(p), qBlue(p)); }

struct TPoint {
    int X = 0;
    int Y = 0;
    friend bool operator==(const TPoint&, const TPoint&) = default;
};
inline TPoint Point(int x, int y) { return {x, y}; }

// Right and bottom edges excluded, as GDI's rectangles.
struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    QRect ToQRect() const { return QRect(Left, Top, Right - Left, Bottom - Top); }
    friend bool operator==(const TRect&, const TRect&) = default;
};
inline TRect Rect(int l, int t, int r, int b) { return {l, t, r, b}; }

enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };

// The sixteen binary raster operations, in VCL's TPenMode order. This is not GDI's R2_
// numbering (R2_BLACK = 1, R2_NOTMERGEPEN = 2 is pmNotMerge, R2_COPYPEN = 13 is pmCopy).
enum TPenMode {
    pmBlack,
    pmWhite,
    pmNop,
    pmNot,
    pmCopy,
    pmNotCopy,
    pmMergePenNot,
    pmMaskPenNot,
    pmMergeNotPen,
    pmMaskNotPen,
    pmMerge,
    pmNotMerge,
    pmMask,
    pmNotMask,
    pmXor,
    pmNotXor
};

enum TBrushStyle { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross };

enum TFillStyle { fsSurface, fsBorder };

enum TPixelFormat { pf24bit, pf32bit };

// Font style flags.
enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = unsigned;

// Rounds halves to the even neighbour (banker's rounding), as the drawing maths expects.
int Round(double v);

// Thrown by StrToInt for text that is not a whole number; what() is the message to show.
class EConvertError : public std::runtime_error {
public:
    explicit EConvertError(const QString& message);
    QString Message() const { return message_; }

private:
    QString message_;
};

// Whole number in decimal (optional sign, surrounding blanks allowed; "$" hex as well).
// Throws EConvertError with a readable message in the program's language ("“abc”不是有效的整数。").
int StrToInt(const QString& text);
