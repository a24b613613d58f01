// The spring (124): a rubber-band zigzag across or down the dragged box, with its
// coil count and direction on Panel124.

#include "tools/physics/Spring.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "platform/Screen.h"
#include "surface/DrawingSurface.h"
#include "tools/Tool.h"
#include "tools/basic/RubberBand.h"
#include "tools/basic/ShapeTools.h"
#include "tools/basic/StrokeHelpers.h"

int OptionBoxInt(const QString& text, int lo, int hi, const QString& what) {
    const int v = StrToInt(text);
    if (v < lo || v > hi)
        throw EConvertError(
            QStringLiteral("%1应为 %2 到 %3 之间的整数，而不是 %4。").arg(what).arg(lo).arg(hi).arg(v));
    return v;
}

namespace {

const TColor clMoneyGreen = RGB(192, 220, 192);

QLabel* NewLabel(QWidget* parent, const QString& text, QRect place) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(place);
    return label;
}

}  // namespace

SpringState::SpringState(DrawingSurface& s) {
    QFrame* panel = s.Panel124;
    Label12 = NewLabel(panel, QStringLiteral("圈数"), QRect(6, 10, 32, 20));
    ComboBox124 = new QComboBox(panel);
    ComboBox124->setObjectName(QStringLiteral("ComboBox124"));
    ComboBox124->setEditable(true);
    // Typed numbers stay as typed: completing "3" to the listed "30" would surprise.
    ComboBox124->setCompleter(nullptr);
    ComboBox124->addItems({"5", "10", "15", "20", "25", "30", "35", "40", "50", "1", "2", "3", "4", "5", "6",
                           "7", "8", "9", "10"});
    ComboBox124->setCurrentIndex(1);
    ComboBox124->setGeometry(40, 7, 64, 26);

    Panel1240 = new QFrame(panel);
    Panel1240->setGeometry(110, 3, 156, 34);
    Panel1240->setAutoFillBackground(true);
    QPalette green = Panel1240->palette();
    green.setColor(QPalette::Window, QColor(ToQRgb(clMoneyGreen)));
    Panel1240->setPalette(green);
    Label11 = NewLabel(Panel1240, QStringLiteral("方向"), QRect(4, 7, 32, 20));
    RadioButton1241 = new QRadioButton(QStringLiteral("水平"), Panel1240);
    RadioButton1241->setGeometry(38, 7, 56, 20);
    RadioButton1242 = new QRadioButton(QStringLiteral("竖直"), Panel1240);
    RadioButton1242->setGeometry(96, 7, 56, 20);
    RadioButton1241->setChecked(true);
    RadioButton1241->setEnabled(false);
    RadioButton1242->setEnabled(false);

    CheckBox124 = new QCheckBox(QStringLiteral("智能判断方向"), panel);
    CheckBox124->setGeometry(274, 9, 124, 20);
    CheckBox124->setChecked(true);
    // The radio buttons are the teacher's to set only while the program does not
    // choose the direction itself.
    QObject::connect(CheckBox124, &QCheckBox::clicked, panel, [this] {
        const bool manual = !CheckBox124->isChecked();
        RadioButton1241->setEnabled(manual);
        RadioButton1242->setEnabled(manual);
    });

    panel->resize(404, 40);
    panel->move((Screen::Width() - panel->width()) / 2, panel->y());
}

void DrawSpring(TCanvas& c, TPoint s, TPoint e, int n, bool vertical) {
    const TCanvasBatch together(c);
    if (vertical) {
        const int xc = (s.X + e.X) / 2;
        const int q = n > 0 ? (e.Y - s.Y) / (4 * n) : 0;
        int y = s.Y;
        c.MoveTo(xc, s.Y);
        for (int i = 0; i < n; ++i) {
            y += q;
            c.LineTo(s.X, y);
            y += 2 * q;
            c.LineTo(e.X, y);
            y += q;
            c.LineTo(xc, y);
        }
    } else {
        const int yc = (s.Y + e.Y) / 2;
        const int q = n > 0 ? (e.X - s.X) / (4 * n) : 0;
        int x = s.X;
        c.MoveTo(s.X, yc);
        for (int i = 0; i < n; ++i) {
            x += q;
            c.LineTo(x, s.Y);
            x += 2 * q;
            c.LineTo(x, e.Y);
            x += q;
            c.LineTo(x, yc);
        }
    }
}

namespace {

class SpringTool : public RubberBandTool {
public:
    void Chosen(DrawingSurface& s) const override { s.State<SpringState>(); }

    bool Release(DrawingSurface& s) const override {
        SpringState& st = s.State<SpringState>();
        // The final spring keeps the direction of the last preview the teacher saw.
        const TPoint shown = s.PrevPoint == s.PressPoint ? s.CurPoint : s.PrevPoint;
        ErasePreview(s);
        s.PrevPoint = s.PressPoint;
        TCanvas& c = s.Canvas();
        SetPen(s, c);
        const bool vertical = Direction(st, s.PressPoint, shown);
        c.Pen.Mode = Toolbar().PenMixMode;
        DrawSpring(c, s.PressPoint, s.CurPoint, st.Coils, vertical);
        c.Pen.Mode = pmCopy;
        s.Label3->hide();
        return true;
    }

    // A bad coil count or width: the preview goes and, as nothing was drawn, the
    // release records nothing either.
protected:
    // The boxes are read at the press too, so a bad one is reported before anything is drawn.
    void PressStep(DrawingSurface& s) const override { SetPen(s, s.Canvas()); }

    void SetPen(DrawingSurface& s, TCanvas& c) const override {
        SpringState& st = s.State<SpringState>();
        c.Pen.Color = Toolbar().PenColor;
        c.Pen.Width = WidthBoxValue();
        c.Pen.Style = Toolbar().LineStyle;
        c.Brush.Style = bsClear;
        // Below 1 no coils are drawn, the spring is its start alone; only counts that
        // would take minutes to draw are refused.
        st.Coils = StrToInt(st.ComboBox124->currentText());
        if (st.Coils > kMaxCoils)
            throw EConvertError(QStringLiteral("圈数最多为 %1，而不是 %2。").arg(kMaxCoils).arg(st.Coils));
        st.AutoDirection = st.CheckBox124->isChecked();
        st.ChosenVertical = st.RadioButton1242->isChecked();
    }

    void Figure(DrawingSurface& s, TCanvas& c, TPoint a, TPoint b) const override {
        SpringState& st = s.State<SpringState>();
        DrawSpring(c, a, b, st.Coils, Direction(st, a, b));
    }

    void Readout(DrawingSurface& s) const override { shapes::BoxReadout(s, shapes::WidthHeightText(s)); }

private:
    // Decided afresh for every spring drawn while the program chooses, and shown on
    // the radio buttons.
    static bool Direction(SpringState& st, TPoint a, TPoint b) {
        if (!st.AutoDirection) return st.ChosenVertical;
        const bool vertical = SpringVerticalFor(a, b);
        (vertical ? st.RadioButton1242 : st.RadioButton1241)->setChecked(true);
        return vertical;
    }
};

const SpringTool spring;
const ToolRegistration registration{{124}, &spring};

}  // namespace
