// Straight lines: the plain line (2) and the dashed line (23), both rubber bands with
// an angle-and-length read-out, and the right-angle polyline (22) built one click
// per vertex.

#include <QLabel>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/Cursor.h"
#include "surface/DrawingSurface.h"
#include "tools/Tool.h"
#include "tools/basic/Lines.h"
#include "tools/basic/RubberBand.h"
#include "tools/basic/StrokeHelpers.h"

namespace {

constexpr double kRadiansPerDegree = M_PI / 180.0;

int RoundedDistance(TPoint a, TPoint b) {
    const double dx = double(a.X) - b.X, dy = double(a.Y) - b.Y;
    return Round(std::sqrt(dx * dx + dy * dy));
}

// Codes 2 and 23 preview the same plain line in the width box's width; they differ
// in what the release draws.
class StraightLineBase : public RubberBandTool {
protected:
    void Figure(DrawingSurface&, TCanvas& c, TPoint a, TPoint b) const override {
        c.MoveTo(a.X, a.Y);
        c.LineTo(b.X, b.Y);
    }
    void SetPen(DrawingSurface&, TCanvas& c) const override {
        c.Pen.Color = Toolbar().PenColor;
        c.Pen.Width = WidthBoxValue();
        c.Pen.Style = Toolbar().LineStyle;
        c.Brush.Style = bsClear;
    }
    void Readout(DrawingSurface& s) const override {
        AngleLengthReadout(s, s.PressPoint, s.CurPoint);
        s.Label3->show();
    }
    void PressStep(DrawingSurface& s) const override { PressReadout(s); }

    // Takes the last preview away with the pen it was drawn with and leaves that pen
    // (the width of the drag) on the canvas for the final figure. The release does
    // not read the width box again.
    void ErasePreviewForRelease(DrawingSurface& s) const {
        ErasePreview(s);
        s.Label3->hide();
        TCanvas& c = s.Canvas();
        c.Pen.Mode = pmCopy;
        c.Pen.Color = Toolbar().PenColor;
        c.Pen.Style = Toolbar().LineStyle;
    }
};

// Code 2.
class StraightLine : public StraightLineBase {
public:
    bool Release(DrawingSurface& s) const override {
        ErasePreviewForRelease(s);
        if (Toolbar().AngleSnapChecked()) s.CurPoint = AngleSnap(s.PressPoint, s.CurPoint);
        TCanvas& c = s.Canvas();
        c.Pen.Mode = Toolbar().PenMixMode;
        const int W = c.Pen.Width;
        // A click without a drag is a line of length 0: nothing to see.
        if (s.CurPoint != s.PressPoint) {
            // The canvas draws patterns one pixel wide only; a width of 0 or 1 is
            // a one-pixel line already.
            if (W > 1 && c.Pen.Style != psSolid)
                DrawHairlineBundle(c, s.PressPoint.X, s.PressPoint.Y, s.CurPoint.X, s.CurPoint.Y, W);
            else
                Figure(s, c, s.PressPoint, s.CurPoint);
        }
        s.PrevPoint = s.CurPoint;
        return true;
    }
};

// Code 23: solid dashes of 4 × width with gaps of 2 × width, always copied.
class DashedStraightLine : public StraightLineBase {
public:
    void Move(DrawingSurface& s) const override {
        StraightLineBase::Move(s);
        if (!s.ShowHints) s.Label3->hide();
    }

