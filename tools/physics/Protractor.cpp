// The protractor (125): a click on the vertex, a press on the first side and a drag to
// the second. While dragging, a red dashed ray follows the pointer, a red dot runs
// along the bisector and the read-out shows the angle below 180°. The release takes
// the construction marks off and draws what Panel125 asks for, as one undo step.
// Until then nothing is recorded; a measurement left half-way takes its marks away.

#include "tools/physics/Protractor.h"

#include <QLabel>
#include <cmath>
#include <numbers>

#include "platform/Screen.h"
#include "surface/DrawingSurface.h"
#include "tools/Tool.h"
#include "tools/basic/StrokeHelpers.h"
#include "tools/physics/Measurement.h"

ProtractorState::ProtractorState(DrawingSurface& s) {
    QFrame* panel = s.Panel125;
    FitOptionPanel(panel, 420, 32);
    CheckBox125 =
        OptionCheckBox(panel, QStringLiteral("测量完成后在图上标注角度值"), false, QRect(8, 6, 210, 20));
    CheckBox1252 = OptionCheckBox(panel, QStringLiteral("画角平分线"), false, QRect(222, 6, 100, 20));
    CheckBox1253 = OptionCheckBox(panel, QStringLiteral("圆点标注"), true, QRect(326, 6, 90, 20));
}

namespace {

constexpr double kPi = std::numbers::pi;

// The point at radius r from v in direction deg (degrees, clockwise on the screen).
TPoint Along(TPoint v, double r, double deg) {
    const double g = deg * kPi / 180;
    return Point(v.X + Round(r * std::cos(g)), v.Y + Round(r * std::sin(g)));
}

// The bisector of the angle of at most 180° between two directions.
double Bisector(double a1, double a2) {
    const double b = (a1 + a2) / 2;
    return std::abs(a2 - a1) >= 180 ? b - 180 : b;
}

QString AngleText(double a1, double a2) {
    const double theta = std::abs(a1 - a2);
    return QString::number(theta < 180 ? Round(theta) : 360 - Round(theta)) + QStringLiteral("° ");
}

// The red dots mark the vertex and run along the bisector; drawn twice they are gone.
void Marker(TCanvas& c, TPoint p) {
    c.Pen.Width = 1;
    c.Pen.Style = psSolid;
    c.Pen.Color = clRed;
    c.Pen.Mode = pmNotXor;
    c.Brush.Style = bsSolid;
    c.Brush.Color = clRed;
    c.Ellipse(p.X - 3, p.Y - 3, p.X + 3, p.Y + 3);
}

// Dashed: with the markers' solid brush still set, the dash gaps would take its red and
// the ray would show solid.
void Ray(TCanvas& c, TPoint v, TPoint p) {
    c.Pen.Width = 1;
    c.Pen.Style = psDash;
    c.Pen.Color = clRed;
    c.Pen.Mode = pmNotXor;
    c.Brush.Style = bsClear;
    c.MoveTo(v.X, v.Y);
    c.LineTo(p.X, p.Y);
}

void BisectorDot(TCanvas& c, const ProtractorState& p) {
    Marker(c, Along(p.ProtractorVertex, 160, Bisector(p.FirstSideAngle, p.SecondSideAngle)));
}

void PlaceAbove(QLabel* label, TPoint v, const QString& text) {
    label->setText(text);
    label->adjustSize();
    label->move(CurrentSurface ? CurrentSurface->Beside(v.X, v.Y, -label->width() / 2, -label->height() - 5)
                               : QPoint(v.X - label->width() / 2, v.Y - label->height() - 5));
}

void CentreOn(QLabel* label, TPoint t, const QString& text) {
    label->setText(text);
    label->adjustSize();
    label->move(CurrentSurface ? CurrentSurface->Beside(t.X, t.Y, -label->width() / 2, -label->height() / 2)
                               : QPoint(t.X - label->width() / 2, t.Y - label->height() / 2));
}

class ProtractorTool : public Tool {
public:
    void Chosen(DrawingSurface& s) const override {
        s.State<ProtractorState>().ProtractorStage = 0;
        QLabel* label = s.Label3;
        label->setText(
            QStringLiteral("量角器：请先点击顶点，然后点第一条边线上任一点，\n最后拖动鼠标至另一边上任一点"));
        label->adjustSize();
        label->move((Screen::Width() - label->width()) / 2, 0);
        label->show();
        label->raise();
    }

    // Neither the vertex click nor the first-side press is an undo step on its own.
    void Press(DrawingSurface& s) const override {
        ProtractorState& p = s.State<ProtractorState>();
        s.RecordHistory = false;
        TCanvas& c = s.Canvas();
        if (p.ProtractorStage == 0) {
            p.ProtractorVertex = s.CurPoint;
            Marker(c, p.ProtractorVertex);
            if (s.ShowHints) {
                PlaceAbove(s.Label3, p.ProtractorVertex,
                           QStringLiteral("请点击第一边的上任一点并拖动鼠标到另一边"));
                s.Label3->show();
            }
            p.ProtractorStage = 1;
        } else if (p.ProtractorStage == 1) {
            // The frame ignores drags begun on the top row or left column; no drag would
            // follow this press.
            if (s.PressPoint.X == 0 || s.PressPoint.Y == 0) return;
            p.FirstSideAngle = p.SecondSideAngle = DirectionAngle(p.ProtractorVertex, s.CurPoint);
            if (s.ShowHints) {
                PlaceAbove(s.Label3, p.ProtractorVertex, QStringLiteral("请拖动鼠标到另一边上任一点！"));
                s.Label3->show();
            }
            p.ProtractorStage = 2;
            s.PrevPoint = p.RayEnd = s.CurPoint;
            Ray(c, p.ProtractorVertex, p.RayEnd);
            BisectorDot(c, p);
        }
        c.Pen.Mode = pmCopy;
    }

