#include "graphics/TCanvas.h"

#include <QFontMetrics>
#include <QPainter>
#include <array>
#include <QPainterPath>
#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>

#include "graphics/Raster.h"
#include "graphics/TBitmap.h"

using graphics_detail::Coverage;
using graphics_detail::Vertex;

// ---- Font ----

namespace {
// Windows' MulDiv: a * b / c rounded half away from zero.
int MulDiv(int a, int b, int c) {
    const long long n = (long long)a * b;
    const long long half = std::llabs(c) / 2;
    return int((n >= 0) == (c >= 0) ? (std::llabs(n) + half) / std::llabs(c)
                                    : -((std::llabs(n) + half) / std::llabs(c)));
}
}  // namespace

int TFont::Size() const { return MulDiv(Height, 72, 96); }

void TFont::SetSize(int points) { Height = MulDiv(points, 96, 72); }

QFont TFont::ToQFont() const {
    QFont font(Name);
    font.setPixelSize(std::max(1, std::abs(Height)));
    font.setBold(Style & fsBold);
    font.setItalic(Style & fsItalic);
    font.setUnderline(Style & fsUnderline);
    font.setStrikeOut(Style & fsStrikeOut);
    return font;
}

// ---- Figures ----
//
// Coordinates below are "pixel index" coordinates: pixel (i, j) is the point (i, j).
// A fill covers the pixels whose point lies inside the path, left and top edges in,
// right and bottom out, which is GDI's rule for pen-less figures (see Coverage).