    bool Release(DrawingSurface& s) const override {
        ErasePreviewForRelease(s);
        int len = RoundedDistance(s.PressPoint, s.CurPoint);
        double d = DirectionAngle(s.PressPoint, s.CurPoint);
        if (Toolbar().AngleSnapChecked()) {
            d = SnappedDirection(d);
            s.CurPoint = AngleSnap(s.PressPoint, s.CurPoint);
            len = RoundedDistance(s.PressPoint, s.CurPoint);
        }
        TCanvas& c = s.Canvas();
        c.Pen.Style = psSolid;
        c.Pen.Mode = pmCopy;
        // A width of 0 still draws one-pixel lines; its dashes are those of width 1.
        const int W = std::max(c.Pen.Width, 1);
        const int dash = 4 * W;
        const int period = dash + dash / 2;
        const int n = len / period;
        // Shorter than one dash and gap: nothing drawn, nothing recorded.
        if (n < 1) return false;
        const double r = d * kRadiansPerDegree;
        const double cs = std::cos(r), sn = std::sin(r);
        const TPoint p = s.PressPoint;
        for (int i = 0; i <= n; ++i) {
            c.MoveTo(p.X + Round(cs * i * period), p.Y + Round(sn * i * period));
            c.LineTo(p.X + Round(cs * (dash + i * period)), p.Y + Round(sn * (dash + i * period)));
        }
        return true;
    }
};

// Code 22. Clicks commit vertices; moves, with the button up or down, only show the
// next segment. Undo, redo, clear-all, a tool change and switch-off end the polyline.
class RightAnglePolyline : public Tool {
public:
    bool Hover(DrawingSurface& s) const override {
        PolylineState& p = s.State<PolylineState>();
        s.Image1->setCursor(Qt::ArrowCursor);
        if (!p.PolylineActive) {
            // No polyline under way: no preview on the picture.
            p.PolylinePreviewShown = false;
            return true;
        }
        ErasePreview(s);
        DrawPreview(s, RightAngleEnd(p.PolylineAnchor, s.CurPoint));
        const bool far = std::abs(s.CurPoint.X - p.PolylineAnchor.X) > 9 ||
                         std::abs(s.CurPoint.Y - p.PolylineAnchor.Y) > 9;
        s.Image1->setCursor(far ? Qt::CrossCursor : Qt::PointingHandCursor);
        s.PrevPoint = s.CurPoint;
        return true;
    }

    void Press(DrawingSurface& s) const override {
        PolylineState& p = s.State<PolylineState>();
        TCanvas& c = s.Canvas();
        c.Pen.Color = Toolbar().PenColor;
        c.Pen.Width = Toolbar().PenWidth;
        const TPoint a = p.PolylineAnchor, q = s.CurPoint;
        if (!p.PolylineActive) {
            p.PolylinePreviewShown = false;
            // An anchor at (0, 0) could never be committed or finished.
            if (q == Point(0, 0)) return;
            p.PolylineAnchor = q;
            p.PolylineActive = true;
            s.PrevPoint = q;
            c.MoveTo(q.X, q.Y);
            s.RecordHistory = false;
            return;
        }
        if (a == Point(0, 0)) return;
        const TPoint end = RightAngleEnd(a, q);
        ErasePreview(s);
        SetSegmentPen(c, Toolbar().PenMixMode);
        DrawSegment(c, a, end);
        if (std::abs(q.X - a.X) < 15 && std::abs(q.Y - a.Y) < 15) {
            // Finish: the release of this click records the whole polyline.
            p.PolylineActive = false;
            s.RecordHistory = true;
            s.Image1->setCursor(Qt::ArrowCursor);
            return;
        }
        s.RecordHistory = false;
        p.PolylineAnchor = end;
        // Put the pointer on the new vertex, so the next segment starts under it.
        const QPoint screen = s.Image1->mapToGlobal(
            QPoint(s.Image1->ToUnits(Round(end.X * double(s.ViewWidth) / s.BaseWidth)),
                   s.Image1->ToUnits(Round(end.Y * double(s.ViewHeight) / s.BaseHeight))));
        SetCursorPos(screen.x(), screen.y());
        s.Image1->setCursor(Qt::PointingHandCursor);
        s.PrevPoint = p.PolylineAnchor;
    }

    // The segments committed so far stay; the preview goes, and the next click starts
    // a new polyline.
    void Abandon(DrawingSurface& s) const override {
        ErasePreview(s);
        PolylineState& p = s.State<PolylineState>();
        if (!p.PolylineActive) return;
        p.PolylineActive = false;
        s.RecordHistory = true;
        s.Image1->setCursor(Qt::ArrowCursor);
    }

private:
    // Horizontal when the pointer is farther off in x than in y, else vertical.
    static TPoint RightAngleEnd(TPoint anchor, TPoint q) {
        return std::abs(q.Y - anchor.Y) < std::abs(q.X - anchor.X) ? Point(q.X, anchor.Y)
                                                                   : Point(anchor.X, q.Y);
    }

