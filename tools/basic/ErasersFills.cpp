// Erasers that restore the background picture, the two area fills and the colour
// picker.

#include <QLabel>
#include <QToolButton>
#include <vector>

#include "surface/DrawingSurface.h"
#include "tools/basic/ErasersFills.h"
#include "tools/basic/RubberBand.h"
#include "tools/basic/ShapeTools.h"

void FloodFillSameColour(DrawingSurface& s, int x, int y) {
    constexpr int kVisitLimit = 100000;
    FillState& f = s.State<FillState>();
    QImage& image = s.Picture().Image();
    const int w = image.width(), h = image.height();
    // A click beside the picture has no colour of its own to follow.
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    const QRgb fill = ToQRgb(f.FillColour);
    const QRgb target = ToQRgb(f.TargetColour) & 0xFFFFFF;
    uchar* const bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    const auto at = [&](int px, int py) -> QRgb& { return reinterpret_cast<QRgb*>(bits + py * stride)[px]; };
    int left = x, right = x, top = y, bottom = y;
    TCanvas& canvas = s.Canvas();
    const auto paint = [&](int px, int py) {
        canvas.Keep(QRect(px, py, 1, 1));
        at(px, py) = fill;
        left = std::min(left, px);
        right = std::max(right, px);
        top = std::min(top, py);
        bottom = std::max(bottom, py);
    };

    // One frame per visit in progress: its pixel and the next neighbour to look at.
    struct Frame {
        int x, y, next;
    };
    std::vector<Frame> stack;
    stack.reserve(1024);
    const auto visit = [&](int vx, int vy) {
        if (++f.FillVisitCount > kVisitLimit) return;
        if (f.FillColour == f.TargetColour) return;
        paint(vx, vy);
        stack.push_back({vx, vy, 0});
    };
    static constexpr int kDx[4] = {-1, 1, 0, 0};
    static constexpr int kDy[4] = {0, 0, -1, 1};

    visit(x, y);
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next == 4) {
            stack.pop_back();
            continue;
        }
        const int nx = frame.x + kDx[frame.next], ny = frame.y + kDy[frame.next];
        ++frame.next;
        if (nx < 0 || ny < 0 || nx >= w || ny >= h || (at(nx, ny) & 0xFFFFFF) != target) continue;
        // Painted before its visit, so it stays painted once the visits run out.
        paint(nx, ny);
        visit(nx, ny);
    }
    s.Canvas().AddDamage(QRect(QPoint(left, top), QPoint(right, bottom)));
}

namespace {

// Codes 6 and 60: a dashed grey box follows the drag; the release restores the box
// from the background picture, and code 60 then paints it in the background colour
// found two pixels inside the press corner.
class BoxEraser : public RubberBandTool {
public:
    explicit BoxEraser(bool flat) : flat_(flat) {}