namespace {

// A figure in two forms: the exact path (curves kept) that wide pens stroke and
// pen-less fills cover, and the flattened one-pixel outline.
struct Figure {
    QPainterPath path;
    std::vector<Vertex> thin;
    bool filled = false;  // the interior takes the brush
    Qt::FillRule rule = Qt::OddEvenFill;
    // GDI's region for the interior when no one-pixel outline bounds it (no pen, or a
    // wide one): rows of spans from regionAt. Empty: the path's inside.
    std::vector<std::pair<int, int>> region;
    QPoint regionAt;
    long long dashPhase = 0;  // of a one-pixel patterned outline
};

long long RoundHalfUp(double v) { return (long long)std::floor(v + 0.5); }

int ClampToInt(long long v) { return int(std::clamp<long long>(v, INT_MIN / 2, INT_MAX / 2)); }

// The widest pen the canvas lays as wide as it is (see WideStroke).
constexpr int kWidestStroke = 1 << 14;

void AddThin(std::vector<Vertex>& thin, double x, double y, bool hard) {
    const Vertex v{ClampToInt(RoundHalfUp(x)), ClampToInt(RoundHalfUp(y)), hard};
    if (!thin.empty() && thin.back().x == v.x && thin.back().y == v.y) {
        thin.back().hard = thin.back().hard || hard;
        return;
    }
    thin.push_back(v);
}

struct EllipseGeometry {
    double cx, cy, rx, ry;
    QRectF Rect() const { return QRectF(cx - rx, cy - ry, 2 * rx, 2 * ry); }
};

// The box's pixels run from l to r-1 and t to b-1; the ellipse passes through the
// outermost ones.
EllipseGeometry EllipseIn(double l, double t, double r, double b) {
    return {(l + r - 1) / 2, (t + b - 1) / 2, std::max(0.0, (r - l - 1) / 2), std::max(0.0, (b - t - 1) / 2)};
}

// The one-pixel outline GDI draws for a round rectangle with corner ellipses of ew x eh
// pixels in the box l..r-1, t..b-1 (an ellipse when they span the box): the first
// quadrant's pixels by midpoint stepping (A. Zingl's error terms), from the right end
// of the middle row up to the top, mirrored left and then down, so the outline runs
// counter-clockwise from the right. Every pixel is a vertex; none is pruned.
std::vector<Vertex> RoundOutline(int l, int t, int r, int b, int ew, int eh) {
    std::vector<Vertex> q;
    q.reserve(size_t(std::max(0, ew) + std::max(0, eh)));
    const long long a = ew - 1, bb = eh - 1, odd = bb % 2;
    const long long aa8 = 8 * a * a, bb8 = 8 * bb * bb;
    long long dx = 4 * bb * bb * (1 - a), dy = 4 * a * a * (1 + odd), err = dx + dy + a * a * odd;
    int x = int(a), y = eh / 2, lastX = x, lastY = y;
    while (x >= ew / 2) {
        const long long e2 = 2 * err;
        q.push_back({r - ew + x, t + eh - 1 - y, true});
        lastX = x;
        lastY = y;
        if (e2 >= dx) {
            --x;
            dx += bb8;
            err += dx;
        }
        if (e2 <= dy) {
            ++y;
            dy += aa8;
            err += dy;
        }
    }
    // A narrow ellipse reaches the middle column before its top row: the tip goes
    // straight up from there.
    while (++lastY <= eh - 1) q.push_back({r - ew + lastX, t + eh - 1 - lastY, true});
    // Mirror left (the middle column once when the ellipse spans an odd width) ...
    std::vector<Vertex> half;
    half.reserve(2 * q.size());
    half = q;
    const bool oddW = ew % 2 && ew == r - l;
    for (size_t i = q.size(); i-- > 0;) {
        if (oddW && i + 1 == q.size()) continue;
        half.push_back({l + r - 1 - q[i].x, q[i].y, true});
    }
    // ... and down (the middle row once when it spans an odd height).
    std::vector<Vertex> all;
    all.reserve(2 * half.size() + 1);  // and the closing vertex
    all = half;
    const bool oddH = eh % 2 && eh == b - t;
    for (size_t i = half.size(); i-- > 0;) {
        if (oddH && i + 1 == half.size()) continue;
        all.push_back({half[i].x, t + b - 1 - half[i].y, true});
    }
    return all;
}

// Normalises a bounding box; false when it holds no pixel.
bool NormaliseBox(int x1, int y1, int x2, int y2, int& l, int& t, int& r, int& b) {
    l = std::min(x1, x2);
    r = std::max(x1, x2);
    t = std::min(y1, y2);
    b = std::max(y1, y2);
    return r > l && b > t;
}

// Wide inside-frame pens shrink the box, as GDI does, so the whole stroke stays inside:
// by Width/2 at the left and top, (Width-1)/2 at the right and bottom.
void InsideFrame(const TPen& pen, int& l, int& t, int& r, int& b) {
    if (pen.Style != psInsideFrame || pen.Width <= 1) return;
    l += pen.Width / 2;
    t += pen.Width / 2;
    r = std::max(l + 1, r - (pen.Width - 1) / 2);
    b = std::max(t + 1, b - (pen.Width - 1) / 2);
}

QPainterPath ThinPolygon(const std::vector<Vertex>& thin, Qt::FillRule rule) {
    QPolygonF polygon;
    polygon.reserve(qsizetype(thin.size()));
    for (const Vertex& v : thin) polygon << QPointF(v.x, v.y);
    QPainterPath path;
    path.addPolygon(polygon);
    path.closeSubpath();
    path.setFillRule(rule);
    return path;
}

// The band a wide pen lays along the segment (x1, y1)-(x2, y2): Width pixels across,
// split about the line as GDI rounds it (the wider half up and to the left of the
// direction of travel).
void BandQuad(int x1, int y1, int x2, int y2, int width, QPoint quad[4]) {
    const auto roundHalf = [](double v) { return (long long)std::floor(v + 0.5); };
    // Worked out in 64 bits and held within the canvas's coordinates: an end far off
    // the picture must not overflow.
    const auto corner = [](long long x, long long y) { return QPoint(ClampToInt(x), ClampToInt(y)); };
    const long long dx = (long long)x2 - x1, dy = (long long)y2 - y1, half = width / 2;
    if (dy == 0) {
        const long long top = y1 - half, l = std::min(x1, x2), r = std::max(x1, x2);
        quad[0] = corner(l, top), quad[1] = corner(r, top);
        quad[2] = corner(r, top + width), quad[3] = corner(l, top + width);
    } else if (dx == 0) {
        const long long left = x1 - half, t = std::min(y1, y2), b = std::max(y1, y2);
        quad[0] = corner(left, t), quad[1] = corner(left + width, t);
        quad[2] = corner(left + width, b), quad[3] = corner(left, b);
    } else {
        // Exact squares of whole numbers: the root is rounded once, as hypot's is.
        const double len = std::sqrt(double(dx) * double(dx) + double(dy) * double(dy));
        const double wx = width * double(std::llabs(dy)) / len, wy = width * double(std::llabs(dx)) / len;
        long long nx = roundHalf(wx / 2), ny = roundHalf(wy / 2);
        long long fx = roundHalf((wx + 1) / 2), fy = roundHalf((wy + 1) / 2);
        if (dx < 0) {
            fy = -fy;
            ny = -ny;
        }
        if (dy < 0) {
            std::swap(nx, fx);
            std::swap(ny, fy);
            nx = -nx;
            fx = -fx;
        }
        quad[0] = corner(x1 - nx, y1 + ny), quad[1] = corner(x1 + fx, y1 - fy);
        quad[2] = corner(x2 + fx, y2 - fy), quad[3] = corner(x2 - nx, y2 + ny);
    }
}

// For each of the eight one-pixel steps (index 3 * (dy + 1) + dx + 1), the pixels of
// its band that the pen's dots at its two ends leave out, as offsets from the step's
// start: found by drawing both once per width. A curve steps a pixel at a time, so
// its bands cost a few pixels each rather than a polygon fill.
const std::array<std::vector<QPoint>, 9>& UnitBandExtras(int width, const std::vector<std::pair<int, int>>& spans) {
    static std::vector<std::unique_ptr<std::array<std::vector<QPoint>, 9>>> known;  // by width
    if (known.size() <= size_t(width)) known.resize(size_t(width) + 1);
    if (known[size_t(width)]) return *known[size_t(width)];
    auto extras = std::make_unique<std::array<std::vector<QPoint>, 9>>();
    const auto inDot = [&](int x, int y, int cx, int cy) {
        const int r = y - (cy - width / 2), c = x - (cx - width / 2);
        return r >= 0 && r < int(spans.size()) && c >= spans[size_t(r)].first && c < spans[size_t(r)].second;
    };
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            if (dx == 0 && dy == 0) continue;
            const QRect box(-width - 2, -width - 2, 2 * width + 5, 2 * width + 5);
            Coverage band(box);
            QPoint quad[4];
            BandQuad(0, 0, dx, dy, width, quad);
            band.FillConvex(quad, 4, Coverage::kPen);
            for (int y = box.top(); y <= box.bottom(); ++y)
                for (int x = box.left(); x <= box.right(); ++x)
                    if (band.Get(x, y) != Coverage::kNone && !inDot(x, y, 0, 0) && !inDot(x, y, dx, dy))
                        (*extras)[size_t(3 * (dy + 1) + dx + 1)].push_back({x, y});
        }
    }
    known[size_t(width)] = std::move(extras);
    return *known[size_t(width)];
}

// An end farther than this off the reach of the pen is brought in along its segment:
// the band is then worked out between ends the sums can hold, and the part that shows
// moves by a pixel at most.
constexpr int kFarEnd = 1 << 20;

