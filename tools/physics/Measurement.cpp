// Perpendicular (114): a guide dragged to the foot point previews the perpendiculars;
// the release keeps dashed perpendiculars twice as long as the drag, their end dots and
// the right-angle symbol. Length measurement (115): a dashed line with a live length
// read-out; the release keeps only round marks at the start, middle and end. Its panel
// also calibrates the picture: a measuring line of known length makes the read-out show
// real lengths.

#include "tools/physics/Measurement.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/Dialogs.h"
#include "platform/Screen.h"
#include "surface/DrawingSurface.h"
#include "tools/Tool.h"
#include "tools/basic/RubberBand.h"
#include "tools/basic/StrokeHelpers.h"
#include "tools/physics/ArrowLines.h"

void FitOptionPanel(QFrame* panel, int w, int h) {
    panel->resize(w, h);
    panel->move((Screen::Width() - w) / 2, panel->y());
}

QCheckBox* OptionCheckBox(QFrame* panel, const QString& caption, bool checked, QRect place) {
    auto* box = new QCheckBox(caption, panel);
    box->setChecked(checked);
    box->setGeometry(place);
    box->setFocusPolicy(Qt::NoFocus);
    return box;
}

PerpendicularState::PerpendicularState(DrawingSurface& s) {
    QFrame* panel = s.Panel114;
    FitOptionPanel(panel, 400, 32);
    Label23 = new QLabel(QStringLiteral("作垂线选项"), panel);
    Label23->setGeometry(8, 6, 84, 20);
    CheckBox114a = OptionCheckBox(panel, QStringLiteral("顺向垂线"), true, QRect(96, 6, 96, 20));
    CheckBox114b = OptionCheckBox(panel, QStringLiteral("逆向垂线"), true, QRect(196, 6, 96, 20));
    CheckBox114c = OptionCheckBox(panel, QStringLiteral("垂直符号"), true, QRect(296, 6, 96, 20));
    const auto rule = [this] {
        CheckBox114c->setChecked(CheckBox114a->isChecked() || CheckBox114b->isChecked());
    };
    QObject::connect(CheckBox114a, &QCheckBox::clicked, panel, rule);
    QObject::connect(CheckBox114b, &QCheckBox::clicked, panel, rule);
}

namespace {
void ShowCalibration(DrawingSurface& s);
}