    bool Release(DrawingSurface& s) const override {
        // The box on the picture is the one for the last move.
        ErasePreview(s);
        const TRect box = Rect(s.PressPoint.X, s.PressPoint.Y, s.CurPoint.X, s.CurPoint.Y);
        TCanvas& c = s.Canvas();
        c.CopyRect(box, s.Image2->Canvas(), box);
        if (flat_) {
            const TColor colour = c.Pixels(s.PressPoint.X + 2, s.PressPoint.Y + 2);
            c.Pen.Color = colour;
            c.Brush.Color = colour;
            c.Brush.Style = bsSolid;
            c.Pen.Width = 1;
            // Solid, so the outline has no gaps of the old picture: the box is one colour.
            c.Pen.Style = psSolid;
            c.Pen.Mode = Toolbar().PenMixMode;
            c.Rectangle(box);
        }
        c.Pen.Mode = pmCopy;
        s.PrevPoint = s.PressPoint;
        return true;
    }

protected:
    void SetPen(DrawingSurface&, TCanvas& c) const override {
        c.Pen.Width = 1;
        c.Pen.Color = clGray;
        c.Pen.Style = psDash;
        c.Brush.Style = bsClear;
    }
    void Figure(DrawingSurface&, TCanvas& c, TPoint a, TPoint b) const override { c.Rectangle(a.X, a.Y, b.X, b.Y); }
    void Readout(DrawingSurface& s) const override { shapes::BoxReadout(s, shapes::WidthHeightText(s)); }

private:
    bool flat_;
};

// Tools whose release is all they do; the release records the picture.
class ClickTool : public Tool {
public:
    void Press(DrawingSurface& s) const override { s.RecordHistory = true; }
};

// Code 66: a square of 4W + 4 pixels around the pointer is restored on every move,
// with Panel4 over it as the eraser's marker.
class SmallEraser : public ClickTool {
public:
    void Move(DrawingSurface& s) const override {
        const int a = 2 * Toolbar().PenWidth + Round(2 * Toolbar().Scale);  // PenWidth is scaled already
        const TPoint p = s.CurPoint;
        s.Panel4->setGeometry(p.X - a, p.Y - a, 2 * a, 2 * a);
        s.Panel4->show();
        s.Panel4->raise();
        const TRect square = Rect(p.X - a, p.Y - a, p.X + a, p.Y + a);
        s.Canvas().CopyRect(square, s.Image2->Canvas(), square);
        s.PrevPoint = p;
    }
};

// Code 116: the connected area of exactly the clicked colour takes the pen colour.
class SameColourFill : public ClickTool {
public:
    bool Release(DrawingSurface& s) const override {
        FillState& f = s.State<FillState>();
        f.FillColour = Toolbar().PenColor;
        f.FillVisitCount = 0;
        f.TargetColour = s.Canvas().Pixels(s.CurPoint.X, s.CurPoint.Y);
        if (f.FillColour != f.TargetColour) FloodFillSameColour(s, s.CurPoint.X, s.CurPoint.Y);
        return true;
    }
};

// Code 1161: the pen colour spreads from the click up to a border of the pen colour.
class BorderFill : public ClickTool {
public:
    bool Release(DrawingSurface& s) const override {
        TCanvas& c = s.Canvas();
        c.Brush.Color = Toolbar().PenColor;
        c.Brush.Style = bsSolid;
        c.FloodFill(s.CurPoint.X, s.CurPoint.Y, Toolbar().PenColor, fsBorder);
        return true;
    }
};

// Code 117: the colour under the pointer is shown while moving and becomes the pen
// colour at the release, after which the freehand pen is the tool.
class ColourPicker : public ClickTool {
public:
    bool Hover(DrawingSurface& s) const override {
        const TColor colour = s.Canvas().Pixels(s.CurPoint.X, s.CurPoint.Y);
        QLabel* label = s.Label3;
        label->setText(QStringLiteral("R:%1 G:%2 B:%3")
                           .arg(GetRValue(colour))
                           .arg(GetGValue(colour))
                           .arg(GetBValue(colour)));
        label->adjustSize();
        label->move(s.Beside(s.CurPoint.X, s.CurPoint.Y, -label->width() / 2, -label->height() - 3));
        if (s.ShowHints) label->show();
        return false;
    }

    bool Release(DrawingSurface& s) const override {
        const TColor colour = s.Canvas().Pixels(s.CurPoint.X, s.CurPoint.Y);
        Toolbar().PenColor = colour;
        s.Canvas().Pen.Color = colour;
        s.Canvas().Brush.Color = colour;
        Toolbar().PaintSwatch(colour);
        Toolbar().ChooseTool(1);
        return true;
    }
};

const BoxEraser boxEraser(false);
const BoxEraser backgroundEraser(true);
const SmallEraser smallEraser;
const SameColourFill sameColourFill;
const BorderFill borderFill;
const ColourPicker colourPicker;

const ToolRegistration registrations[] = {
    {{6}, &boxEraser},        {{60}, &backgroundEraser}, {{66}, &smallEraser},
    {{116}, &sameColourFill}, {{1161}, &borderFill},     {{117}, &colourPicker},
};

}  // namespace
