// Strobe-photo analysis (127). Each click marks a numbered cross straight into the
// picture; Backspace takes the last one off again, Enter, a double click or another tool
// ends the series and writes the results in the pen colour. The series is one undo step;
// an undo in the middle takes every mark off and records nothing.

#include "tools/physics/Strobe.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>
#include <cmath>

#include "platform/Dialogs.h"
#include "platform/Screen.h"
#include "surface/DrawingSurface.h"
#include "tools/Tool.h"
#include "tools/physics/Measurement.h"
#include "tools/physics/StrobeMath.h"

namespace {

// Marks and text are in picture pixels, so they grow with the screen's scale.
int Scaled(int units) { return std::max(1, int(std::lround(units * Screen::PixelRatio()))); }

QString LengthText(DrawingSurface& s, double pixels) {
    if (const std::optional<strobe::Calibration> c = CurrentCalibration(s)) return c->Length(pixels);
    return QString::number(std::lround(pixels)) + QStringLiteral(" px");
}

std::vector<QPointF> PointsOf(const StrobeState& g) {
    std::vector<QPointF> points;
    for (const TPoint& p : g.Points) points.emplace_back(p.X, p.Y);
    return points;
}

// Draws point number n (from 1) at p: a small cross and its number above right.
QRect MarkPoint(DrawingSurface& s, TPoint p, int n) {
    TCanvas& c = s.Canvas();
    const TFont font = c.Font;
    const int r = Scaled(5);
    c.Pen.Color = Toolbar().PenColor;
    c.Pen.Width = Scaled(1);
    c.Pen.Style = psSolid;
    c.Pen.Mode = pmCopy;
    c.Brush.Style = bsClear;
    c.MoveTo(p.X - r, p.Y);
    c.LineTo(p.X + r + 1, p.Y);
    c.MoveTo(p.X, p.Y - r);
    c.LineTo(p.X, p.Y + r + 1);
    c.Font = TFont();
    c.Font.Height = Scaled(15);
    c.Font.Color = Toolbar().PenColor;
    const QString number = QString::number(n);
    const int x = p.X + r / 2 + 2, y = p.Y - r - c.TextHeight(number);
    c.TextOut(x, y, number);
    const QRect box = QRect(p.X - r - 2, p.Y - r - 2, 2 * r + 5, 2 * r + 5) |
                      QRect(x - 1, y - 1, c.TextWidth(number) + 3, c.TextHeight(number) + 3);
    c.Font = font;
    return box;
}

void HideReadout(DrawingSurface& s) { s.Label3->hide(); }

// The interval that ends at `to`: from the last point marked before it.
void Readout(DrawingSurface& s, TPoint from, TPoint to, int n) {
    QLabel* label = s.Label3;
    const double pixels = std::hypot(double(to.X) - from.X, double(to.Y) - from.Y);
    label->setText(QStringLiteral("Δx%1 = %2").arg(strobe::Subscript(n), LengthText(s, pixels)));
    label->adjustSize();
    label->move(s.Beside(to.X, to.Y, 12, 12));
    label->show();
}

// Takes every mark of the series off and forgets it: nothing was recorded.
void DropSeries(DrawingSurface& s) {
    StrobeState& g = s.State<StrobeState>();
    if (!g.Active) return;
    QRect all;
    for (const QRect& box : g.Boxes) all |= box;
    if (!all.isEmpty()) s.RestoreRecorded(all);
    g.Points.clear();
    g.Boxes.clear();
    g.Active = false;
    s.RecordHistory = true;
    HideReadout(s);
}

// The results' block: below the points, else above, right or left of them, inside the
// picture wherever it can be.
QPoint PlaceResults(const QRect& points, QSize block, QSize picture) {
    const int gap = Scaled(16);
    const QPoint candidates[] = {
        {points.left(), points.bottom() + gap},
        {points.left(), points.top() - gap - block.height()},
        {points.right() + gap, points.top()},
        {points.left() - gap - block.width(), points.top()},
    };
    const QRect inside(QPoint(0, 0), picture);
    for (QPoint at : candidates) {
        at.setX(std::clamp(at.x(), 0, std::max(0, picture.width() - block.width())));
        if (inside.contains(QRect(at, block))) return at;
    }
    return {std::clamp(candidates[0].x(), 0, std::max(0, picture.width() - block.width())),
            std::clamp(candidates[0].y(), 0, std::max(0, picture.height() - block.height()))};
}

class StrobeTool : public Tool {
public:
    void Chosen(DrawingSurface& s) const override {
        StrobeState& g = s.State<StrobeState>();
        g.Active = false;
    }