// Cuts the segment to window (Liang and Barsky's parameters); false when none of it
// lies inside.
bool ClipToWindow(const QRect& window, int& x1, int& y1, int& x2, int& y2) {
    const double dx = double(x2) - x1, dy = double(y2) - y1;
    double t0 = 0, t1 = 1;
    const auto edge = [&](double p, double q) {
        if (p == 0) return q >= 0;
        const double t = q / p;
        if (p < 0) {
            if (t > t1) return false;
            t0 = std::max(t0, t);
        } else {
            if (t < t0) return false;
            t1 = std::min(t1, t);
        }
        return true;
    };
    if (!edge(-dx, double(x1) - window.left()) || !edge(dx, double(window.right()) - x1) ||
        !edge(-dy, double(y1) - window.top()) || !edge(dy, double(window.bottom()) - y1))
        return false;
    const double ox = x1, oy = y1;
    x1 = int(std::lround(ox + t0 * dx)), y1 = int(std::lround(oy + t0 * dy));
    x2 = int(std::lround(ox + t1 * dx)), y2 = int(std::lround(oy + t1 * dy));
    return x1 != x2 || y1 != y2;
}

// GDI's geometric pen along the outline pixels: every segment as a band Width pixels
// across, and at every vertex the pen's round dot, which makes the round joins and
// ends. A pen as wide as a small figure so covers its middle solid.
void WideStroke(Coverage& coverage, const std::vector<Vertex>& thin, int penWidth) {
    // A pen this wide already covers any picture from a vertex on it; a wider one would
    // only make the dot's rows (and the sums below) grow without end.
    const int width = std::min(penWidth, kWidestStroke);
    const QRect& box = coverage.Box();
    const QRect reach = box.adjusted(-width, -width, width, width);
    // A dot that covers the whole box leaves nothing else to draw: a pen wider than the
    // picture then costs one fill, not a fill per vertex.
    const long long inner = width / 2 - 2;
    for (const Vertex& v : thin) {
        if (inner <= 0 || !box.contains(v.x, v.y)) continue;
        const long long fx = std::max<long long>(v.x - box.left(), box.right() - v.x);
        const long long fy = std::max<long long>(v.y - box.top(), box.bottom() - v.y);
        if (fx * fx + fy * fy > inner * inner) continue;
        coverage.FillSpans(box.left(), box.top(),
                           std::vector<std::pair<int, int>>(size_t(box.height()), {0, box.width()}),
                           Coverage::kPen);
        return;
    }
    const auto spans = graphics_detail::EllipseSpans(width, width);
    // A wide pen's dots cost far more than its bands: no need to work them out then.
    const auto* extras = width <= 64 ? &UnitBandExtras(width, spans) : nullptr;
    const QRect window = reach.adjusted(-kFarEnd, -kFarEnd, kFarEnd, kFarEnd);
    for (size_t i = 0; i + 1 < thin.size(); ++i) {
        int x1 = thin[i].x, y1 = thin[i].y, x2 = thin[i + 1].x, y2 = thin[i + 1].y;
        const long long dx = (long long)x2 - x1, dy = (long long)y2 - y1;
        if (dx == 0 && dy == 0) continue;
        if (extras && std::llabs(dx) <= 1 && std::llabs(dy) <= 1) {
            for (const QPoint& p : (*extras)[size_t(3 * (dy + 1) + dx + 1)]) coverage.Set(x1 + p.x(), y1 + p.y(), Coverage::kPen);
            continue;
        }
        if (std::max(x1, x2) < reach.left() || std::min(x1, x2) > reach.right() ||
            std::max(y1, y2) < reach.top() || std::min(y1, y2) > reach.bottom())
            continue;
        if ((!window.contains(x1, y1) || !window.contains(x2, y2)) && !ClipToWindow(window, x1, y1, x2, y2))
            continue;
        QPoint quad[4];
        BandQuad(x1, y1, x2, y2, width, quad);
        coverage.FillConvex(quad, 4, Coverage::kPen);
    }
    for (size_t i = 0; i < thin.size(); ++i) {
        const Vertex& v = thin[i];
        if (i > 0 && v.x == thin[i - 1].x && v.y == thin[i - 1].y) continue;
        if (!reach.contains(v.x, v.y)) continue;
        coverage.FillSpans(v.x - width / 2, v.y - width / 2, spans, Coverage::kPen);
    }
}

// Both ends of a segment within this of the picture: no end is then brought in
// (kFarEnd), whatever part of the picture the segment's box covers.
bool NearPicture(const QImage& image, std::initializer_list<Vertex> ends) {
    constexpr int kNear = 1 << 16;
    for (const Vertex& v : ends)
        if (v.x < -kNear || v.y < -kNear || v.x >= image.width() + kNear || v.y >= image.height() + kNear)
            return false;
    return true;
}

// The pixels WideStroke gives a segment of two vertices (the band and the pen's dot at
// each end), found row by row as one run or a few, and set or flipped in the batch
// within clip: one pass over its area, not one for each piece of it.
void WideSegmentPen(Coverage& batch, const Vertex& a, const Vertex& b, int penWidth, const QRect& clip,
                    bool toggle) {
    const int width = std::min(penWidth, kWidestStroke);
    const QRect area = clip & batch.Box();
    if (area.isEmpty()) return;
    // The dot's rows, kept for the next segment of the same width (a curve's hundreds).
    static thread_local int dotWidth = 0;
    static thread_local std::vector<std::pair<int, int>> dot;
    if (dotWidth != width) {
        dot = graphics_detail::EllipseSpans(width, width);
        dotWidth = width;
    }
    const bool same = a.x == b.x && a.y == b.y;
    const int top = std::max(area.top(), std::min(a.y, b.y) - width - 2);
    const int bottom = std::min(area.bottom() + 1, std::max(a.y, b.y) + width + 2);
    if (top >= bottom) return;
    // Up to three runs a row: each end's dot and the band (kept from segment to segment).
    static thread_local std::vector<std::array<std::pair<long long, long long>, 3>> rows;
    static thread_local std::vector<std::uint8_t> count;
    rows.resize(size_t(bottom - top));
    count.assign(size_t(bottom - top), 0);
    const auto add = [&](int y, long long lo, long long hi) {
        if (y < top || y >= bottom || lo >= hi) return;
        const size_t i = size_t(y - top);
        rows[i][count[i]++] = {lo, hi};
    };
    const auto addDot = [&](const Vertex& v) {
        const int y0 = v.y - width / 2, x0 = v.x - width / 2;
        for (int r = std::max(0, top - y0); r < width && y0 + r < bottom; ++r)
            add(y0 + r, (long long)x0 + dot[size_t(r)].first, (long long)x0 + dot[size_t(r)].second);
    };
    addDot(a);
    if (!same) {
        addDot(b);
        QPoint quad[4];
        BandQuad(a.x, a.y, b.x, b.y, width, quad);
        Coverage::ConvexRows(quad, 4, top, bottom,
                             [&](int y, long long lo, long long hi) { add(y, lo, hi); });
    }
    for (int y = top; y < bottom; ++y) {
        const size_t i = size_t(y - top);
        auto& runs = rows[i];
        const int n = count[i];
        if (n == 0) continue;
        std::sort(runs.begin(), runs.begin() + n);
        long long lo = runs[0].first, hi = runs[0].second;
        const auto lay = [&] {
            const long long x0 = std::max<long long>(lo, area.left()),
                            x1 = std::min<long long>(hi, area.right() + 1);
            if (x0 < x1) batch.PenRun(y, int(x0), int(x1), toggle);
        };
        for (int k = 1; k < n; ++k) {
            if (runs[size_t(k)].first > hi) {
                lay();
                lo = runs[size_t(k)].first;
                hi = runs[size_t(k)].second;
            } else {
                hi = std::max(hi, runs[size_t(k)].second);
            }
        }
        lay();
    }
}

