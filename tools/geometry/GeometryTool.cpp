/*
 * Builds the geometry tools' option controls, reads numbers out of their boxes and runs the steps
 * of a drag that depend on them. PressStep reads the boxes just to refuse bad input; SetPen reads
 * them again, stores the result in the surface's GeometryState and sets the pen, and the figures
 * draw from that stored copy through Settings. An erase has to come before the next SetPen, since
 * it relies on the settings the preview was drawn with; Release keeps that order. A bad box
 * surfaces as an EConvertError from BoxValue or NonZeroBoxValue.
 */
#include "tools/geometry/GeometryTool.h"

#include <QStringList>
#include <cstdlib>

#include "platform/Screen.h"
#include "tools/basic/StrokeHelpers.h"

namespace {

// Both ends are included when the step lands on them: Range(5, 85, 5) gives 17 items, 5 to 85. The
// step must be positive, or the loop would not end.
QStringList Range(int from, int to, int step = 1) {
    QStringList items;
    for (int v = from; v <= to; v += step) items << QString::number(v);
    return items;
}

// An editable box whose text is read as a number each time it is needed; Enter in it
// must not add the typed text to the list.
QComboBox* NumberBox(QWidget* panel, const QRect& place, const QStringList& items, const QString& text) {
    auto* box = new QComboBox(panel);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    // A typed number is taken as typed: completing "1" to the list's "10" would draw a
    // grid ten times coarser than asked for.
    box->setCompleter(nullptr);
    box->addItems(items);
    // Set after addItems, because filling an empty combo box selects its first item: the spacing
    // boxes would otherwise open at 10 instead of 40.
    box->setEditText(text);
    box->setGeometry(place);
    box->show();
    return box;
}

QLabel* Caption(QWidget* panel, const QRect& place, const QString& text) {
    auto* label = new QLabel(text, panel);
    label->setGeometry(place);
    label->show();
    return label;
}

// The surface made its panels with a stand-in size; they take their own and stay
// centred where the surface put them.
void Size(QFrame* panel, int w, int h) { panel->setGeometry((Screen::Width() - w) / 2, panel->y(), w, h); }

}  // namespace

// Each control is a child of its panel, which deletes it; the pointers kept here own nothing.
// Positions are relative to the panel.
GeometryPanels::GeometryPanels(DrawingSurface& s) {
    Size(s.Panel104, 241, 41);
    Label13 = Caption(s.Panel104, QRect(6, 10, 118, 22), QStringLiteral("梯形上底下底比："));
    ComboBox1041 = NumberBox(s.Panel104, QRect(124, 8, 50, 25), Range(1, 20), QStringLiteral("1"));
    Label14 = Caption(s.Panel104, QRect(177, 10, 10, 22), QStringLiteral("："));
    ComboBox1042 = NumberBox(s.Panel104, QRect(187, 8, 50, 25), Range(1, 20), QStringLiteral("2"));

    Size(s.Panel107, 153, 33);
    // The list only offers suggestions; a typed share such as 23 is accepted too, within the
    // bounds the tool passes to BoxValue.
    const QStringList shares =
        Range(1, 22) + QStringList{"25", "30", "40", "50", "60", "70", "80", "90", "100"};
    Label8 = Caption(s.Panel107, QRect(4, 6, 42, 22), QStringLiteral("宽高比"));
    ComboBox1071 = NumberBox(s.Panel107, QRect(46, 4, 48, 25), shares, QStringLiteral("2"));
    Label9 = Caption(s.Panel107, QRect(96, 6, 6, 22), QStringLiteral(":"));
    ComboBox1072 = NumberBox(s.Panel107, QRect(102, 4, 48, 25), shares, QStringLiteral("1"));

    Size(s.Panel108, 266, 33);
    Label7 = Caption(s.Panel108, QRect(4, 6, 30, 22), QStringLiteral("方向"));
    RadioButton1081 = new QRadioButton(QStringLiteral("顺时针"), s.Panel108);
    RadioButton1081->setGeometry(34, 5, 66, 24);
    RadioButton1081->setChecked(true);
    RadioButton1081->show();
    // Sharing Panel108 as parent makes the two buttons exclusive, so reading RadioButton1081 alone
    // tells the direction.
    RadioButton1082 = new QRadioButton(QStringLiteral("逆时针"), s.Panel108);
    RadioButton1082->setGeometry(100, 5, 66, 24);
    RadioButton1082->show();
    Label10 = Caption(s.Panel108, QRect(170, 6, 30, 22), QStringLiteral("底角"));
    // The common angles first, then every fifth degree.
    ComboBox108 =
        NumberBox(s.Panel108, QRect(202, 4, 60, 25),
                  QStringList{"15", "30", "45", "60", "75"} + Range(5, 85, 5), QStringLiteral("60"));

    Size(s.Panel109, 257, 41);
    Label15 = Caption(s.Panel109, QRect(6, 10, 170, 22), QStringLiteral("平行四边形偏移百分比："));
    ComboBox109 = NumberBox(s.Panel109, QRect(180, 8, 70, 25),
                            Range(10, 200, 10) + QStringList{"300", "400", "500"}, QStringLiteral("50"));

    Size(s.Panel106, 163, 57);
    CheckBox1061 = new QCheckBox(QStringLiteral("水平线   线距"), s.Panel106);
    CheckBox1061->setGeometry(4, 3, 100, 24);
    // Checked before the signal is connected, which fits because the spacing box starts enabled. A
    // box starting unchecked would need its spacing box disabled by hand.
    CheckBox1061->setChecked(true);
    CheckBox1061->show();
    ComboBox1061 = NumberBox(s.Panel106, QRect(104, 3, 55, 24), Range(10, 200, 10), QStringLiteral("40"));
    CheckBox1062 = new QCheckBox(QStringLiteral("竖直线   丝距"), s.Panel106);
    CheckBox1062->setGeometry(4, 30, 100, 24);
    CheckBox1062->setChecked(true);
    CheckBox1062->show();
    ComboBox1062 = NumberBox(s.Panel106, QRect(104, 30, 55, 24), Range(10, 200, 10), QStringLiteral("40"));
    // An unchecked direction's spacing is not used: its box greys out.
    QObject::connect(CheckBox1061, &QCheckBox::toggled, ComboBox1061, &QWidget::setEnabled);
    QObject::connect(CheckBox1062, &QCheckBox::toggled, ComboBox1062, &QWidget::setEnabled);
}

