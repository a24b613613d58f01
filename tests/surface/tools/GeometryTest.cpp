// Geometry figures through the pointer frame: the worked examples on pixels with their
// read-outs, no preview residue in any pen mode, the final pens of patterned styles,
// the option panels, and boxes that hold something unusable.

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <functional>
#include <vector>

#include "ShapeFixture.h"
#include "tools/basic/StrokeHelpers.h"
#include "tools/geometry/Geometry.h"

namespace {

using namespace shapetest;

void Line(TCanvas& c, int x1, int y1, int x2, int y2) {
    c.MoveTo(x1, y1);
    c.LineTo(x2, y2);
}

// MoveTo the first point, LineTo the others.
void Trace(TCanvas& c, std::initializer_list<QPoint> points) {
    const QPoint* p = points.begin();
    c.MoveTo(p->x(), p->y());
    for (++p; p != points.end(); ++p) c.LineTo(p->x(), p->y());
}

// The picture with the area blacked out.
QImage Outside(QImage image, const QRect& area) {
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) image.setPixel(x, y, 0);
    return image;
}

// Every geometry code.
const std::vector<int> kAllCodes = {101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113};

class GeometryTest : public ShapeFixture {
protected:
    GeometryPanels& Panels() { return CurrentSurface->State<GeometryPanels>(); }

    // Chooses code as its toolbar button does, then drags from `from` through moves.
    void DragWith(int code, QPoint from, const std::vector<QPoint>& moves) {
        MainToolbar->ChooseTool(code);
        Stroke(moves, from);
    }

    // The read-out while the pointer rests on `to`, then the release there.
    QString ReadoutAt(int code, QPoint from, QPoint to) {
        MainToolbar->ChooseTool(code);
        CurrentSurface->Image1MouseDown(Qt::LeftButton, Qt::NoModifier, from.x(), from.y());
        CurrentSurface->Image1MouseMove(Qt::NoModifier, to.x() + 7, to.y() - 5);
        CurrentSurface->Image1MouseMove(Qt::NoModifier, to.x(), to.y());
        const QString text = CurrentSurface->Label3->text();
        CurrentSurface->Image1MouseUp(Qt::LeftButton, Qt::NoModifier, to.x(), to.y());
        return text;
    }
};