// The pixels a figure within bounds may touch, in the picture.
QRect FigureBox(QRectF bounds, const TPen& pen, const QImage& image) {
    const double margin = (pen.Width > 1 ? pen.Width / 2.0 : 0.0) + 2.0;
    bounds.adjust(-margin, -margin, margin, margin);
    const QRectF limit(-1e9, -1e9, 2e9, 2e9);
    return (bounds & limit).toAlignedRect() & image.rect();
}

// A single segment joining a batch goes straight into it: its pixels are found as for
// a figure of its own (box: its FigureBox), and it has no pixel twice, so setting or
// flipping them there is what merging its own coverage would do. False when it must be
// drawn as a figure: no batch it may join, or ends far out.
bool JoinSegment(TCanvas& canvas, const Vertex& a, const Vertex& b, const QRect& box, long long dashPhase) {
    const TPen& pen = canvas.Pen;
    const QImage& image = canvas.Owner().Image();
    if (pen.Style == psClear || pen.Mode == pmNop || !NearPicture(image, {a, b})) return false;
    bool toggle = false;
    Coverage* batch = canvas.Joining(false, toggle);
    if (!batch) return false;
    if (pen.Width > 1)
        WideSegmentPen(*batch, a, b, pen.Width, box, toggle);
    else
        graphics_detail::StrokeSegmentPen(*batch, a.x, a.y, b.x, b.y, box, pen.Style, dashPhase, toggle);
    return true;
}

void DrawFigure(TCanvas& canvas, const Figure& figure) {
    QImage& image = canvas.Owner().Image();
    if (image.isNull()) return;
    const TPen& pen = canvas.Pen;
    const TBrush& brush = canvas.Brush;
    if (pen.Mode == pmNop) return;
    const bool outline = pen.Style != psClear;
    const bool wide = pen.Width > 1;
    const bool fill = figure.filled && brush.Style != bsClear;
    if (!outline && !fill) return;

    // QRectF's union skips empty rectangles, so the outline's extent is taken by hand.
    QRectF bounds = figure.path.isEmpty() ? QRectF() : figure.path.controlPointRect();
    if (!figure.thin.empty()) {
        double x0 = figure.thin[0].x, x1 = x0, y0 = figure.thin[0].y, y1 = y0;
        for (const Vertex& v : figure.thin) {
            x0 = std::min(x0, double(v.x)), x1 = std::max(x1, double(v.x));
            y0 = std::min(y0, double(v.y)), y1 = std::max(y1, double(v.y));
        }
        if (!figure.path.isEmpty()) {
            x0 = std::min(x0, bounds.left()), x1 = std::max(x1, bounds.right());
            y0 = std::min(y0, bounds.top()), y1 = std::max(y1, bounds.bottom());
        }
        bounds = QRectF(QPointF(x0, y0), QPointF(x1, y1));
    }
    const QRect box = FigureBox(bounds, pen, image);
    if (box.isEmpty()) return;
    if (!fill && figure.thin.size() == 2 &&
        JoinSegment(canvas, figure.thin[0], figure.thin[1], box, figure.dashPhase))
        return;

    Coverage coverage(box);
    if (fill) {
        // Under a one-pixel outline the interior is the polygon of the outline pixels,
        // so no brush pixel lands outside the drawn outline.
        if (!figure.region.empty()) {
            coverage.FillSpans(figure.regionAt.x(), figure.regionAt.y(), figure.region, Coverage::kBrush);
        } else if (outline && !wide) {
            coverage.FillPath(ThinPolygon(figure.thin, figure.rule), Coverage::kBrush);
        } else if (!figure.region.empty()) {
            coverage.FillSpans(figure.regionAt.x(), figure.regionAt.y(), figure.region, Coverage::kBrush);
        } else {
            QPainterPath interior = figure.path;
            interior.setFillRule(figure.rule);
            coverage.FillPath(interior, Coverage::kBrush);
        }
    }
    if (outline) {
        if (wide) {
            WideStroke(coverage, figure.thin, pen.Width);
        } else {
            graphics_detail::StrokeThin(coverage, figure.thin, pen.Style, figure.dashPhase);
        }
    }
    if (canvas.Gather(coverage, fill)) return;
    canvas.Lay(std::move(coverage), pen.Mode, pen.Color, brush.Color, brush.Style);
}