MeasureState::MeasureState(DrawingSurface& s) {
    QFrame* panel = s.Panel115;
    // The calibration on a second row: the first stays as the measuring options were.
    FitOptionPanel(panel, 340, 64);
    Label16 = new QLabel(QStringLiteral("测量距离"), panel);
    Label16->setGeometry(8, 6, 84, 20);
    CheckBox1151 = OptionCheckBox(panel, QStringLiteral("起点"), true, QRect(96, 6, 76, 20));
    CheckBox1152 = OptionCheckBox(panel, QStringLiteral("中点"), true, QRect(176, 6, 76, 20));
    CheckBox1153 = OptionCheckBox(panel, QStringLiteral("终点"), true, QRect(256, 6, 76, 20));
    const auto button = [panel](const char* caption, QRect place) {
        auto* b = new QToolButton(panel);
        b->setText(QString::fromUtf8(caption));
        b->setGeometry(place);
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    SpeedButton1154 = button("标定", QRect(8, 34, 48, 24));
    SpeedButton1155 = button("取消标定", QRect(60, 34, 72, 24));
    Label1156 = new QLabel(panel);
    Label1156->setGeometry(138, 36, 198, 20);
    Edit1157 = new QLineEdit(panel);
    Edit1157->setGeometry(136, 34, 148, 24);
    Edit1157->setPlaceholderText(QStringLiteral("实际长度，如 10 cm"));
    Edit1157->hide();
    SpeedButton1158 = button("确定", QRect(288, 34, 48, 24));
    SpeedButton1158->hide();

    DrawingSurface* surface = &s;
    QObject::connect(SpeedButton1154, &QToolButton::clicked, panel, [surface] {
        CalibrationState& k = surface->State<CalibrationState>();
        k.Armed = true;
        k.Asking = false;
        ShowCalibration(*surface);
    });
    QObject::connect(SpeedButton1155, &QToolButton::clicked, panel, [surface] {
        CalibrationState& k = surface->State<CalibrationState>();
        k.ByPicture.erase(PictureKey(*surface));
        k.Armed = k.Asking = false;
        ShowCalibration(*surface);
    });
    const auto confirm = [surface, this] {
        if (ConfirmCalibration(*surface, Edit1157->text())) surface->setFocus();
    };
    QObject::connect(Edit1157, &QLineEdit::returnPressed, panel, confirm);
    QObject::connect(SpeedButton1158, &QToolButton::clicked, panel, confirm);
}

QString PictureKey(const DrawingSurface& s) {
    if (s.SurfaceMode == QLatin1String("whiteboard"))
        return QStringLiteral("whiteboard/%1").arg(Toolbar().WhiteboardPage);
    if (s.SurfaceMode == QLatin1String("blackboard"))
        return QStringLiteral("blackboard/%1").arg(Toolbar().BlackboardPage);
    return s.SurfaceMode;
}

std::optional<strobe::Calibration> CurrentCalibration(DrawingSurface& s) {
    const CalibrationState& k = s.State<CalibrationState>();
    const auto found = k.ByPicture.find(PictureKey(s));
    if (found == k.ByPicture.end()) return std::nullopt;
    return found->second;
}

bool ConfirmCalibration(DrawingSurface& s, const QString& typed) {
    CalibrationState& k = s.State<CalibrationState>();
    if (!k.Asking) return false;
    const strobe::Quantity length = strobe::ParseLength(typed, k.LastUnit);
    if (!length.Ok()) {
        ShowMessage(length.Error);
        return false;
    }
    k.ByPicture[k.ReferencePicture] = strobe::Calibration{k.ReferencePixels, length.Si, length.Unit};
    k.LastUnit = length.Unit;
    k.Asking = false;
    ShowCalibration(s);
    return true;
}

namespace {

constexpr double kPi = std::numbers::pi;

// The panel says what the picture shown measures, or what the teacher is to do next.
void ShowCalibration(DrawingSurface& s) {
    MeasureState& m = s.State<MeasureState>();
    const CalibrationState& k = s.State<CalibrationState>();
    m.Edit1157->setVisible(k.Asking);
    m.SpeedButton1158->setVisible(k.Asking);
    m.Label1156->setVisible(!k.Asking);
    if (k.Asking) return;
    const std::optional<strobe::Calibration> c = CurrentCalibration(s);
    if (k.Armed)
        m.Label1156->setText(QStringLiteral("请画一条已知长度的参照线"));
    else if (c)
        m.Label1156->setText(QStringLiteral("已标定：%1 px = %2 %3")
                                 .arg(QString::number(c->Pixels, 'f', 0),
                                      strobe::Significant(c->Metres / strobe::UnitMetres(c->Unit)), c->Unit));
    else
        m.Label1156->setText(QStringLiteral("未标定"));
}

double ExactDistance(TPoint a, TPoint b) { return std::hypot(double(b.X) - a.X, double(b.Y) - a.Y); }

// The angle and pixel length, and beside them the real length on a calibrated picture.
void MeasureReadout(DrawingSurface& s, TPoint press, TPoint cur) {
    AngleLengthReadout(s, press, cur);
    const std::optional<strobe::Calibration> c = CurrentCalibration(s);
    if (!c) return;
    QLabel* label = s.Label3;
    label->setText(label->text() + QStringLiteral("  ") + c->Length(ExactDistance(press, cur)));
    label->adjustSize();
    QPoint at = s.Beside(press.X, press.Y, press.X < cur.X ? -label->width() : 5,
                         press.Y < cur.Y ? -label->height() : 5);
    // The longer text must not run off the screen's edge near a picture's border.
    at.setX(std::clamp(at.x(), 0, std::max(0, s.width() - label->width())));
    at.setY(std::clamp(at.y(), 0, std::max(0, s.height() - label->height())));
    label->move(at);
}

int RoundedDistance(TPoint a, TPoint b) {
    const double dx = double(b.X) - a.X, dy = double(b.Y) - a.Y;
    return Round(std::sqrt(dx * dx + dy * dy));
}

void Segment(TCanvas& c, TPoint a, TPoint b) {
    c.MoveTo(a.X, a.Y);
    c.LineTo(b.X, b.Y);
}

void Dot(TCanvas& c, TPoint p) { c.Ellipse(p.X - 1, p.Y - 1, p.X + 1, p.Y + 1); }

// The far ends of the perpendiculars erected at e to the drag from s to e, each twice
// as long as the drag: A to the left of the drag direction, B to the right.
struct Perpendiculars {
    TPoint A, B;
    double Phi;  // drag direction, radians
};
Perpendiculars PerpendicularsAt(TPoint s, TPoint e) {
    const int R = RoundedDistance(s, e);
    const double phi = DirectionAngle(s, e) * kPi / 180;
    const auto end = [&](double a) {
        return Point(Round(e.X + 2.0 * R * std::cos(a)), Round(e.Y + 2.0 * R * std::sin(a)));
    };
    return {end(phi - kPi / 2), end(phi + kPi / 2), phi};
}

// A thick dashed line as W one-pixel lines 0.8 pixel apart, hair-line i at offset
// (i - W/2)·0.8 for i = first .. first + W - 1; one that rounds onto the line before it
// is drawn once, so inverting pen modes do not take it away again.
void HairlinesFrom(TCanvas& c, TPoint a, TPoint b, int W, int first) {
    const double t = DirectionAngle(a, b) * kPi / 180;
    const double cs = std::cos(t), sn = std::sin(t);
    c.Pen.Width = 1;
    TPoint lastFrom{}, lastTo{};
    for (int i = first; i < first + W; ++i) {
        const double o = (i - W / 2.0) * 0.8;
        const TPoint from = Point(a.X - Round(sn * o), a.Y + Round(cs * o));
        const TPoint to = Point(b.X - Round(sn * o), b.Y + Round(cs * o));
        if (i > first && from == lastFrom && to == lastTo) continue;
        Segment(c, from, to);
        lastFrom = from;
        lastTo = to;
    }
    c.Pen.Width = W;
}

// Code 114. The preview is the guide and the chosen perpendiculars in the drag's pen.
class PerpendicularTool : public RubberBandTool {
public:
    void Chosen(DrawingSurface& s) const override { s.State<PerpendicularState>(); }

    bool Release(DrawingSurface& s) const override {
        const PerpendicularState& p = s.State<PerpendicularState>();
        const TPoint previewed = s.PrevPoint;
        ErasePreview(s);
        s.PrevPoint = s.PressPoint;
        TCanvas& c = s.Canvas();
        SetPen(s, c);
        const int w = c.Pen.Width;
        const TPoint S = s.PressPoint, E = s.CurPoint;
        // Too short to tell a direction: nothing drawn, nothing recorded.
        if (RoundedDistance(S, E) < 15) {
            c.Pen.Mode = pmCopy;
            return false;
        }
        if (RoundedDistance(S, previewed) > 15) {
            c.Pen.Mode = pmNotXor;
            Dot(c, E);
        }
        c.Pen.Mode = Toolbar().PenMixMode;
        const Perpendiculars ends = PerpendicularsAt(S, E);
        const bool a = p.CheckBox114a->isChecked(), b = p.CheckBox114b->isChecked();
        if (p.CheckBox114c->isChecked() && (a || b)) {
            const int D = 3 * w + 10;
            const double u = a ? ends.Phi - kPi / 2 : ends.Phi + kPi / 2;
            const TPoint n =
                Point(Round(E.X + D * std::cos(ends.Phi + kPi)), Round(E.Y + D * std::sin(ends.Phi + kPi)));
            c.MoveTo(n.X, n.Y);
            c.LineTo(Round(n.X + D * std::cos(u)), Round(n.Y + D * std::sin(u)));
            c.LineTo(Round(E.X + D * std::cos(u)), Round(E.Y + D * std::sin(u)));
        }
        // Both end dots are drawn, whether or not their perpendicular is.
        Dot(c, ends.A);
        if (a) {
            c.Pen.Style = psDash;
            if (w > 1)  // a width below 1 is a one-pixel pen already
                DrawHairlineBundle(c, E.X, E.Y, ends.A.X, ends.A.Y, w);
            else
                Segment(c, E, ends.A);
        }
        Dot(c, ends.B);
        if (b) {
            c.Pen.Style = psDash;
            if (w > 1)
                HairlinesFrom(c, E, ends.B, w, 0);
            else
                Segment(c, E, ends.B);
        }
        c.Pen.Mode = pmCopy;
        s.PrevPoint = E;
        return true;
    }

protected:
    void SetPen(DrawingSurface&, TCanvas& c) const override {
        c.Pen.Color = Toolbar().PenColor;
        c.Pen.Width = WidthBoxValue();
        c.Pen.Style = Toolbar().LineStyle;
        c.Brush.Style = bsClear;
    }

    void Figure(DrawingSurface& s, TCanvas& c, TPoint a, TPoint b) const override {
        const PerpendicularState& p = s.State<PerpendicularState>();
        const Perpendiculars ends = PerpendicularsAt(a, b);
        if (p.CheckBox114a->isChecked()) Segment(c, b, ends.A);
        if (p.CheckBox114b->isChecked()) Segment(c, b, ends.B);
        Segment(c, a, b);
    }

    void Readout(DrawingSurface& s) const override {
        AngleLengthReadout(s, s.PressPoint, s.CurPoint);
        s.Label3->show();
    }
};

// Code 115. Everything it draws is inverted, so the measuring line and its marks come
// off exactly; the kept marks show the pen colour on white.
class MeasureTool : public Tool {
public:
    void Chosen(DrawingSurface& s) const override {
        s.State<MeasureState>();
        ShowCalibration(s);
    }

    void Press(DrawingSurface& s) const override {
        MeasureState& m = s.State<MeasureState>();
        s.RecordHistory = true;
        m.PreviewShown = false;
        // A board page turned since: the panel speaks of the picture now shown.
        ShowCalibration(s);
        // In the move state the press drags the picture, and a press on the top row or
        // the left column starts nothing: no mark that no release would take away again.
        if (!Toolbar().DrawMode || s.PressPoint.X == 0 || s.PressPoint.Y == 0) return;
        TCanvas& c = s.Canvas();
        SetPen(c);
        m.PreviewPen = c.Pen;
        m.PreviewBrush = c.Brush;
        m.PreviewEnd = s.CurPoint;
        m.PreviewMidpoint = m.CheckBox1152->isChecked();
        m.PreviewShown = true;
        if (m.PreviewMidpoint) Mark(c, Midpoint(s.PressPoint, s.CurPoint));
        c.Pen.Mode = pmCopy;
    }

    void Move(DrawingSurface& s) const override {
        MeasureState& m = s.State<MeasureState>();
        TCanvas& c = s.Canvas();
        ErasePreview(s);
        SetPen(c);
        m.PreviewPen = c.Pen;
        m.PreviewBrush = c.Brush;
        m.PreviewEnd = s.CurPoint;
        m.PreviewMidpoint = m.CheckBox1152->isChecked();
        if (m.PreviewMidpoint) Mark(c, Midpoint(s.PressPoint, s.CurPoint));
        Segment(c, s.PressPoint, s.CurPoint);
        m.PreviewShown = true;
        c.Pen.Mode = pmCopy;
        s.PrevPoint = s.CurPoint;
        // The measured length is the point of this tool: shown whatever the hint setting.
        MeasureReadout(s, s.PressPoint, s.CurPoint);
        s.Label3->show();
    }

    bool Release(DrawingSurface& s) const override {
        MeasureState& m = s.State<MeasureState>();
        ErasePreview(s);
        TCanvas& c = s.Canvas();
        const TPoint S = s.PressPoint, E = s.CurPoint;
        // A reference too short to measure by is refused and leaves nothing behind.
        if (s.State<CalibrationState>().Armed && ExactDistance(S, E) < kShortestReference) {
            c.Pen.Mode = pmCopy;
            ShowMessage(QStringLiteral("参照线太短（不足 10 像素），请重新画一条更长的参照线。"));
            return false;
        }
        SetPen(c);
        if (m.CheckBox1153->isChecked()) Mark(c, E);
        if (m.CheckBox1151->isChecked()) Mark(c, S);
        if (m.CheckBox1152->isChecked()) Mark(c, Midpoint(S, E));
        c.Pen.Mode = pmCopy;
        s.PrevPoint = E;
        TakeReference(s, S, E);
        return true;
    }

    // Its own preview, not a rubber band's: the line and its marks go with the read-out.
    void Cancel(DrawingSurface& s) const override {
        ErasePreview(s);
        s.Label3->hide();
    }

    void Abandon(DrawingSurface& s) const override {
        if (s.ButtonDown) Cancel(s);
    }

private:
    // The measuring line drawn after "标定" is the reference: its real length is asked.
    static void TakeReference(DrawingSurface& s, TPoint a, TPoint b) {
        CalibrationState& k = s.State<CalibrationState>();
        if (!k.Armed) return;
        const double pixels = ExactDistance(a, b);
        k.Armed = false;
        k.Asking = true;
        k.ReferencePixels = pixels;
        k.ReferencePicture = PictureKey(s);
        ShowCalibration(s);
        MeasureState& m = s.State<MeasureState>();
        m.Edit1157->clear();
        m.Edit1157->setFocus();
    }

    static void SetPen(TCanvas& c) {
        c.Pen.Color = Toolbar().PenColor;
        c.Pen.Style = psDash;
        c.Pen.Width = 1;
        c.Pen.Mode = pmNotXor;
        c.Brush.Style = bsSolid;
        c.Brush.Color = c.Pen.Color;
    }
    static TPoint Midpoint(TPoint a, TPoint b) { return Point((a.X + b.X) / 2, (a.Y + b.Y) / 2); }
    static void Mark(TCanvas& c, TPoint p) { c.Ellipse(p.X - 3, p.Y - 3, p.X + 3, p.Y + 3); }

    static void ErasePreview(DrawingSurface& s) {
        MeasureState& m = s.State<MeasureState>();
        if (!m.PreviewShown) return;
        m.PreviewShown = false;
        TCanvas& c = s.Canvas();
        c.Pen = m.PreviewPen;
        c.Brush = m.PreviewBrush;
        Segment(c, s.PressPoint, m.PreviewEnd);
        if (m.PreviewMidpoint) Mark(c, Midpoint(s.PressPoint, m.PreviewEnd));
        c.Pen.Mode = pmCopy;
    }
};

const PerpendicularTool perpendicular;
const MeasureTool measure;
const ToolRegistration registrations[] = {{{114}, &perpendicular}, {{115}, &measure}};

}  // namespace
