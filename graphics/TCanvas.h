#pragma once
// A drawing canvas with GDI's rules over a TBitmap's QImage. Every drawing call is
// one QPainter pass (antialiasing off) or one pass of our own pixel code, and adds
// the rectangle it touched to the canvas's damage.
//
// Figures (lines, outlines and their interiors) are first rasterised into a coverage
// mask and then mixed into the picture with Pen.Mode, each pixel once: pen over
// brush, never both. The exception is GDI's own: an ellipse or round rectangle with a
// one-pixel pen fills its whole region and then strokes the outline over it, so its
// outline pixels take the brush and then the pen. Any figure drawn twice in pmNotXor
// leaves no trace, hatch gaps stay transparent in every mode, and RGB32 pixels stay
// opaque.
// - Arcs are stretches of the whole ellipse's outline; Bézier chains are flattened
//   into short straight pieces as GDI flattens them and drawn as a polyline.
// - Pen.Width <= 1 draws GDI's one-pixel lines (end pixel left out, styles patterned
//   pixel by pixel and continued along a whole outline). Under a solid brush the
//   background is opaque, as VCL sets it: the pattern's gaps take the brush colour
//   (mixed by Pen.Mode like the dashes); under any other brush they stay transparent.
//   Wider pens are solid and
//   built as GDI builds them: a band Width pixels across along every segment of the
//   one-pixel outline and the pen's round dot (GDI's elliptic region of Width x Width
//   pixels, from Width/2 up and left) at every outline pixel, so ends and joins are
//   round and a figure narrower than the pen is a solid dot. psInsideFrame shrinks a
//   box figure's box as GDI does (Width/2 at left and top, (Width-1)/2 at right and
//   bottom) so the whole stroke stays inside the box.
// - Hatches are 8x8 cells anchored at the bitmap origin, as GDI's: bsHorizontal's lines
//   run through row 3 of each cell, bsVertical's through column 4.
// - Pen.Mode applies to figures only. FillRect, FrameRect and FloodFill paint the
//   brush as it is, and text and block transfers copy, as GDI's do.
// - Text is drawn antialiased (legible Chinese); bsSolid puts an opaque box in the
//   brush colour behind it, any other brush style leaves the background.

#include <QFont>
#include <QRect>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "graphics/PriorTiles.h"
#include "graphics/Types.h"

class QImage;
class QPainter;
class TBitmap;
namespace graphics_detail {
class Coverage;
}

struct TPen {
    TColor Color = clBlack;
    int Width = 1;
    TPenStyle Style = psSolid;
    TPenMode Mode = pmCopy;
};

struct TBrush {
    TColor Color = clWhite;
    TBrushStyle Style = bsSolid;
};

struct TFont {
    QString Name = QStringLiteral("Arial");
    int Height = 12;  // character height in pixels
    TColor Color = clBlack;
    TFontStyles Style = 0;

    // Size in points at 96 dpi, as font dialogs and the text tool speak of it.
    int Size() const;
    void SetSize(int points);
    QFont ToQFont() const;
};

// What figure calls laid down while it was attached to a canvas (TCanvas::Record), to be
// laid down once more: an XOR preview is taken away that way without being worked out
// again.
class TCanvasRecording {
public:
    TCanvasRecording();
    ~TCanvasRecording();
    TCanvasRecording(TCanvasRecording&&) noexcept;
    TCanvasRecording& operator=(TCanvasRecording&&) noexcept;
    // Something was recorded, nothing else was drawn meanwhile, and every figure was in
    // a mode that a second laying undoes (pmXor, pmNotXor, pmNot).
    bool Undoable() const;
    void Clear();

private:
    friend class TCanvas;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

class TCanvas {
    inline static double patternScale_ = 1.0;

public:
    explicit TCanvas(TBitmap& owner);
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;
    ~TCanvas();

    TPen Pen;
    TBrush Brush;
    TFont Font;

    // The one-pixel patterns' dashes, dots and gaps are drawn this many times longer on
    // every canvas: the teacher's interface scale, set once as the program starts.
    static void SetPatternScale(double scale);
    static double PatternScale() { return patternScale_; }