Figure PolyFigure(const std::vector<TPoint>& points, bool closed) {
    Figure figure;
    figure.path.moveTo(points[0].X, points[0].Y);
    for (size_t i = 1; i < points.size(); ++i) figure.path.lineTo(points[i].X, points[i].Y);
    for (const TPoint& p : points) figure.thin.push_back({p.X, p.Y, true});
    if (closed) {
        figure.path.closeSubpath();
        figure.thin.push_back({points[0].X, points[0].Y, true});
        figure.filled = true;
    }
    return figure;
}

// GDI's flattening of one cubic segment, which decides where a curve's pixels fall.
// Coordinates are kept in sixteenths of a pixel; a piece is halved (de Casteljau, each
// midpoint rounded up) until it is flat or eight halvings deep, and each flat piece adds
// its end point, rounded to the nearest pixel. Flat: along the chord's longer axis both
// control points lie between the ends, and across it each lies within a pixel of the
// chord, the chord's slope taken as GDI takes it (sixteenths across per whole pixel
// along, truncated). Appends the end points of the pieces to `out` (not the start).
void FlattenBezier(const TPoint* p, std::vector<TPoint>& out) {
    struct P {
        long long x, y;
    };
    struct Piece {
        P c[4];
        int depth;
    };
    constexpr int kShift = 4;
    constexpr long long kPixel = 1LL << kShift;
    const auto down = [](long long v) { return (v + kPixel / 2) >> kShift; };
    const auto mid = [](P a, P b) { return P{(a.x + b.x + 1) / 2, (a.y + b.y + 1) / 2}; };
    // Across / along: the chord's minor and major axes.
    const auto flat = [&](const P* c) {
        const bool shallow = std::llabs(c[3].y - c[0].y) <= std::llabs(c[3].x - c[0].x);
        const auto along = [&](const P& q) { return shallow ? q.x : q.y; };
        const auto across = [&](const P& q) { return shallow ? q.y : q.x; };
        for (int k = 1; k <= 2; ++k) {
            const long long v = along(c[k]);
            if (v < along(c[0]) ? v < along(c[3]) : v > along(c[3])) return false;
        }
        const long long span = down(along(c[3]) - along(c[0]));
        if (span == 0) return true;
        const long long slope = (across(c[3]) - across(c[0])) / span;
        for (int k = 1; k <= 2; ++k) {
            const long long off = across(c[k]) - across(c[0]) - slope * down(along(c[k]) - along(c[0]));
            if (std::llabs(off) > kPixel) return false;
        }
        return true;
    };
    std::vector<Piece> stack;
    Piece whole{};
    for (int k = 0; k < 4; ++k) whole.c[k] = {(long long)p[k].X * kPixel, (long long)p[k].Y * kPixel};
    whole.depth = 8;
    stack.push_back(whole);
    while (!stack.empty()) {
        Piece piece = stack.back();
        stack.pop_back();
        const P* c = piece.c;
        if (piece.depth == 0 || flat(c)) {
            out.push_back({ClampToInt(down(c[3].x)), ClampToInt(down(c[3].y))});
            continue;
        }
        const P m12 = mid(c[1], c[2]), r2 = mid(c[2], c[3]), l1 = mid(c[0], c[1]);
        const P r1 = mid(m12, r2), l2 = mid(l1, m12), m = mid(l2, r1);
        // The second half goes on the stack first, so the first half is drawn first.
        stack.push_back({{m, r1, r2, c[3]}, piece.depth - 1});
        stack.push_back({{c[0], l1, l2, m}, piece.depth - 1});
    }
}

enum class ArcKind { Arc, Pie, Chord };

}  // namespace

// ---- TCanvas ----

struct TCanvasRecording::Impl {
    struct Laid {
        Coverage coverage;
        TPenMode mode;
        TColor pen, brush;
        TBrushStyle style;
    };
    std::vector<Laid> laid;
    bool missed = false;  // something else was drawn while recording
};

TCanvasRecording::TCanvasRecording() : impl_(std::make_unique<Impl>()) {}
TCanvasRecording::~TCanvasRecording() = default;
TCanvasRecording::TCanvasRecording(TCanvasRecording&&) noexcept = default;
TCanvasRecording& TCanvasRecording::operator=(TCanvasRecording&&) noexcept = default;

bool TCanvasRecording::Undoable() const {
    if (!impl_ || impl_->missed || impl_->laid.empty()) return false;
    for (const Impl::Laid& laid : impl_->laid)
        if (laid.mode != pmXor && laid.mode != pmNotXor && laid.mode != pmNot) return false;
    return true;
}

void TCanvasRecording::Clear() {
    if (!impl_) impl_ = std::make_unique<Impl>();
    impl_->laid.clear();
    impl_->missed = false;
}

TCanvas::TCanvas(TBitmap& owner) : owner_(owner) {}

void TCanvas::SetPatternScale(double scale) {
    patternScale_ = scale > 0 ? scale : 1.0;
    graphics_detail::SetDashScale(patternScale_);
}

TCanvas::~TCanvas() = default;

void TCanvas::Show(const Coverage& coverage, TPenMode mode, TColor pen, TColor brush, TBrushStyle style) {
    std::vector<QRect> pieces;
    const QRect touched = coverage.Apply(owner_.Image(), mode, pen, brush, style, &pieces, &prior_);
    AddDamage(touched, pieces);
}

void TCanvas::Lay(Coverage&& coverage, TPenMode mode, TColor pen, TColor brush, TBrushStyle style) {
    Show(coverage, mode, pen, brush, style);
    if (recording_) recording_->impl_->laid.push_back({std::move(coverage), mode, pen, brush, style});
}

void TCanvas::Record(TCanvasRecording* into) {
    LayBatch();  // what was gathered so far belongs with what was drawn before
    recording_ = into;
    if (recording_) recording_->Clear();
}