// The worked examples: the final picture is exactly the listed outline (checked on every
// pixel) and the read-out says what the example says.
TEST_F(GeometryTest, WorkedExamplesOnPixelsWithTheirReadouts) {
    struct Case {
        const char* name;
        int code;
        std::function<void(GeometryPanels&)> settings;
        QPoint from, to;
        QString readout;
        std::function<void(TCanvas&)> figure;
    };
    const auto none = [](GeometryPanels&) {};
    const std::vector<Case> cases = {
        {"square on a side dragged right",
         101,
         none,
         {100, 200},
         {200, 200},
         "360° 100",
         [](TCanvas& c) {
             Line(c, 100, 200, 200, 200);
             Trace(c, {{100, 200}, {100, 100}, {200, 100}, {200, 200}});
             Dot(c, 150, 150);
         }},
        {"rectangle 2 : 1",
         107,
         none,
         {100, 200},
         {300, 200},
         "360° 200",
         [](TCanvas& c) {
             Line(c, 100, 200, 300, 200);
             Trace(c, {{100, 200}, {100, 100}, {300, 100}, {300, 200}});
         }},
        {"right triangle 60° clockwise",
         108,
         none,
         {100, 200},
         {200, 200},
         "360° 100",
         [](TCanvas& c) {
             Trace(c, {{100, 200}, {200, 27}, {200, 200}});
             Line(c, 100, 200, 200, 200);
         }},
        {"right triangle 60° anticlockwise",
         108,
         [](GeometryPanels& p) { p.RadioButton1082->setChecked(true); },
         {100, 200},
         {200, 200},
         "360° 100",
         [](TCanvas& c) {
             Trace(c, {{100, 200}, {200, 373}, {200, 200}});
             Line(c, 100, 200, 200, 200);
         }},
        {"right triangle",
         102,
         none,
         {100, 100},
         {200, 150},
         "宽：100 高:50\n角度：27°",
         [](TCanvas& c) {
             Trace(c, {{100, 100}, {200, 150}, {100, 150}, {100, 100}});
         }},
        {"isosceles triangle",
         103,
         none,
         {100, 100},
         {200, 200},
         "宽：100 高:100\n顶角：53",
         [](TCanvas& c) {
             Trace(c, {{200, 200}, {100, 200}, {150, 100}, {200, 200}});
         }},
        {"trapezoid 1 : 2",
         104,
         none,
         {100, 100},
         {300, 200},
         "宽：200 高:100\n底角：63",
         [](TCanvas& c) {
             Trace(c, {{300, 200}, {100, 200}, {150, 100}, {250, 100}, {300, 200}});
         }},
        {"parallelogram 50 %",
         109,
         none,
         {100, 100},
         {300, 200},
         "宽：200 高:100\n底角：45",
         [](TCanvas& c) {
             Trace(c, {{300, 200}, {100, 200}, {200, 100}, {400, 100}, {300, 200}});
         }},
        {"rhombus",
         112,
         none,
         {100, 100},
         {300, 200},
         "宽：200 高:100",
         [](TCanvas& c) {
             Trace(c, {{200, 100}, {300, 150}, {200, 200}, {100, 150}, {200, 100}});
         }},
        // Dragged up and left, the box figures mirror.
        {"trapezoid dragged up-left",
         104,
         none,
         {300, 200},
         {100, 100},
         "宽：200 高:100\n底角：63",
         [](TCanvas& c) {
             Trace(c, {{100, 100}, {300, 100}, {250, 200}, {150, 200}, {100, 100}});
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Restart();
        Setup(1, psSolid, pmCopy);
        MainToolbar->ChooseTool(k.code);
        k.settings(Panels());
        EXPECT_EQ(ReadoutAt(k.code, k.from, k.to), k.readout);
        EXPECT_TRUE(Picture() == Expected(start_.Image(), pmCopy, 1, psSolid, k.figure));
        Panels().RadioButton1081->setChecked(true);
    }
}

// A wandering drag ends as a drag straight to the end point, the picture outside the
// figure is untouched, and in the self-inverse modes the same drag again restores the
// picture: no preview leaves a pixel behind.
TEST_F(GeometryTest, NoPreviewResidueInAnyPenMode) {
    const QPoint press(300, 300), to(420, 380);
    const std::vector<QPoint> wander = {{310, 300}, {260, 325}, {390, 230}, {300, 330}, {305, 305},
                                        {300, 300}, {520, 120}, to,         to};
    // Everything any of these figures draws for this drag lies within this box.
    const QRect reach(140, 80, 460, 360);
    for (int code : kAllCodes) {
        for (TPenMode mode : {pmCopy, pmNotXor, pmNot, pmMerge, pmXor}) {
            for (int width : {1, 4}) {
                SCOPED_TRACE(testing::Message() << "code " << code << " mode " << mode << " width " << width);
                Restart();
                Setup(width, psSolid, mode);
                DragWith(code, press, {to});
                const QImage straight = Picture();
                Restart();
                DragWith(code, press, wander);
                const QImage once = Picture();
                EXPECT_TRUE(once == straight);
                EXPECT_FALSE(once == start_.Image());
                EXPECT_TRUE(Outside(once, reach) == Outside(start_.Image(), reach))
                    << "drawn outside its reach";
                if (mode == pmNotXor || mode == pmXor || mode == pmNot) {
                    DragWith(code, press, wander);
                    EXPECT_TRUE(Picture() == start_.Image());
                }
            }
        }
    }
}

// Patterned styles: the preview uses the full width; the final outline is one pixel
// wide for dots, hand-made dashes for a dashed style (the parallelogram and rhombus
// only when wider than one pixel).
TEST_F(GeometryTest, FinalPenOfPatternedStyles) {
    struct Case {
        int code;
        TPenStyle style;
        int width;
        QPoint to;
        std::function<void(TCanvas&)> figure;
    };
    const std::vector<Case> cases = {
        {101,
         psDash,
         3,
         {400, 300},
         [](TCanvas& c) {
             DrawDashedLine(c, 300, 300, 400, 300);
             DrawDashedLine(c, 300, 300, 300, 200);
             DrawDashedLine(c, 300, 200, 400, 200);
             DrawDashedLine(c, 400, 200, 400, 300);
             Dot(c, 350, 250);
         }},
        {102,
         psDash,
         1,
         {400, 350},
         [](TCanvas& c) {
             DrawDashedLine(c, 300, 300, 400, 350);
             DrawDashedLine(c, 400, 350, 300, 350);
             DrawDashedLine(c, 300, 350, 300, 300);
         }},
        {112,
         psDot,
         5,
         {500, 400},
         [](TCanvas& c) {
             c.Pen.Width = 1;
             Trace(c, {{400, 300}, {500, 350}, {400, 400}, {300, 350}, {400, 300}});
         }},
        // At width 1 the rhombus keeps the platform's own dashes.
        {112,
         psDash,
         1,
         {500, 400},
         [](TCanvas& c) {
             Trace(c, {{400, 300}, {500, 350}, {400, 400}, {300, 350}, {400, 300}});
         }},
        {109,
         psDash,
         4,
         {500, 400},
         [](TCanvas& c) {
             DrawDashedLine(c, 500, 400, 300, 400);
             DrawDashedLine(c, 300, 400, 400, 300);
             DrawDashedLine(c, 400, 300, 600, 300);
             DrawDashedLine(c, 600, 300, 500, 400);
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "code " << k.code << " style " << k.style << " width " << k.width);
        Restart();
        Setup(k.width, k.style, pmCopy);
        DragWith(k.code, {300, 300}, {{350, 330}, k.to});
        EXPECT_TRUE(Picture() == Expected(start_.Image(), pmCopy, k.width, k.style, k.figure));
    }
}

// Negative shares and offsets make figures that exist, mirrored: the parallelogram leans
// the other way, the rectangle on a side stands on its other side, the trapezoid's upper
// base crosses over.
TEST_F(GeometryTest, NegativeSharesMirrorTheFigures) {
    struct Case {
        int code;
        std::vector<std::pair<QComboBox* GeometryPanels::*, const char*>> boxes;
        std::function<void(TCanvas&)> figure;
    };
    const Case cases[] = {
        {109, {{&GeometryPanels::ComboBox109, "-50"}},
         [](TCanvas& c) { Trace(c, {{400, 400}, {300, 400}, {250, 300}, {350, 300}, {400, 400}}); }},
        {107, {{&GeometryPanels::ComboBox1071, "-2"}, {&GeometryPanels::ComboBox1072, "1"}},
         [](TCanvas& c) {
             Trace(c, {{300, 300}, {400, 300}});
             Trace(c, {{300, 300}, {300, 350}, {400, 350}, {400, 300}});
         }},
        {104, {{&GeometryPanels::ComboBox1041, "-1"}, {&GeometryPanels::ComboBox1042, "1"}},
         [](TCanvas& c) { Trace(c, {{400, 400}, {300, 400}, {400, 300}, {300, 300}, {400, 400}}); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.code);
        Restart();
        Setup(1, psSolid, pmCopy);
        MainToolbar->ChooseTool(k.code);
        for (const auto& [box, text] : k.boxes) (Panels().*box)->setEditText(QString::fromLatin1(text));
        dialogs.ClearRecords();
        const int count = MainToolbar->HistoryCount;
        DragWith(k.code, {300, 300}, {{350, 330}, {400, k.code == 107 ? 300 : 400}});
        EXPECT_TRUE(dialogs.Messages().isEmpty());
        EXPECT_EQ(MainToolbar->HistoryCount, count + 1);
        EXPECT_TRUE(Picture() == Expected(start_.Image(), pmCopy, 1, psSolid, k.figure));
    }
}

// The release point decides the figure even when the last preview was elsewhere.// The release point decides the figure even when the last preview was elsewhere.
TEST_F(GeometryTest, ReleasePointDecidesTheFigure) {
    Setup(1, psSolid, pmCopy);
    MainToolbar->ChooseTool(112);
    CurrentSurface->Image1MouseDown(Qt::LeftButton, Qt::NoModifier, 100, 100);
    CurrentSurface->Image1MouseMove(Qt::NoModifier, 250, 260);
    CurrentSurface->Image1MouseUp(Qt::LeftButton, Qt::NoModifier, 300, 200);
    EXPECT_TRUE(Picture() == Expected(start_.Image(), pmCopy, 1, psSolid, [](TCanvas& c) {
                    Trace(c, {{200, 100}, {300, 150}, {200, 200}, {100, 150}, {200, 100}});
                }));
}

// Another tool chosen mid-drag takes the preview and its read-out away; the rest of the
// drag draws nothing.
TEST_F(GeometryTest, ToolChangeMidDragLeavesNothing) {
    for (int code : kAllCodes) {
        SCOPED_TRACE(code);
        Restart();
        MainToolbar->ChooseTool(code);
        CurrentSurface->Image1MouseDown(Qt::LeftButton, Qt::NoModifier, 300, 300);
        CurrentSurface->Image1MouseMove(Qt::NoModifier, 420, 390);
        ASSERT_FALSE(Picture() == start_.Image());
        MainToolbar->ChooseTool(3);
        EXPECT_TRUE(Picture() == start_.Image());
        EXPECT_FALSE(CurrentSurface->Label3->isVisible());
        CurrentSurface->Image1MouseMove(Qt::NoModifier, 430, 400);
        CurrentSurface->Image1MouseUp(Qt::LeftButton, Qt::NoModifier, 430, 400);
        EXPECT_TRUE(Picture() == start_.Image());
    }
}

// Choosing a figure on the toolbar shows its panel, filled with its controls and
// defaults; the panels keep what the teacher set.
TEST_F(GeometryTest, OptionPanelsWithTheirListsAndDefaults) {
    struct Case {
        int code;
        QFrame* DrawingSurface::*panel;
        QSize size;
    };
    for (const Case& k :
         {Case{104, &DrawingSurface::Panel104, {241, 41}}, Case{107, &DrawingSurface::Panel107, {153, 33}},
          Case{108, &DrawingSurface::Panel108, {266, 33}}, Case{109, &DrawingSurface::Panel109, {257, 41}}}) {
        SCOPED_TRACE(k.code);
        MainToolbar->ChooseTool(k.code);
        QFrame* panel = CurrentSurface->*k.panel;
        EXPECT_TRUE(panel->isVisible());
        EXPECT_EQ(panel->size(), k.size);
        EXPECT_EQ(panel->x(), (1024 - k.size.width()) / 2);
        for (QFrame* other : {CurrentSurface->Panel104, CurrentSurface->Panel107, CurrentSurface->Panel108,
                              CurrentSurface->Panel109, CurrentSurface->Panel106})
            if (other != panel) {
                EXPECT_FALSE(other->isVisible());
            }
    }
    MainToolbar->ChooseTool(101);
    EXPECT_FALSE(CurrentSurface->Panel109->isVisible());

    GeometryPanels& p = Panels();
    struct Box {
        QComboBox* box;
        QString text;
        int count;
        QString first, last;
    };
    for (const Box& b :
         {Box{p.ComboBox1041, "1", 20, "1", "20"}, Box{p.ComboBox1042, "2", 20, "1", "20"},
          Box{p.ComboBox1071, "2", 31, "1", "100"}, Box{p.ComboBox1072, "1", 31, "1", "100"},
          Box{p.ComboBox108, "60", 22, "15", "85"}, Box{p.ComboBox109, "50", 23, "10", "500"}}) {
        SCOPED_TRACE(b.text.toStdString());
        EXPECT_EQ(b.box->currentText(), b.text);
        EXPECT_TRUE(b.box->isEditable());
        ASSERT_EQ(b.box->count(), b.count);
        EXPECT_EQ(b.box->itemText(0), b.first);
        EXPECT_EQ(b.box->itemText(b.count - 1), b.last);
    }
    EXPECT_TRUE(p.RadioButton1081->isChecked());
    EXPECT_EQ(p.RadioButton1081->text(), QStringLiteral("顺时针"));
    EXPECT_EQ(p.RadioButton1082->text(), QStringLiteral("逆时针"));
    EXPECT_EQ(p.Label13->text(), QStringLiteral("梯形上底下底比："));
    EXPECT_EQ(p.Label15->text(), QStringLiteral("平行四边形偏移百分比："));

    // A setting stays when the tool is left and chosen again.
    p.ComboBox109->setEditText(QStringLiteral("100"));
    MainToolbar->ChooseTool(1);
    MainToolbar->ChooseTool(109);
    EXPECT_EQ(Panels().ComboBox109->currentText(), QStringLiteral("100"));
}

// A box holding no whole number, a zero the figure divides by, a share beyond the reach
// of the screen, or an angle with no triangle: one message naming the box; nothing is
// drawn, the preview (if the box went bad mid-drag) goes, and the history stays as it was.
TEST_F(GeometryTest, UnusableBoxesAreRefusedWithOneMessage) {
    struct Case {
        int code;
        QComboBox* GeometryPanels::*box;
        QString text;
        QString named;
    };
    const std::vector<Case> cases = {
        {104, &GeometryPanels::ComboBox1041, "abc", "梯形上底下底比"},
        {104, &GeometryPanels::ComboBox1041, "1001", "梯形上底下底比"},
        {104, &GeometryPanels::ComboBox1042, "0", "梯形上底下底比"},
        {107, &GeometryPanels::ComboBox1071, "0", "宽高比"},
        {107, &GeometryPanels::ComboBox1072, "0", "宽高比"},
        {107, &GeometryPanels::ComboBox1072, "2x", "宽高比"},
        {107, &GeometryPanels::ComboBox1072, "99999999", "宽高比"},
        {108, &GeometryPanels::ComboBox108, "", "底角"},
        {108, &GeometryPanels::ComboBox108, "90", "底角"},
        {108, &GeometryPanels::ComboBox108, "-30", "底角"},
        {109, &GeometryPanels::ComboBox109, "-1001", "平行四边形偏移百分比"},
        {109, &GeometryPanels::ComboBox109, "2147483647", "平行四边形偏移百分比"},
    };
    // An earlier undo leaves a redo step that a refused drag must not throw away.
    SurfaceFixture::Stroke(1);
    MainToolbar->Undo();
    const int count = MainToolbar->HistoryCount, redo = MainToolbar->RedoCount;
    ASSERT_EQ(redo, 1);
    const QImage before = Picture();
    for (const Case& k : cases) {
        for (bool midDrag : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << k.code << " '" << k.text.toStdString() << "' mid-drag " << midDrag);
            MainToolbar->ChooseTool(k.code);
            QComboBox* box = Panels().*k.box;
            const QString good = box->currentText();
            dialogs.ClearRecords();
            if (!midDrag) box->setEditText(k.text);
            CurrentSurface->Image1MouseDown(Qt::LeftButton, Qt::NoModifier, 300, 300);
            CurrentSurface->Image1MouseMove(Qt::NoModifier, 380, 390);
            if (midDrag) {
                ASSERT_FALSE(Picture() == before);
                box->setEditText(k.text);
            }
            CurrentSurface->Image1MouseMove(Qt::NoModifier, 400, 420);
            CurrentSurface->Image1MouseUp(Qt::LeftButton, Qt::NoModifier, 400, 420);
            ASSERT_EQ(dialogs.Messages().size(), 1u);
            EXPECT_TRUE(dialogs.Messages()[0].contains(k.named)) << dialogs.Messages()[0].toStdString();
            EXPECT_TRUE(Picture() == before);
            EXPECT_FALSE(CurrentSurface->Label3->isVisible());
            EXPECT_EQ(MainToolbar->HistoryCount, count);
            EXPECT_EQ(MainToolbar->RedoCount, redo);
            box->setEditText(good);
        }
    }
    // With the box mended the same drag draws and records again, and other tools record
    // their strokes after leaving the refused one.
    DragWith(104, {300, 300}, {{400, 420}});
    EXPECT_FALSE(Picture() == before);
    EXPECT_EQ(MainToolbar->HistoryCount, count + 1);
    Panels().ComboBox1042->setEditText(QStringLiteral("0"));
    DragWith(104, {300, 300}, {{400, 420}});
    DragWith(3, {300, 300}, {{400, 420}});
    EXPECT_EQ(MainToolbar->HistoryCount, count + 2);
}

// The width box as every other tool reads it: above 500 one message and nothing drawn
// (the redo step kept); widths below 1, however low, a one-pixel figure with no message.
TEST_F(GeometryTest, WidthBoxAboveAndBelowTheRange) {
    SurfaceFixture::Stroke(1);
    MainToolbar->Undo();
    const QImage before = Picture();
    for (int code : {101, 110, 106}) {
        for (const char* text : {"501", "999999999"}) {
            SCOPED_TRACE(testing::Message() << code << " " << text);
            const int count = MainToolbar->HistoryCount, redo = MainToolbar->RedoCount;
            dialogs.ClearRecords();
            MainToolbar->ComboBox1->setEditText(QString::fromLatin1(text));
            DragWith(code, {300, 300}, {{380, 390}, {400, 420}});
            EXPECT_EQ(dialogs.Messages(),
                      QStringList({QStringLiteral("数据必须是自然数，1-500，请重新输入！")}));
            EXPECT_TRUE(Picture() == before);
            EXPECT_EQ(MainToolbar->HistoryCount, count);
            EXPECT_EQ(MainToolbar->RedoCount, redo);
        }
        MainToolbar->ComboBox1->setEditText(QStringLiteral("1"));
        DragWith(code, {300, 300}, {{400, 420}});
        const QImage atOne = Picture();
        for (const char* text : {"0", "-999999999"}) {
            SCOPED_TRACE(testing::Message() << code << " " << text);
            CurrentSurface->Picture().Assign(before);
            dialogs.ClearRecords();
            MainToolbar->ComboBox1->setEditText(QString::fromLatin1(text));
            DragWith(code, {300, 300}, {{380, 390}, {400, 420}});
            EXPECT_TRUE(dialogs.Messages().isEmpty());
            if (code != 106) {
                EXPECT_TRUE(Picture() == atOne);  // the axes' barbs follow the width
            }
            EXPECT_FALSE(Picture() == before);
        }
        CurrentSurface->Picture().Assign(before);
    }
}

// The coordinate systems' worked examples at pen width 2 (barbs 18 long): axes, barb
// ends and the dashed grey grid, checked on every pixel. Dragged the other way round
// the first quadrant comes out the same.
TEST_F(GeometryTest, CoordinateSystemsWithArrowheadsAndGrid) {
    const auto grey = [](TCanvas& c) { c.Pen = {clGray, 1, psDash, pmCopy}; };
    const auto firstQuadrant = [&](TCanvas& c) {
        Line(c, 100, 300, 300, 300);
        Line(c, 100, 300, 100, 100);
        Line(c, 300, 300, 283, 294);
        Line(c, 300, 300, 283, 306);
        Line(c, 100, 100, 106, 117);
        Line(c, 100, 100, 94, 117);
        grey(c);
        for (int x = 140; x <= 300; x += 40) Line(c, x, 300, x, 100);
        for (int y = 260; y >= 100; y -= 40) Line(c, 100, y, 300, y);
    };
    struct Case {
        const char* name;
        int code;
        QPoint from, to;
        std::function<void(TCanvas&)> figure;
    };
    const std::vector<Case> cases = {
        {"first quadrant", 105, {100, 300}, {300, 100}, firstQuadrant},
        {"first quadrant dragged the other way", 105, {300, 100}, {100, 300}, firstQuadrant},
        {"four quadrants",
         106,
         {100, 100},
         {300, 300},
         [&](TCanvas& c) {
             Line(c, 100, 200, 300, 200);
             Line(c, 200, 100, 200, 300);
             Line(c, 300, 200, 283, 194);
             Line(c, 300, 200, 283, 206);
             Line(c, 200, 100, 206, 117);
             Line(c, 200, 100, 194, 117);
             grey(c);
             for (int x : {240, 160, 280, 120}) Line(c, x, 100, x, 300);
             for (int y : {240, 160, 280, 120}) Line(c, 100, y, 300, y);
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Restart();
        Setup(2, psSolid, pmCopy);
        DragWith(k.code, k.from, {k.from + QPoint(30, 30), k.to});
        EXPECT_TRUE(Picture() == Expected(start_.Image(), pmCopy, 2, psSolid, k.figure));
    }
}

// 106 shows "0°" above and left of the press point until the first move; neither
// coordinate system has a read-out while dragging. FirstMove marks the drag that has no
// preview yet.
TEST_F(GeometryTest, CoordinateSystemPressReadoutAndFirstMove) {
    MainToolbar->ChooseTool(106);
    CurrentSurface->Image1MouseDown(Qt::LeftButton, Qt::NoModifier, 300, 300);
    QLabel* label = CurrentSurface->Label3;
    EXPECT_TRUE(label->isVisible());
    EXPECT_EQ(label->text(), QStringLiteral("0°"));
    EXPECT_EQ(label->geometry().bottomRight(), QPoint(299, 299));
    EXPECT_TRUE(CurrentSurface->FirstMove);
    CurrentSurface->Image1MouseMove(Qt::NoModifier, 400, 400);
    EXPECT_FALSE(label->isVisible());
    EXPECT_FALSE(CurrentSurface->FirstMove);
    CurrentSurface->Image1MouseUp(Qt::LeftButton, Qt::NoModifier, 400, 400);
}

// A greyed-out spacing box looks it, and digits typed at it (the click goes to the panel)
// or while the panel's check box has the keys stay there: the pen width is untouched.
TEST_F(GeometryTest, AGreyedOutBoxLooksItAndTypingAtItStaysInThePanel) {
    MainToolbar->ChooseTool(106);
    GeometryPanels& p = Panels();
    QWidget* panel = CurrentSurface->Panel106;
    CurrentSurface->activateWindow();
    p.CheckBox1062->setFocus();
    p.CheckBox1062->click();
    ASSERT_FALSE(p.ComboBox1062->isEnabled());
    EXPECT_NE(p.ComboBox1062->palette().color(QPalette::Disabled, QPalette::Text),
              p.ComboBox1062->palette().color(QPalette::Active, QPalette::Text))
        << "a greyed-out box shows as an enabled one";
    const int width = MainToolbar->PenWidth;
    const QPoint inBox = p.ComboBox1062->rect().center();
    QMouseEvent press(QEvent::MouseButtonPress, inBox, p.ComboBox1062->mapToGlobal(inBox), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(p.ComboBox1062, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, inBox, p.ComboBox1062->mapToGlobal(inBox), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(p.ComboBox1062, &release);
    for (QWidget* typedAt : {static_cast<QWidget*>(p.CheckBox1062), panel}) {
        for (const char* digit : {"2", "7"}) {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_2 + (digit[0] - '2'), Qt::NoModifier, QString::fromLatin1(digit));
            QApplication::sendEvent(typedAt, &key);
        }
    }
    EXPECT_EQ(MainToolbar->PenWidth, width);
    EXPECT_EQ(MainToolbar->ComboBox1->currentText(), QString::number(width));
    // Esc still reaches the surface.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
    QApplication::sendEvent(panel, &escape);
    EXPECT_EQ(CurrentSurface, nullptr) << "Esc typed in the panel did not switch off";
}

// Panel106: unchecking a direction greys its spacing box and drops its lines; a box
// narrower than the spacing has none of them; a spacing of one pixel draws only the
// lines the picture can show, even for a box reaching far beyond it.
TEST_F(GeometryTest, GridFollowsPanel106) {
    MainToolbar->ChooseTool(105);
    GeometryPanels& p = Panels();
    EXPECT_TRUE(CurrentSurface->Panel106->isVisible());
    EXPECT_EQ(CurrentSurface->Panel106->size(), QSize(163, 57));
    EXPECT_EQ(p.CheckBox1061->text(), QStringLiteral("水平线   线距"));
    EXPECT_EQ(p.CheckBox1062->text(), QStringLiteral("竖直线   丝距"));
    ASSERT_EQ(p.ComboBox1061->count(), 20);
    EXPECT_EQ(p.ComboBox1061->itemText(19), QStringLiteral("200"));
    EXPECT_EQ(p.ComboBox1062->currentText(), QStringLiteral("40"));
    MainToolbar->ChooseTool(106);
    EXPECT_TRUE(CurrentSurface->Panel106->isVisible());

    p.CheckBox1062->click();
    EXPECT_FALSE(p.ComboBox1062->isEnabled());
    // Unused, the box may hold anything.
    p.ComboBox1062->setEditText(QStringLiteral("x"));
    Setup(1, psSolid, pmCopy);
    const auto axes = [](TCanvas& c) {
        Line(c, 100, 300, 300, 300);
        Line(c, 100, 300, 100, 100);
        Line(c, 300, 300, 287, 296);
        Line(c, 300, 300, 287, 304);
        Line(c, 100, 100, 104, 113);
        Line(c, 100, 100, 96, 113);
        c.Pen = {clGray, 1, psDash, pmCopy};
    };
    DragWith(105, {100, 300}, {{300, 100}});
    EXPECT_TRUE(Picture() == Expected(start_.Image(), pmCopy, 1, psSolid, [&](TCanvas& c) {
                    axes(c);
                    for (int y = 260; y >= 100; y -= 40) Line(c, 100, y, 300, y);
                }));
    p.CheckBox1062->click();
    EXPECT_TRUE(p.ComboBox1062->isEnabled());
    p.ComboBox1062->setEditText(QStringLiteral("201"));
    p.CheckBox1061->click();
    Restart();
    DragWith(105, {100, 300}, {{300, 100}});
    EXPECT_TRUE(Picture() == Expected(start_.Image(), pmCopy, 1, psSolid, axes));

    // Spacing 1 over a box that runs a million pixels past the picture's edge.
    p.CheckBox1061->click();
    // Typed as a teacher types it: "1" stays 1, not completed to the list's 10.
    p.ComboBox1061->lineEdit()->clear();
    p.ComboBox1061->window()->activateWindow();
    QApplication::setActiveWindow(p.ComboBox1061->window());
    p.ComboBox1061->lineEdit()->setFocus();
    QKeyEvent one(QEvent::KeyPress, Qt::Key_1, Qt::NoModifier, QStringLiteral("1"));
    QApplication::sendEvent(p.ComboBox1061->lineEdit(), &one);
    EXPECT_EQ(p.ComboBox1061->currentText(), QStringLiteral("1"));
    p.ComboBox1062->setEditText(QStringLiteral("1"));
    Restart();
    DragWith(105, {100, 700}, {{600, 400}, {1000000, 10}});
    const QImage grid = Picture();
    const QRgb gray = qRgb(128, 128, 128);
    for (int x = 101; x < 1024; x += 37) EXPECT_EQ(grid.pixel(x, 50), gray) << x;
    // Nothing above the box's top or left of its origin.
    for (int x = 101; x < 1024; x += 37) EXPECT_EQ(grid.pixel(x, 5), start_.Image().pixel(x, 5)) << x;
    for (int y = 11; y < 700; y += 37) EXPECT_EQ(grid.pixel(90, y), start_.Image().pixel(90, y)) << y;
}

// A spacing box in use that holds no whole number, a negative or zero: one message,
// and neither axes nor grid are drawn.
TEST_F(GeometryTest, UnusableSpacingIsRefused) {
    MainToolbar->ChooseTool(106);
    for (QComboBox* box : {Panels().ComboBox1061, Panels().ComboBox1062}) {
        for (const char* text : {"0", "-40", "4o"}) {
            SCOPED_TRACE(text);
            box->setEditText(QString::fromLatin1(text));
            dialogs.ClearRecords();
            const int count = MainToolbar->HistoryCount;
            DragWith(106, {300, 300}, {{400, 420}});
            ASSERT_EQ(dialogs.Messages().size(), 1u);
            EXPECT_TRUE(dialogs.Messages()[0].contains(QStringLiteral("线距")));
            EXPECT_TRUE(Picture() == start_.Image());
            EXPECT_EQ(MainToolbar->HistoryCount, count);
            box->setEditText(QStringLiteral("40"));
        }
    }
}

// The solids' worked examples: visible edges in the pen, and at release the hidden ones
// one pixel wide and dashed; a cuboid dragged up-left hides nothing. With a dashed
// style five wide, the cylinder's final outline is the platform's one-pixel dashes and
// the cuboid's hand-made dashes five wide.
TEST_F(GeometryTest, SolidsWithDashedHiddenEdges) {
    const auto hidden = [](TCanvas& c) {
        c.Pen.Width = 1;
        c.Pen.Style = psDash;
    };
    const auto cylinder = [&](TCanvas& c) {
        Line(c, 100, 100, 100, 300);
        Line(c, 300, 100, 300, 300);
        c.Ellipse(100, 50, 300, 150);
        c.Arc(100, 250, 300, 350, 100, 300, 300, 300);
        hidden(c);
        c.Arc(100, 250, 300, 350, 300, 300, 100, 300);
    };
    const auto cuboidVisible = [](TCanvas& c) {
        c.Rectangle(100, 100, 300, 300);
        Trace(c, {{100, 100}, {150, 50}, {350, 50}, {350, 250}, {300, 300}});
        Line(c, 300, 100, 350, 50);
    };
    struct Case {
        const char* name;
        int code;
        TPenStyle style;
        int width;
        QPoint from, to;
        std::function<void(TCanvas&)> figure;
    };
    const std::vector<Case> cases = {
        {"cylinder", 110, psSolid, 4, {100, 100}, {300, 300}, cylinder},
        {"cone",
         113,
         psSolid,
         3,
         {100, 100},
         {400, 300},
         [&](TCanvas& c) {
             Line(c, 250, 100, 100, 300);
             Line(c, 250, 100, 400, 300);
             c.Arc(100, 250, 400, 350, 100, 300, 400, 300);
             hidden(c);
             c.Arc(100, 250, 400, 350, 400, 300, 100, 300);
         }},
        {"cuboid",
         111,
         psSolid,
         2,
         {100, 100},
         {300, 300},
         [&](TCanvas& c) {
             cuboidVisible(c);
             hidden(c);
             Trace(c, {{100, 300}, {150, 250}, {150, 50}});
             Line(c, 150, 250, 350, 250);
         }},
        {"cuboid dragged up-left",
         111,
         psSolid,
         2,
         {300, 300},
         {100, 100},
         [](TCanvas& c) {
             c.Rectangle(300, 300, 100, 100);
             Trace(c, {{300, 300}, {250, 350}, {50, 350}, {50, 150}, {100, 100}});
             Line(c, 100, 300, 50, 350);
         }},
        {"flat cylinder",
         110,
         psSolid,
         1,
         {100, 100},
         {103, 300},
         [](TCanvas& c) {
             Line(c, 100, 100, 100, 300);
             Line(c, 103, 100, 103, 300);
             c.Ellipse(100, 100, 103, 100);
             c.Arc(100, 300, 103, 300, 100, 300, 103, 300);
             c.Pen.Style = psDash;
             c.Arc(100, 300, 103, 300, 103, 300, 100, 300);
         }},
        {"dashed cylinder",
         110,
         psDash,
         5,
         {100, 100},
         {300, 300},
         [&](TCanvas& c) {
             c.Pen.Width = 1;
             cylinder(c);
         }},
        {"dashed cuboid",
         111,
         psDash,
         5,
         {100, 100},
         {300, 300},
         [&](TCanvas& c) {
             DrawDashedLine(c, 100, 100, 300, 100);
             DrawDashedLine(c, 300, 100, 300, 300);
             DrawDashedLine(c, 300, 300, 100, 300);
             DrawDashedLine(c, 100, 300, 100, 100);
             DrawDashedLine(c, 100, 100, 150, 50);
             DrawDashedLine(c, 150, 50, 350, 50);
             DrawDashedLine(c, 350, 50, 350, 250);
             DrawDashedLine(c, 350, 250, 300, 300);
             DrawDashedLine(c, 300, 100, 350, 50);
             hidden(c);
             Trace(c, {{100, 300}, {150, 250}, {150, 50}});
             Line(c, 150, 250, 350, 250);
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Restart();
        Setup(k.width, k.style, pmCopy);
        EXPECT_EQ(ReadoutAt(k.code, k.from, k.to), QStringLiteral("宽：%1 高:%2")
                                                       .arg(std::abs(k.to.x() - k.from.x()))
                                                       .arg(std::abs(k.to.y() - k.from.y())));
        EXPECT_TRUE(Picture() == Expected(start_.Image(), pmCopy, k.width, k.style, k.figure));
    }
}

}  // namespace
