#pragma once
// Replays a GDI drawing script (the language of tests/fixtures/gdi/README.md) on our
// TCanvas, the way gdirun.c replays it with Windows GDI, and compares the result with
// the reference picture figure by figure.

#include <QFile>
#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <algorithm>
#include <string>
#include <vector>

#include "graphics/TBitmap.h"

namespace graphics_test {

// One drawing command of a script: what it was, and the box it may have touched.
struct ReplayFigure {
    int line = 0;       // 1-based line in the script
    QString command;    // the whole script line
    QString kind;       // "lineto", "rect", "ellipse", "roundrect", "arc", "polybezier", "polygon", "floodfill", ...
    QRect reach;        // where its pixels can be (box grown by the pen)
    QImage spread;      // a flood fill's pixels (1) within reach; null for drawn figures

    bool Holds(const QPoint& p) const {
        return reach.contains(p) && (spread.isNull() || spread.constScanLine(p.y())[p.x()] != 0);
    }
};

struct Replay {
    QImage image;
    std::vector<ReplayFigure> figures;
    QString error;  // empty when the script was understood
};

// SetROP2's R2_ codes 1..16 in VCL's TPenMode terms.
inline TPenMode PenModeOfRop2(int rop) {
    static const TPenMode modes[16] = {pmBlack,  pmNotMerge,    pmMaskNotPen,  pmNotCopy, pmMaskPenNot, pmNot,
                                       pmXor,    pmNotMask,     pmMask,        pmNotXor,  pmNop,        pmMergeNotPen,
                                       pmCopy,   pmMergePenNot, pmMerge,       pmWhite};
    return rop >= 1 && rop <= 16 ? modes[rop - 1] : pmCopy;
}

inline Replay ReplayScript(const QString& text) {
    Replay out;
    TBitmap bitmap(256, 256);
    TCanvas* c = &bitmap.Canvas();
    const auto penStyle = [](const QString& s) {
        if (s == "dash") return psDash;
        if (s == "dot") return psDot;
        if (s == "dashdot") return psDashDot;
        if (s == "dashdotdot") return psDashDotDot;
        if (s == "clear") return psClear;
        return psSolid;
    };
    const auto brushStyle = [](const QString& s) {
        if (s == "clear") return bsClear;
        if (s == "horizontal") return bsHorizontal;
        if (s == "vertical") return bsVertical;
        if (s == "fdiagonal") return bsFDiagonal;
        if (s == "bdiagonal") return bsBDiagonal;
        if (s == "cross") return bsCross;
        if (s == "diagcross") return bsDiagCross;
        return bsSolid;
    };
    TPen pen;
    TBrush brush;
    TPenMode mode = pmCopy;
    TPoint penPos;
    const QStringList lines = text.split('\n');
    for (int n = 0; n < lines.size(); ++n) {
        const QString line = lines[n].section('#', 0, 0).trimmed();
        if (line.isEmpty()) continue;
        const QStringList w = line.split(' ', Qt::SkipEmptyParts);
        const QString op = w[0];
        std::vector<int> v;
        for (int i = 1; i < w.size(); ++i) {
            bool ok = false;
            const int x = w[i].toInt(&ok);
            if (ok) v.push_back(x);
        }
        const auto need = [&](size_t count) {
            if (v.size() >= count) return true;
            out.error = QStringLiteral("line %1: %2").arg(n + 1).arg(lines[n]);
            return false;
        };
        const int grow = pen.Style == psClear ? 1 : pen.Width / 2 + 2;
        const auto figure = [&](QRect box) {
            out.figures.push_back({n + 1, line, op, box.normalized().adjusted(-grow, -grow, grow, grow), QImage()});
        };
        const auto boxOf = [&](int a, int b, int cc, int d) {
            return QRect(QPoint(std::min(a, cc), std::min(b, d)), QPoint(std::max(a, cc) - 1, std::max(b, d) - 1));
        };
        if (op == "size") {
            if (!need(2)) break;
            bitmap.SetSize(v[0], v[1]);
            c = &bitmap.Canvas();
            bitmap.Image().fill(Qt::white);
        } else if (op == "clear") {
            if (!need(3)) break;
            bitmap.Image().fill(ToQRgb(RGB(v[0], v[1], v[2])));
        } else if (op == "pen") {
            if (!need(4) || w.size() < 6) break;
            pen.Style = penStyle(w[1]);
            pen.Width = w[2].toInt();
            pen.Color = RGB(v[v.size() - 3], v[v.size() - 2], v[v.size() - 1]);
        } else if (op == "brush") {
            if (!need(3) || w.size() < 5) break;
            brush.Style = brushStyle(w[1]);
            brush.Color = RGB(v[0], v[1], v[2]);
        } else if (op == "rop") {
            if (!need(1)) break;
            mode = PenModeOfRop2(v[0]);
        } else if (op == "pixel") {
            if (!need(5)) break;
            c->SetPixel(v[0], v[1], RGB(v[2], v[3], v[4]));
            continue;
        }
        c->Pen = pen;
        c->Pen.Mode = mode;
        c->Brush = brush;
        if (op == "moveto") {
            if (!need(2)) break;
            penPos = {v[0], v[1]};
        } else if (op == "lineto") {
            if (!need(2)) break;
            figure(QRect(QPoint(penPos.X, penPos.Y), QPoint(v[0], v[1])).normalized());
            c->MoveTo(penPos.X, penPos.Y);
            c->LineTo(v[0], v[1]);
            penPos = {v[0], v[1]};
        } else if (op == "rect" || op == "ellipse") {
            if (!need(4)) break;
            figure(boxOf(v[0], v[1], v[2], v[3]));
            if (op == "rect") c->Rectangle(v[0], v[1], v[2], v[3]);
            else c->Ellipse(v[0], v[1], v[2], v[3]);
        } else if (op == "roundrect") {
            if (!need(6)) break;
            figure(boxOf(v[0], v[1], v[2], v[3]));
            c->RoundRect(v[0], v[1], v[2], v[3], v[4], v[5]);
        } else if (op == "arc" || op == "pie" || op == "chord") {
            if (!need(8)) break;
            figure(boxOf(v[0], v[1], v[2], v[3]));
            if (op == "arc") c->Arc(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
            if (op == "pie") c->Pie(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
            if (op == "chord") c->Chord(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
        } else if (op == "polybezier" || op == "polygon" || op == "polyline") {
            if (!need(1) || !need(1 + 2 * size_t(v[0]))) break;
            std::vector<TPoint> points;
            QRect box;
            for (int i = 0; i < v[0]; ++i) {
                points.push_back({v[1 + 2 * i], v[2 + 2 * i]});
                box |= QRect(points.back().X, points.back().Y, 1, 1);
            }
            figure(box);
            if (op == "polybezier") c->PolyBezier(points);
            else if (op == "polygon") c->Polygon(points);
            else c->Polyline(points);
        } else if (op == "floodfill") {
            if (!need(5) || w.size() < 7) break;
            // A fill reaches the pixels it spread over on our canvas, not its whole box, so
            // an outline's pixels stay the outline's.
            const QImage before = bitmap.Image().copy();
            c->ResetDamage();
            c->FloodFill(v[0], v[1], RGB(v[2], v[3], v[4]), w[6] == "surface" ? fsSurface : fsBorder);
            ReplayFigure fill{n + 1, line, op, c->Damage(), QImage()};
            fill.spread = QImage(bitmap.Image().size(), QImage::Format_Grayscale8);
            fill.spread.fill(0);
            for (int y = fill.reach.top(); y <= fill.reach.bottom(); ++y)
                for (int x = fill.reach.left(); x <= fill.reach.right(); ++x)
                    if (before.pixel(x, y) != bitmap.Image().pixel(x, y)) fill.spread.scanLine(y)[x] = 1;
            out.figures.push_back(fill);
        } else if (op != "size" && op != "clear" && op != "pen" && op != "brush" && op != "rop") {
            out.error = QStringLiteral("line %1: unknown command %2").arg(n + 1).arg(op);
            break;
        }
    }
    out.image = bitmap.Image().convertToFormat(QImage::Format_RGB32);
    return out;
}

inline QString ReadText(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

// Pixels that differ (RGB only); a size mismatch counts every pixel.
inline std::vector<QPoint> Differences(const QImage& ours, const QImage& reference) {
    std::vector<QPoint> out;
    const QImage a = ours.convertToFormat(QImage::Format_RGB32);
    const QImage b = reference.convertToFormat(QImage::Format_RGB32);
    if (a.size() != b.size()) {
        for (int y = 0; y < std::max(a.height(), b.height()); ++y)
            for (int x = 0; x < std::max(a.width(), b.width()); ++x) out.push_back({x, y});
        return out;
    }
    for (int y = 0; y < a.height(); ++y) {
        const QRgb* p = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const QRgb* q = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            if ((p[x] & 0xFFFFFF) != (q[x] & 0xFFFFFF)) out.push_back({x, y});
    }
    return out;
}

// Differing pixels per figure: each pixel counts for the last figure that holds it
// (figures drawn later paint over earlier ones); `unassigned` counts pixels outside
// every figure.
inline std::vector<int> DifferencesPerFigure(const Replay& replay, const std::vector<QPoint>& diffs,
                                             int* unassigned = nullptr) {
    std::vector<int> counts(replay.figures.size(), 0);
    int none = 0;
    for (const QPoint& p : diffs) {
        bool found = false;
        for (size_t i = replay.figures.size(); !found && i-- > 0;) {
            if (replay.figures[i].Holds(p)) {
                ++counts[i];
                found = true;
            }
        }
        if (!found) ++none;
    }
    if (unassigned) *unassigned = none;
    return counts;
}

// A picture of the differences around `area`, one character a pixel: '.' both
// background, '#' both ink and equal, 'o' only ours differs from the reference's
// colour where the reference has background, 'x' reference ink we miss, '?' both ink
// but different colours.
inline std::string DiffPicture(const QImage& ours, const QImage& reference, QRect area, QRgb background) {
    area &= reference.rect();
    std::string s;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb a = ours.pixel(x, y) & 0xFFFFFF, b = reference.pixel(x, y) & 0xFFFFFF;
            const QRgb bg = background & 0xFFFFFF;
            if (a == b) s += b == bg ? '.' : '#';
            else if (b == bg) s += 'o';
            else if (a == bg) s += 'x';
            else s += '?';
        }
        s += '\n';
    }
    return s;
}

}  // namespace graphics_test