bool TCanvas::Unlay(TCanvasRecording& recording) {
    if (!recording.Undoable()) return false;
    QImage& image = owner_.Image();
    auto& laid = recording.impl_->laid;
    for (auto it = laid.rbegin(); it != laid.rend(); ++it) {
        if (it->coverage.Box() != (it->coverage.Box() & image.rect())) break;  // the bitmap shrank meanwhile
        Show(it->coverage, it->mode, it->pen, it->brush, it->style);
    }
    recording.Clear();
    return true;
}

void TCanvas::BeginBatch() {
    ++batchDepth_;
    batching_ = true;
}

void TCanvas::EndBatch() {
    if (batchDepth_ > 0 && --batchDepth_ > 0) return;
    batching_ = false;
    LayBatch();
}

void TCanvas::LayBatch() {
    if (!batch_) return;
    std::unique_ptr<Coverage> gathered = std::move(batch_);
    const QImage& image = owner_.Image();
    if (image.isNull() || gathered->Box() != image.rect()) return;  // the bitmap was resized meanwhile
    Lay(std::move(*gathered), batchMode_, batchPen_, 0, bsClear);
}

bool TCanvas::Gather(Coverage& coverage, bool brushed) {
    bool toggle = false;
    Coverage* batch = Joining(brushed, toggle);
    if (!batch) return false;
    batch->Merge(coverage, toggle);
    return true;
}

Coverage* TCanvas::Joining(bool brushed, bool& toggle) {
    if (!batching_) return nullptr;
    const TPenMode mode = Pen.Mode;
    toggle = mode == pmXor || mode == pmNotXor || mode == pmNot;
    // Gaps of a patterned pen take the brush colour where the brush is solid, and brush
    // pixels theirs: drawn as they come. Gaps that are left alone join like pen pixels
    // (a dashed curve of hundreds of short lines, drawn as many passes side by side).
    const bool gapsLeftAlone = Pen.Style == psSolid || Brush.Style != bsSolid;
    const bool joins = (toggle || mode == pmCopy) && gapsLeftAlone && !brushed;
    QImage& image = owner_.Image();
    if (batch_ && (!joins || mode != batchMode_ || Pen.Color != batchPen_ || batch_->Box() != image.rect()))
        LayBatch();
    if (!joins) return nullptr;
    if (!batch_) {
        batch_ = std::make_unique<Coverage>(image.rect());
        batchMode_ = mode;
        batchPen_ = Pen.Color;
    }
    return batch_.get();
}

void TCanvas::KeepNow(const QRect& area) { prior_.Keep(owner_.Image(), area); }

void TCanvas::AddDamage(const QRect& r) {
    if (r.isEmpty()) return;
    if (recording_) recording_->impl_->missed = true;
    damage_ |= r;
    if (OnDamage) OnDamage(r);
}

void TCanvas::AddDamage(const QRect& bounds, const std::vector<QRect>& pieces) {
    if (bounds.isEmpty()) return;
    damage_ |= bounds;
    if (OnDamage)
        for (const QRect& piece : pieces) OnDamage(piece);
}

void TCanvas::MoveTo(int x, int y) {
    penPos_ = {x, y};
    dashPosition_ = 0;
}

void TCanvas::LineTo(int x, int y) {
    long long phase = 0;
    if (dashOnward_) {
        phase = dashPosition_;
        // A segment uses one pattern pixel for each step along its longer axis.
        dashPosition_ += std::max(std::llabs((long long)x - penPos_.X), std::llabs((long long)y - penPos_.Y));
    }
    const TPoint from = penPos_;
    penPos_ = {x, y};
    // In a batch, thousands of these come together: no figure is built for one.
    const QImage& image = owner_.Image();
    if (batching_ && !image.isNull()) {
        const Vertex a{from.X, from.Y, true}, b{x, y, true};
        const QRectF bounds(QPointF(std::min(a.x, b.x), std::min(a.y, b.y)),
                            QPointF(std::max(a.x, b.x), std::max(a.y, b.y)));
        const QRect box = FigureBox(bounds, Pen, image);
        if (box.isEmpty() || JoinSegment(*this, a, b, box, phase)) return;  // none of it shows, or it joined
    }
    Figure figure = PolyFigure({from, {x, y}}, false);
    figure.dashPhase = phase;
    DrawFigure(*this, figure);
}

void TCanvas::BeginDashOnward() {
    if (dashOnward_++ == 0) dashPosition_ = 0;
}

void TCanvas::EndDashOnward() { --dashOnward_; }

void TCanvas::Polyline(const std::vector<TPoint>& points) {
    if (points.size() < 2) return;
    DrawFigure(*this, PolyFigure(points, false));
}

void TCanvas::Polygon(const std::vector<TPoint>& points) {
    if (points.size() < 2) return;
    DrawFigure(*this, PolyFigure(points, true));
}

void TCanvas::PolyBezier(const std::vector<TPoint>& points) {
    if (points.size() < 4) return;
    // GDI flattens the chain into a polyline and draws that with its line rules.
    std::vector<TPoint> line{points[0]};
    // Whole segments only: a trailing one or two points make no curve.
    for (size_t i = 0; i + 3 < points.size(); i += 3) FlattenBezier(&points[i], line);
    DrawFigure(*this, PolyFigure(line, false));
}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2) {
    int l, t, r, b;
    if (!NormaliseBox(x1, y1, x2, y2, l, t, r, b)) return;
    InsideFrame(Pen, l, t, r, b);
    const double L = l, T = t, R = r - 1, B = b - 1;
    Figure figure;
    figure.filled = true;
    figure.path.addPolygon(QPolygonF({QPointF(L, T), QPointF(R, T), QPointF(R, B), QPointF(L, B)}));
    figure.path.closeSubpath();
    // GDI starts at the top-right pixel and runs counter-clockwise (a style's pattern
    // begins there).
    figure.thin = {{r - 1, t, true}, {l, t, true}, {l, b - 1, true}, {r - 1, b - 1, true}, {r - 1, t, true}};
    DrawFigure(*this, figure);
}