    // Clicks mark points in the drawing state; in the move state a press drags the view.
    void Press(DrawingSurface& s) const override {
        if (!Toolbar().DrawMode || s.PressPoint.X == 0 || s.PressPoint.Y == 0) return;
        StrobeState& g = s.State<StrobeState>();
        // The keys that end the series go to the surface, not to the interval box.
        if (s.Panel127->isAncestorOf(QApplication::focusWidget())) s.setFocus();
        if (!g.Active) {
            // A bad interval is said at the first click, before anything is drawn.
            const strobe::Quantity T = strobe::ParseInterval(g.ComboBox127->currentText());
            if (!T.Ok()) {
                ShowMessage(T.Error);
                return;
            }
            g.Active = true;
            g.Points.clear();
            g.Boxes.clear();
        }
        s.RecordHistory = false;
        g.Points.push_back(s.CurPoint);
        g.Boxes.push_back(MarkPoint(s, s.CurPoint, int(g.Points.size())));
    }

    // While the series is under way the read-out follows the pointer from the last point.
    bool Hover(DrawingSurface& s) const override {
        StrobeState& g = s.State<StrobeState>();
        if (!g.Active || g.Points.empty() || s.ButtonDown) return false;
        Readout(s, g.Points.back(), s.CurPoint, int(g.Points.size()));
        return false;
    }

    // Each click is part of the series: the series records itself when it ends.
    bool Release(DrawingSurface& s) const override {
        StrobeState& g = s.State<StrobeState>();
        if (g.Active && g.Points.size() >= 2)
            Readout(s, g.Points[g.Points.size() - 2], g.Points.back(), int(g.Points.size()) - 1);
        return false;
    }

    // Another tool chosen ends the series as Enter does; undo, redo, clear-all and
    // switch-off drop it.
    void Abandon(DrawingSurface& s) const override {
        StrobeState& g = s.State<StrobeState>();
        if (!g.Active) return;
        if (Toolbar().CurrentTool != kStrobeTool && FinishStrobeSeries(s)) return;
        DropSeries(s);
    }
};

// Enter and Backspace on the surface, a double click on the picture.
class SeriesKeys : public QObject {
public:
    SeriesKeys(DrawingSurface& s) : QObject(&s), s_(s) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Only these two kinds: the others come also while the surface is taken down.
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::MouseButtonDblClick) return false;
        if (Toolbar().CurrentTool != kStrobeTool || !s_.State<StrobeState>().Active) return false;
        if (event->type() == QEvent::KeyPress && watched == &s_) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                FinishStrobeSeries(s_);
                return true;
            }
            if (key == Qt::Key_Backspace) {
                RemoveLastStrobePoint(s_);
                return true;
            }
        }
        // The first click of the two has marked the point; the second ends the series.
        if (event->type() == QEvent::MouseButtonDblClick && watched == s_.Image1 && Toolbar().DrawMode &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            FinishStrobeSeries(s_);
            return true;
        }
        return false;
    }

private:
    DrawingSurface& s_;
};

const StrobeTool strobeTool;
const ToolRegistration registration{{kStrobeTool}, &strobeTool};

}  // namespace