    // Runs in both states, button up or down, while the second side is sought.
    bool Hover(DrawingSurface& s) const override {
        ProtractorState& p = s.State<ProtractorState>();
        if (p.ProtractorStage != 2) return false;
        s.RecordHistory = false;
        TCanvas& c = s.Canvas();
        Ray(c, p.ProtractorVertex, p.RayEnd);
        Ray(c, p.ProtractorVertex, s.CurPoint);
        BisectorDot(c, p);
        p.SecondSideAngle = DirectionAngle(p.ProtractorVertex, s.CurPoint);
        BisectorDot(c, p);
        c.Pen.Mode = pmCopy;
        p.RayEnd = s.PrevPoint = s.CurPoint;
        // The angle is the point of the tool: shown whatever the hint setting.
        CentreOn(s.Label3, Along(p.ProtractorVertex, 60, Bisector(p.FirstSideAngle, p.SecondSideAngle)),
                 AngleText(p.FirstSideAngle, p.SecondSideAngle));
        s.Label3->show();
        return true;
    }

    bool Release(DrawingSurface& s) const override {
        ProtractorState& p = s.State<ProtractorState>();
        if (p.ProtractorStage != 2) return true;
        const TPoint v = p.ProtractorVertex, e = s.CurPoint;
        s.Label3->hide();
        TCanvas& c = s.Canvas();
        RemoveMarks(c, p);
        p.ProtractorStage = 0;

        const TPoint t = Along(v, 60, Bisector(p.FirstSideAngle, p.SecondSideAngle));
        const double beta = DirectionAngle(v, t);
        const QString text = AngleText(p.FirstSideAngle, p.SecondSideAngle);
        CentreOn(s.Label3, t, text);

        // The value is written in the read-out's font in the pen colour; the canvas font
        // belongs to the text tool and is put back.
        const TFont textToolFont = c.Font;
        const QFont readout = s.Label3->font();
        c.Font.Name = readout.family();
        c.Font.Height = readout.pixelSize();
        c.Font.Style = readout.bold() ? TFontStyles(fsBold) : 0;
        c.Font.Color = Toolbar().PenColor;
        c.Pen.Width = 1;
        c.Pen.Style = psSolid;
        c.Pen.Color = clRed;
        c.Pen.Mode = pmNotXor;
        c.Brush.Color = c.Pen.Color;
        c.Brush.Style = bsClear;
        if (p.CheckBox125->isChecked()) {
            c.TextOut(s.Label3->x(), s.Label3->y(), text);
            const TPoint mid = Along(v, 40, beta);
            c.PolyBezier({Along(v, 40, p.FirstSideAngle), mid, mid, Along(v, 40, p.SecondSideAngle)});
        }
        if (p.CheckBox1252->isChecked()) {
            c.Pen.Style = psDash;
            c.Pen.Color = Toolbar().PenColor;
            const double dx = double(e.X) - v.X, dy = double(e.Y) - v.Y;
            const int K = Round(std::sqrt(dx * dx + dy * dy));
            c.MoveTo(v.X, v.Y);
            c.LineTo(v.X + Round(K * std::cos(beta * kPi / 180)),
                     v.Y + Round(K * std::sin(beta * kPi / 180)));
        }
        if (p.CheckBox1253->isChecked()) c.Ellipse(e.X - 3, e.Y - 3, e.X + 3, e.Y + 3);
        c.Font = textToolFont;
        c.Pen.Mode = pmCopy;
        s.RecordHistory = true;
        return true;
    }

    // Undo, redo, clear-all, a tool change or switch-off half-way: the vertex dot, the
    // ray and the bisector dot come off, and recording resumes for the next tool.
    void Abandon(DrawingSurface& s) const override {
        ProtractorState& p = s.State<ProtractorState>();
        if (p.ProtractorStage == 0) return;
        TCanvas& c = s.Canvas();
        if (p.ProtractorStage == 2)
            RemoveMarks(c, p);
        else
            Marker(c, p.ProtractorVertex);
        c.Pen.Mode = pmCopy;
        p.ProtractorStage = 0;
        s.RecordHistory = true;
        s.Label3->hide();
    }

private:
    static void RemoveMarks(TCanvas& c, const ProtractorState& p) {
        Ray(c, p.ProtractorVertex, p.RayEnd);
        Marker(c, p.ProtractorVertex);
        BisectorDot(c, p);
    }
};

const ProtractorTool protractor;
const ToolRegistration registration{{125}, &protractor};

}  // namespace