    // Previews and segments share one pen, so a preview is taken away exactly and the
    // last segment looks like the others: patterns other than dashes are drawn only
    // one pixel wide.
    static void SetSegmentPen(TCanvas& c, TPenMode mode) {
        const TPenStyle style = Toolbar().LineStyle;
        c.Pen.Color = Toolbar().PenColor;
        c.Pen.Width = style == psSolid || style == psDash ? Toolbar().PenWidth : 1;
        c.Pen.Style = style;
        c.Pen.Mode = mode;
    }

    static void DrawSegment(TCanvas& c, TPoint a, TPoint b) {
        if (a == b) return;
        if (c.Pen.Style == psDash && c.Pen.Width != 1) {
            DrawDashedLine(c, a.X, a.Y, b.X, b.Y);
        } else {
            c.MoveTo(a.X, a.Y);
            c.LineTo(b.X, b.Y);
        }
    }

    static void DrawPreview(DrawingSurface& s, TPoint end) {
        PolylineState& p = s.State<PolylineState>();
        const TPoint a = p.PolylineAnchor;
        if (end == a) return;
        TCanvas& c = s.Canvas();
        SetSegmentPen(c, pmNotXor);
        c.MoveTo(a.X, a.Y);
        c.LineTo(end.X, end.Y);
        p.PolylinePreviewShown = true;
        p.PolylinePreviewEnd = end;
        p.PolylinePreviewPen = c.Pen;
        const int margin = std::max(c.Pen.Width, 1) / 2 + 2;
        const QImage& image = s.Picture().Image();
        p.PolylinePreviewBox = QRect(QPoint(std::min(a.X, end.X), std::min(a.Y, end.Y)),
                                     QPoint(std::max(a.X, end.X), std::max(a.Y, end.Y)))
                                   .adjusted(-margin, -margin, margin, margin) &
                               image.rect();
        p.PolylinePreviewPixels = image.copy(p.PolylinePreviewBox);
    }

    // True while the picture still holds exactly what the preview left: an undo, a
    // board page or another tool may have changed it since.
    static bool PreviewStillThere(DrawingSurface& s) {
        PolylineState& p = s.State<PolylineState>();
        const QImage& image = s.Picture().Image();
        const QRect box = p.PolylinePreviewBox;
        const QImage& saved = p.PolylinePreviewPixels;
        if (box.isEmpty() || !image.rect().contains(box) || saved.size() != box.size()) return false;
        const size_t bytes = size_t(box.width()) * sizeof(QRgb);
        for (int y = 0; y < box.height(); ++y) {
            const auto* now = reinterpret_cast<const QRgb*>(image.constScanLine(box.top() + y)) + box.left();
            if (std::memcmp(now, saved.constScanLine(y), bytes) != 0) return false;
        }
        return true;
    }

    static void ErasePreview(DrawingSurface& s) {
        PolylineState& p = s.State<PolylineState>();
        if (!p.PolylinePreviewShown) return;
        p.PolylinePreviewShown = false;
        if (PreviewStillThere(s)) {
            TCanvas& c = s.Canvas();
            c.Pen = p.PolylinePreviewPen;
            c.MoveTo(p.PolylineAnchor.X, p.PolylineAnchor.Y);
            c.LineTo(p.PolylinePreviewEnd.X, p.PolylinePreviewEnd.Y);
        }
        p.PolylinePreviewPixels = QImage();
    }
};

const StraightLine straightLine;
const DashedStraightLine dashedStraightLine;
const RightAnglePolyline rightAnglePolyline;
const ToolRegistration straightReg{{2}, &straightLine};
const ToolRegistration dashedStraightReg{{23}, &dashedStraightLine};
const ToolRegistration polylineReg{{22}, &rightAnglePolyline};

}  // namespace