void TCanvas::RoundRect(int x1, int y1, int x2, int y2, int cornerW, int cornerH) {
    int l, t, r, b;
    if (!NormaliseBox(x1, y1, x2, y2, l, t, r, b)) return;
    const int ol = l, ot = t, orr = r, ob = b;
    InsideFrame(Pen, l, t, r, b);
    const int ew = std::min(std::abs(cornerW), r - l);
    const int eh = std::min(std::abs(cornerH), b - t);
    if (ew <= 2 || eh <= 2) {
        Rectangle(ol, ot, orr, ob);  // GDI's rule; Rectangle makes its own inside-frame shrink
        return;
    }
    const double L = l, T = t, R = r - 1, B = b - 1;
    // Corner ellipses of ew x eh pixels, as GDI's corner size counts pixels.
    const double a = std::min((ew - 1) / 2.0, (R - L) / 2), c = std::min((eh - 1) / 2.0, (B - T) / 2);
    Figure figure;
    figure.filled = true;
    figure.path.addRoundedRect(QRectF(L, T, R - L, B - T), a, c);
    figure.region = graphics_detail::RoundRectSpans(r - l, b - t, ew, eh);
    figure.regionAt = QPoint(l, t);
    figure.thin = RoundOutline(l, t, r, b, ew, eh);
    figure.thin.push_back(figure.thin.front());
    DrawFigure(*this, figure);
}

void TCanvas::Ellipse(int x1, int y1, int x2, int y2) {
    int l, t, r, b;
    if (!NormaliseBox(x1, y1, x2, y2, l, t, r, b)) return;
    const int ol = l, ot = t, orr = r, ob = b;
    InsideFrame(Pen, l, t, r, b);
    if (r - l <= 2 || b - t <= 2) {
        Rectangle(ol, ot, orr, ob);  // GDI's rule for boxes two pixels across or less
        return;
    }
    const EllipseGeometry outer = EllipseIn(l, t, r, b);
    Figure figure;
    figure.filled = true;
    figure.path.addEllipse(outer.Rect());
    figure.region = graphics_detail::EllipseSpans(r - l, b - t);
    figure.regionAt = QPoint(l, t);
    figure.thin = RoundOutline(l, t, r, b, r - l, b - t);
    figure.thin.push_back(figure.thin.front());
    DrawFigure(*this, figure);
}

namespace {

// GDI draws an arc as a stretch of the whole ellipse's outline (RoundOutline, counter-
// clockwise from the right): the pixels from the first one at or past the start radial
// up to, not including, the first one at or past the end radial (strictly past, for a
// radial pointing below the middle row), drawn as an open line
// (so a one-pixel pen also leaves out the last of them). Each quadrant of the outline is
// the first one mirrored and measured from its own side of the middle, which for an even
// size is a pixel away from the other side's; the radials are seen from the middle pixel
// right of and below the centre. Equal radials give the whole outline.
std::vector<Vertex> ArcOutline(int l, int t, int r, int b, int x3, int y3, int x4, int y4) {
    std::vector<Vertex> ring;
    if (r - l < 3 || b - t < 3)
        ring = {{r - 1, t, true}, {l, t, true}, {l, b - 1, true}, {r - 1, b - 1, true}};
    else
        ring = RoundOutline(l, t, r, b, r - l, b - t);
    // Each pixel once: an odd height's outline comes back to its first pixel.
    while (ring.size() > 1 && ring.back().x == ring.front().x && ring.back().y == ring.front().y)
        ring.pop_back();
    const int w = r - l, h = b - t;
    const long long right = (long long)l + w / 2, left = (long long)r - 1 - w / 2;
    const long long upper = (long long)t + h - 1 - h / 2, lower = (long long)t + h / 2;
    // Directions as integer vectors (y up), ordered by their turn counter-clockwise
    // from the right, exactly: by half-turn, then by the sign of the cross product.
    struct Dir {
        long long x, y;
    };
    const auto half = [](const Dir& d) { return d.y > 0 || (d.y == 0 && d.x >= 0) ? 0 : 1; };
    const auto before = [&](const Dir& a, const Dir& b) {
        const int ha = half(a), hb = half(b);
        if (ha != hb) return ha < hb;
        return (__int128)a.x * b.y - (__int128)a.y * b.x > 0;
    };
    const auto pixelDir = [&](const Vertex& v) {
        const long long dx = v.x >= right ? v.x - right : v.x <= left ? v.x - left : 0;
        const long long dy = v.y <= upper ? upper - v.y : v.y >= lower ? lower - v.y : 0;
        return dx == 0 && dy == 0 ? Dir{1, 0} : Dir{dx, dy};
    };
    // The first pixel at or past a radial, going counter-clockwise; past it, strictly,
    // for a radial pointing below the middle row. One pass of cheap comparisons.
    const auto firstPast = [&](long long x, long long y) {
        Dir radial{x - right, lower - y};
        if (radial.x == 0 && radial.y == 0) radial = {1, 0};
        const bool strict = y > lower;
        size_t best = ring.size(), lowest = 0;
        Dir bestDir{}, lowestDir = pixelDir(ring[0]);
        for (size_t i = 0; i < ring.size(); ++i) {
            const Dir d = pixelDir(ring[i]);
            if (before(d, lowestDir)) lowest = i, lowestDir = d;
            const bool past = strict ? before(radial, d) : !before(d, radial);
            if (past && (best == ring.size() || before(d, bestDir))) best = i, bestDir = d;
        }
        return best == ring.size() ? lowest : best;
    };
    const size_t s = firstPast(x3, y3), e = firstPast(x4, y4);
    size_t count = (e + ring.size() - s) % ring.size();
    if (count == 0) count = ring.size();
    std::vector<Vertex> arc;
    arc.reserve(count);
    for (size_t k = 0; k < count; ++k) arc.push_back(ring[(s + k) % ring.size()]);
    return arc;
}

void DrawArcFigure(TCanvas& canvas, ArcKind kind, int x1, int y1, int x2, int y2, int x3, int y3, int x4,
                   int y4) {
    int l, t, r, b;
    if (!NormaliseBox(x1, y1, x2, y2, l, t, r, b)) return;
    Figure figure;
    figure.thin = ArcOutline(l, t, r, b, x3, y3, x4, y4);
    if (kind != ArcKind::Arc) {
        // The interior a wide pen or no pen leaves to the brush.
        figure.path.moveTo(figure.thin.front().x, figure.thin.front().y);
        for (const Vertex& v : figure.thin) figure.path.lineTo(v.x, v.y);
    }
    if (kind == ArcKind::Pie) {
        const int cx = l + (r - l) / 2, cy = t + (b - t) / 2;
        figure.path.lineTo(cx, cy);
        AddThin(figure.thin, cx, cy, true);
    }
    if (kind != ArcKind::Arc) {
        figure.path.closeSubpath();
        figure.thin.push_back(figure.thin.front());
        figure.filled = true;
    }
    DrawFigure(canvas, figure);
}

}  // namespace