    // Lines: the end pixel is not drawn at width 1; wide pens have round ends and joins.
    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    TPoint GetPenPos() const { return penPos_; }
    void Polyline(const std::vector<TPoint>& points);
    void Polygon(const std::vector<TPoint>& points);     // outline with the pen, inside with the brush
    void PolyBezier(const std::vector<TPoint>& points);  // 3n+1 points

    // Bounding boxes in either corner order; right and bottom edges excluded.
    void Rectangle(int x1, int y1, int x2, int y2);
    void Rectangle(const TRect& r) { Rectangle(r.Left, r.Top, r.Right, r.Bottom); }
    void RoundRect(int x1, int y1, int x2, int y2, int cornerW, int cornerH);
    void Ellipse(int x1, int y1, int x2, int y2);
    void Ellipse(const TRect& r) { Ellipse(r.Left, r.Top, r.Right, r.Bottom); }
    // Counter-clockwise on the screen from the radial through (x3,y3) to the radial through (x4,y4).
    void Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
    void Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
    void Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
    void FillRect(const TRect& r);   // brush only
    void FrameRect(const TRect& r);  // one-pixel frame in the brush colour

    // fsBorder: fill outward from (x,y) up to pixels of colour c; fsSurface: fill the
    // connected area of colour c. Uses an explicit stack, never the thread's.
    void FloodFill(int x, int y, TColor c, TFillStyle style);

    // Copies src's rectangle into dest, stretching by nearest neighbour; an inverted
    // rectangle (Right < Left or Bottom < Top) mirrors.
    void CopyRect(const TRect& dest, const TCanvas& src, const TRect& source);
    void Draw(int x, int y, const TBitmap& graphic);  // as StretchDraw at the graphic's own size
    // Honours graphic.Transparent: pixels equal to its transparent colour are skipped.
    void StretchDraw(const TRect& dest, const TBitmap& graphic);

    void TextOut(int x, int y, const QString& text);
    int TextWidth(const QString& text) const;
    int TextHeight(const QString& text) const;

    // Outside the bitmap reads give white and writes are ignored.
    TColor Pixels(int x, int y) const;
    void SetPixel(int x, int y, TColor c);

    // Between BeginBatch and EndBatch, figures with no brush, whose pen is solid or leaves
    // its gaps alone (no solid brush), in pmCopy, pmXor, pmNotXor or pmNot are gathered
    // and laid down together at EndBatch, each pixel once, with the same result as one by
    // one (copy lays their union, the XOR modes the pixels an odd number of them cover). A curve of hundreds of short wide
    // segments then costs its area, not hundreds of overlapping pen dots mixed one by
    // one. Any other figure, pen or mode first lays down what was gathered. Only figure
    // calls may come in between: nothing else sees the gathered pixels until EndBatch.
    // Batches nest: the outermost EndBatch lays them (a curve drawn in many passes, each
    // a batch of its own, is then laid once).
    void BeginBatch();
    void EndBatch();

    // Between BeginDashOnward and EndDashOnward, each LineTo that starts where the last
    // one ended carries the pen's dash pattern on from where that one left it, as one
    // polyline would; MoveTo starts it afresh. A curve of hundreds of short segments then
    // shows its dashes instead of the first dash of each segment, which looks solid.
    void BeginDashOnward();
    void EndDashOnward();

    // Records into `into` (cleared first) until Record(nullptr). Drawing other than
    // figures meanwhile leaves the recording not Undoable.
    void Record(TCanvasRecording* into);
    // Lays an Undoable recording down again, last figure first, which takes it off the
    // picture, and clears it. False, and nothing done, when it is not Undoable.
    bool Unlay(TCanvasRecording& recording);