StrobeState::StrobeState(DrawingSurface& s) {
    QFrame* panel = s.Panel127;
    FitOptionPanel(panel, 560, 32);
    Label127 = new QLabel(QStringLiteral("频闪分析"), panel);
    Label127->setGeometry(8, 6, 70, 20);
    Label1271 = new QLabel(QStringLiteral("闪光间隔 T"), panel);
    Label1271->setGeometry(82, 6, 72, 20);
    ComboBox127 = new QComboBox(panel);
    ComboBox127->setObjectName(QStringLiteral("ComboBox127"));
    ComboBox127->setEditable(true);
    ComboBox127->setCompleter(nullptr);
    ComboBox127->addItems({"0.1 s", "0.05 s", "0.04 s", "0.02 s", "50 ms", "20 ms"});
    ComboBox127->setEditText(QStringLiteral("0.1 s"));
    ComboBox127->setGeometry(156, 4, 90, 24);
    Label1272 = new QLabel(QStringLiteral("依次点击各个位置；退格键删去上一点；回车或双击结束"), panel);
    Label1272->setGeometry(254, 6, 300, 20);
    auto* keys = new SeriesKeys(s);
    s.installEventFilter(keys);
    s.Image1->installEventFilter(keys);
}

bool FinishStrobeSeries(DrawingSurface& s) {
    StrobeState& g = s.State<StrobeState>();
    if (!g.Active) return true;
    if (g.Points.size() < 2) {
        DropSeries(s);
        return true;
    }
    const strobe::Quantity T = strobe::ParseInterval(g.ComboBox127->currentText());
    if (!T.Ok()) {
        ShowMessage(T.Error);
        return false;
    }
    const std::optional<strobe::Calibration> calibration = CurrentCalibration(s);
    const strobe::Analysis a = strobe::Analyse(PointsOf(g), T.Si, calibration);
    const QStringList lines = strobe::ResultLines(a, T, calibration);

    TCanvas& c = s.Canvas();
    const TFont font = c.Font;
    c.Font = TFont();
    c.Font.Height = Scaled(18);
    c.Font.Color = Toolbar().PenColor;
    c.Brush.Style = bsClear;
    const int lineHeight = c.TextHeight(lines.front());
    int width = 0;
    for (const QString& line : lines) width = std::max(width, c.TextWidth(line));
    QRect points;
    for (const QRect& box : g.Boxes) points |= box;
    const QPoint at = PlaceResults(points, QSize(width, lineHeight * int(lines.size())),
                                   QSize(s.Picture().Width(), s.Picture().Height()));
    for (int i = 0; i < lines.size(); ++i) c.TextOut(at.x(), at.y() + i * lineHeight, lines[i]);
    c.Font = font;

    g.Written = lines;
    g.WrittenBox = QRect(at, QSize(width, lineHeight * int(lines.size())));
    g.Points.clear();
    g.Boxes.clear();
    g.Active = false;
    HideReadout(s);
    // The marks and the results together: one step.
    s.RecordHistory = true;
    Toolbar().SetUndoEnabled(true);
    Toolbar().PushHistory();
    return true;
}

void RemoveLastStrobePoint(DrawingSurface& s) {
    StrobeState& g = s.State<StrobeState>();
    if (!g.Active || g.Points.empty()) return;
    const QRect gone = g.Boxes.back();
    g.Points.pop_back();
    g.Boxes.pop_back();
    s.RestoreRecorded(gone);
    // A neighbour's mark that overlapped the one taken off is drawn again.
    for (size_t i = 0; i < g.Points.size(); ++i)
        if (g.Boxes[i].intersects(gone)) g.Boxes[i] = MarkPoint(s, g.Points[i], int(i) + 1);
    if (g.Points.empty()) {
        g.Active = false;
        s.RecordHistory = true;
    }
    if (g.Points.size() >= 2)
        Readout(s, g.Points[g.Points.size() - 2], g.Points.back(), int(g.Points.size()) - 1);
    else
        HideReadout(s);
}