void TCanvas::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
    DrawArcFigure(*this, ArcKind::Arc, x1, y1, x2, y2, x3, y3, x4, y4);
}

void TCanvas::Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
    DrawArcFigure(*this, ArcKind::Pie, x1, y1, x2, y2, x3, y3, x4, y4);
}

void TCanvas::Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
    DrawArcFigure(*this, ArcKind::Chord, x1, y1, x2, y2, x3, y3, x4, y4);
}

// FillRect and FrameRect paint the brush as it is (GDI's pattern copy): the pen mode
// does not apply, and hatch gaps are left alone.
void TCanvas::FillRect(const TRect& r) {
    QImage& image = owner_.Image();
    if (image.isNull() || Brush.Style == bsClear) return;
    const QRect area = QRect(QPoint(r.Left, r.Top), QPoint(r.Right - 1, r.Bottom - 1)) & image.rect();
    if (r.Right <= r.Left || r.Bottom <= r.Top || area.isEmpty()) return;
    if (area == image.rect() && Brush.Style == bsSolid && prior_.On())
        prior_.KeepReplacing(image);  // nothing of the old pixels is read
    else
        Keep(area);
    const QRgb c = ToQRgb(Brush.Color);
    for (int y = area.top(); y <= area.bottom(); ++y) {
        QRgb* d = reinterpret_cast<QRgb*>(image.scanLine(y));
        if (Brush.Style == bsSolid) {
            std::fill(d + area.left(), d + area.right() + 1, c);
        } else {
            for (int x = area.left(); x <= area.right(); ++x)
                if (graphics_detail::HatchBit(Brush.Style, x, y)) d[x] = c;
        }
    }
    AddDamage(area);
}

void TCanvas::FrameRect(const TRect& r) {
    QImage& image = owner_.Image();
    if (image.isNull() || Brush.Style == bsClear || r.Right <= r.Left || r.Bottom <= r.Top) return;
    const QRect area = QRect(QPoint(r.Left, r.Top), QPoint(r.Right - 1, r.Bottom - 1)) & image.rect();
    if (area.isEmpty()) return;
    Keep(QRect(QPoint(r.Left, r.Top), QPoint(r.Right - 1, r.Bottom - 1)));
    const QRgb c = ToQRgb(Brush.Color);
    const auto put = [&](int x, int y) {
        if (image.rect().contains(x, y) && graphics_detail::HatchBit(Brush.Style, x, y))
            reinterpret_cast<QRgb*>(image.scanLine(y))[x] = c;
    };
    for (int x = area.left(); x <= area.right(); ++x) {
        put(x, r.Top);
        put(x, r.Bottom - 1);
    }
    for (int y = area.top(); y <= area.bottom(); ++y) {
        put(r.Left, y);
        put(r.Right - 1, y);
    }
    AddDamage(area);
}

// ---- Text ----
// Text ignores the pen mode, as GDI's does, and is drawn antialiased for legible
// Chinese glyphs. bsSolid gives an opaque box in the brush colour behind it.

void TCanvas::TextOut(int x, int y, const QString& text) {
    QImage& image = owner_.Image();
    if (image.isNull() || text.isEmpty()) return;
    const QFont font = Font.ToQFont();
    const QFontMetrics metrics(font, &image);
    const QRect box(x, y, metrics.horizontalAdvance(text), metrics.height());
    const QRect ink = metrics.boundingRect(text).translated(x, y + metrics.ascent());
    const QRect touched = (box | ink).adjusted(-1, -1, 1, 1) & image.rect();
    Keep(touched);
    {
        QPainter painter(&image);
        if (Brush.Style == bsSolid) painter.fillRect(box, QColor(ToQRgb(Brush.Color)));
        painter.setFont(font);
        painter.setPen(QColor(ToQRgb(Font.Color)));
        painter.drawText(x, y + metrics.ascent(), text);
    }
    AddDamage(touched);
}

int TCanvas::TextWidth(const QString& text) const {
    return QFontMetrics(Font.ToQFont()).horizontalAdvance(text);
}

int TCanvas::TextHeight(const QString&) const { return QFontMetrics(Font.ToQFont()).height(); }

// ---- Pixels ----

TColor TCanvas::Pixels(int x, int y) const {
    const QImage& image = owner_.Image();
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) return clWhite;
    return FromQRgb(reinterpret_cast<const QRgb*>(image.constScanLine(y))[x]);
}

void TCanvas::SetPixel(int x, int y, TColor c) {
    QImage& image = owner_.Image();
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) return;
    Keep(QRect(x, y, 1, 1));
    reinterpret_cast<QRgb*>(image.scanLine(y))[x] = ToQRgb(c);
    AddDamage(QRect(x, y, 1, 1));
}