int BoxValue(const QComboBox* box, const QString& name, int lowest, int highest) {
    const QString text = box->currentText();
    // A separate flag is needed because 0 can be a valid entry, for example for a share from -1000
    // to 1000.
    bool whole = true;
    int value = 0;
    try {
        value = StrToInt(text);
    } catch (const EConvertError&) {
        whole = false;
    }
    if (!whole || value < lowest || value > highest) {
        throw EConvertError(QStringLiteral("“%1”里的“%2”不能用：请填写 %3 到 %4 之间的整数。")
                                .arg(name, text.trimmed())
                                .arg(lowest)
                                .arg(highest));
    }
    return value;
}

// Zero gets its own message because it lies inside the range quoted by BoxValue's message; other
// bad input is already refused there.
int NonZeroBoxValue(const QComboBox* box, const QString& name, int lowest, int highest) {
    const int value = BoxValue(box, name, lowest, highest);
    if (value == 0)
        throw EConvertError(QStringLiteral("“%1”里的“0”不能用：请填写 %2 到 %3 之间、不为 0 的整数。")
                                .arg(name)
                                .arg(lowest)
                                .arg(highest));
    return value;
}

namespace geometry {

QString WidthHeight(const DrawingSurface& s) {
    return QStringLiteral("宽：%1 高:%2")
        .arg(std::abs(s.CurPoint.X - s.PressPoint.X))
        .arg(std::abs(s.CurPoint.Y - s.PressPoint.Y));
}

void ReadoutBesidePress(DrawingSurface& s, const QString& text) {
    QLabel* label = s.Label3;
    label->setText(text);
    // The label needs its final size first, as its width and height serve as offsets below. With
    // the pointer right of and below the press, they are -width and -height; on a shared row or
    // column, 5 is used.
    label->adjustSize();
    const TPoint p = s.PressPoint, c = s.CurPoint;
    label->move(s.Beside(p.X, p.Y, p.X < c.X ? -label->width() : 5, p.Y < c.Y ? -label->height() : 5));
    label->show();
    label->raise();
}

// The reference is to the live state, so the next SetPen changes what it shows.
const FigureSettings& GeometryTool::Settings(DrawingSurface& s) { return s.State<GeometryState>().Drawn; }

// Asking for the state is what builds the controls; the result itself is not needed.
void GeometryTool::Chosen(DrawingSurface& s) const { s.State<GeometryPanels>(); }

void GeometryTool::Press(DrawingSurface& s) const {
    GeometryState& state = s.State<GeometryState>();
    state.HeldBackHistory = false;
    RubberBandTool::Press(s);
}

// A bad box refuses the drag at once, before anything is drawn.
void GeometryTool::PressStep(DrawingSurface& s) const {
    // The values are dropped, as only the exceptions matter here; Drawn stays untouched.
    FigureSettings checked;
    ReadSettings(s, checked);
    WidthBoxValue();
}

void GeometryTool::SetPen(DrawingSurface& s, TCanvas& c) const {
    const int width = WidthBoxValue();
    // Filled apart from Drawn, so that a box that throws leaves the settings of the preview still
    // on the picture intact. Fields the tool does not read keep their defaults.
    FigureSettings fresh;
    ReadSettings(s, fresh);
    // Width 1 gives barbs of 14 pixels, width 4 gives 26.
    fresh.ArrowLength = 4 * width + 10;
    s.State<GeometryState>().Drawn = fresh;
    c.Pen.Color = Toolbar().PenColor;
    c.Pen.Width = width;
    c.Pen.Style = Toolbar().LineStyle;
    c.Brush.Style = bsClear;
}

void GeometryTool::Readout(DrawingSurface& s) const {
    const QString text = ReadoutText(s);
    // An empty text leaves Label3 as it is, neither moved nor hidden.
    if (!text.isEmpty()) ReadoutBesidePress(s, text);
}

bool GeometryTool::Release(DrawingSurface& s) const {
    // Must precede SetPen, which replaces the settings the preview was drawn with.
    ErasePreview(s);
    s.PrevPoint = s.PressPoint;
    TCanvas& c = s.Canvas();
    // Everything is read and checked before the first pixel of the final figure.
    SetPen(s, c);
    // Set after SetPen and put back to pmCopy below, so the mix mode applies to the final figure
    // only.
    c.Pen.Mode = Toolbar().PenMixMode;
    Commit(s, c, s.PressPoint, s.CurPoint);
    c.Pen.Mode = pmCopy;
    return true;
}

void GeometryTool::Cancel(DrawingSurface& s) const {
    RubberBandTool::Cancel(s);
    s.State<GeometryState>().HeldBackHistory = true;
}

void GeometryTool::Abandon(DrawingSurface& s) const {
    RubberBandTool::Abandon(s);
    s.State<GeometryState>().HeldBackHistory = false;
}

}  // namespace geometry