    // Damage: the union of what drawing calls touched since the last reset. OnDamage,
    // when set, is told every rectangle as it is drawn (a view repaints just that).
    QRect Damage() const { return damage_; }
    void ResetDamage() { damage_ = QRect(); }
    // What the picture held before it was drawn on, for the undo history: whoever
    // writes pixels calls Keep for them first, then reports them with AddDamage.
    PriorTiles& Prior() { return prior_; }
    const PriorTiles& Prior() const { return prior_; }
    void Keep(const QRect& area) {
        if (prior_.On()) KeepNow(area);
    }
    void AddDamage(const QRect& r);
    // As above for a drawing whose touched pixels lie in `pieces` (within `bounds`): the
    // view is told each piece, so a thin figure across the screen repaints what it covers.
    void AddDamage(const QRect& bounds, const std::vector<QRect>& pieces);
    std::function<void(const QRect&)> OnDamage;

    TBitmap& Owner() const { return owner_; }

    // Used by the figure code: takes the coverage into the batch if one is open and the
    // figure may join it; false when it must be drawn now.
    bool Gather(graphics_detail::Coverage& coverage, bool brushed);
    // Used by the figure code: the batch's coverage when one is open and the figure may
    // join it (whether its pixels flip or set the batch's in `toggle`), else null.
    graphics_detail::Coverage* Joining(bool brushed, bool& toggle);
    // Used by the figure code: mixes a figure's coverage into the bitmap, reports what it
    // touched, and keeps it in the recording if one is open.
    void Lay(graphics_detail::Coverage&& coverage, TPenMode mode, TColor pen, TColor brush, TBrushStyle style);

private:
    TBitmap& owner_;
    TPoint penPos_;
    PriorTiles prior_;
    void KeepNow(const QRect& area);
    QRect damage_;
    int dashOnward_ = 0;
    long long dashPosition_ = 0;  // pixels of pattern already used from penPos_ on
    bool batching_ = false;
    int batchDepth_ = 0;
    std::unique_ptr<graphics_detail::Coverage> batch_;  // what was gathered, with:
    TPenMode batchMode_ = pmCopy;
    TColor batchPen_ = 0;
    TCanvasRecording* recording_ = nullptr;
    // Lays what the batch gathered, if anything; the batch stays open.
    void LayBatch();
    // Lay without keeping.
    void Show(const graphics_detail::Coverage& coverage, TPenMode mode, TColor pen, TColor brush,
              TBrushStyle style);
};

// A batch of figure calls for the life of a scope (see TCanvas::BeginBatch).
class TCanvasBatch {
public:
    explicit TCanvasBatch(TCanvas& canvas) : canvas_(canvas) { canvas_.BeginBatch(); }
    ~TCanvasBatch() { canvas_.EndBatch(); }
    TCanvasBatch(const TCanvasBatch&) = delete;
    TCanvasBatch& operator=(const TCanvasBatch&) = delete;

private:
    TCanvas& canvas_;
};

// Dashes carried on from segment to segment for the life of a scope (see
// TCanvas::BeginDashOnward).
class TCanvasDashOnward {
public:
    explicit TCanvasDashOnward(TCanvas& canvas) : canvas_(canvas) { canvas_.BeginDashOnward(); }
    ~TCanvasDashOnward() { canvas_.EndDashOnward(); }
    TCanvasDashOnward(const TCanvasDashOnward&) = delete;
    TCanvasDashOnward& operator=(const TCanvasDashOnward&) = delete;

private:
    TCanvas& canvas_;
};

// A recording for the life of a scope (see TCanvas::Record).
class TCanvasRecorder {
public:
    TCanvasRecorder(TCanvas& canvas, TCanvasRecording& into) : canvas_(canvas) { canvas_.Record(&into); }
    ~TCanvasRecorder() { canvas_.Record(nullptr); }
    TCanvasRecorder(const TCanvasRecorder&) = delete;
    TCanvasRecorder& operator=(const TCanvasRecorder&) = delete;

private:
    TCanvas& canvas_;
};

// GDI's PlgBlt: maps the source rectangle (xSrc, ySrc, width, height) onto the
// parallelogram whose first three corners are dest[0] (image of the top-left),
// dest[1] (top-right) and dest[2] (bottom-left), nearest neighbour.
void PlgBlt(TCanvas& dest, const TPoint destPoints[3], const TCanvas& src, int xSrc, int ySrc, int width,
            int height);
