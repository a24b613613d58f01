/*
 * Turns typed text into a bounded pen width, and scales widths above 1.
 */
#include "surface/WidthBox.h"

#include <algorithm>

#include "graphics/Types.h"

QString WidthBoxMessage() { return QStringLiteral("数据必须是自然数，1-500，请重新输入！"); }

int ScaledWidth(int width, double scale) { return width < 2 ? width : Round(width * scale); }

int WidthFromText(const QString& text) {
    const int width = StrToInt(text);
    if (width > kWidestPen) throw EConvertError(WidthBoxMessage());
    // Too low is clamped, not refused: -900 gives -500, while 0 stays 0.
    return std::max(width, kLowestPen);
}
