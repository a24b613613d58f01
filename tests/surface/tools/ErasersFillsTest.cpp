// Erasers, the two area fills, the full-page fill and the colour picker.

#include <QThread>
#include <QToolButton>
#include <utility>

#include "SurfaceFixture.h"
#include "tools/basic/ShapeTools.h"
#include "tools/basic/ErasersFills.h"

namespace {

QRect ChangedArea(const QImage& a, const QImage& b) {
    QRect area;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) area |= QRect(x, y, 1, 1);
    return area;
}

int CountColour(const QImage& image, QRgb colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == colour) ++n;
    return n;
}

}  // namespace

class ErasersFillsTest : public SurfaceFixture {
protected:
    void SetUp() override {
        SurfaceFixture::SetUp();
        SwitchOn();
    }
    void Click(QPoint p) { Drag(p, p, 0); }
    // Covers the picture (not the background Image2) with one colour.
    void Paint(TColor colour, QRect area = QRect(0, 0, 1024, 768)) {
        TCanvas& c = CurrentSurface->Canvas();
        c.Brush.Style = bsSolid;
        c.Brush.Color = colour;
        c.FillRect(Rect(area.left(), area.top(), area.right() + 1, area.bottom() + 1));
    }
};

// The box eraser restores the box from the background whichever way it is dragged,
// and its dashed preview leaves nothing behind.
TEST_F(ErasersFillsTest, BoxEraserRestoresTheBackgroundInTheBox) {
    for (const auto& [from, to] :
         {std::pair{QPoint(100, 120), QPoint(300, 260)}, std::pair{QPoint(300, 260), QPoint(100, 120)}}) {
        SCOPED_TRACE(from.x());
        SwitchOn();
        Paint(clBlack);
        const QImage annotated = Picture();
        MainToolbar->CurrentTool = 6;
        Drag(from, to, 9);
        const QRect box = QRect(QPoint(100, 120), QPoint(299, 259));
        EXPECT_EQ(Picture().copy(box), DesktopPattern().copy(box));
        EXPECT_EQ(ChangedArea(annotated, Picture()), box);
    }
}

TEST_F(ErasersFillsTest, BoxEraserReadoutShowsForBoxesOver40) {
    MainToolbar->CurrentTool = 6;
    CurrentSurface->Image1MouseDown(Qt::LeftButton, Qt::NoModifier, 100, 100);
    CurrentSurface->Image1MouseMove(Qt::NoModifier, 160, 141);
    EXPECT_EQ(CurrentSurface->Label3->text(), QStringLiteral("宽：60  高：41"));
    EXPECT_TRUE(CurrentSurface->Label3->isVisible());
    EXPECT_EQ(CurrentSurface->Label3->x(), (100 + 160 - CurrentSurface->Label3->width()) / 2);
    CurrentSurface->Image1MouseMove(Qt::NoModifier, 160, 140);
    EXPECT_FALSE(CurrentSurface->Label3->isVisible());
    CurrentSurface->Image1MouseUp(Qt::LeftButton, Qt::NoModifier, 160, 140);
}

// Code 60 restores the box and then makes it the colour found two pixels inside the
// press corner.
TEST_F(ErasersFillsTest, BackgroundEraserLeavesOneFlatColour) {
    for (const bool whiteBackground : {false, true}) {
        SCOPED_TRACE(whiteBackground);
        SwitchOn();
        if (whiteBackground) CurrentSurface->Image2->Canvas().FillRect(Rect(0, 0, 1024, 768));  // a white page
        QImage background = CurrentSurface->Image2->Picture().Image();
        Paint(clBlack);
        const QImage annotated = Picture();
        MainToolbar->CurrentTool = 60;
        Drag(QPoint(400, 300), QPoint(480, 350), 5);
        const QRect box(QPoint(400, 300), QPoint(479, 349));
        const QRgb expected = background.pixel(402, 302);
        EXPECT_EQ(CountColour(Picture().copy(box), expected), box.width() * box.height());
        EXPECT_EQ(ChangedArea(annotated, Picture()), box);
        if (whiteBackground) {
            EXPECT_EQ(expected, qRgb(255, 255, 255));
        }
    }
}

TEST_F(ErasersFillsTest, SmallEraserRestoresA20SquareAtEveryMoveAtWidth4) {
    Paint(clBlack);
    MainToolbar->CurrentTool = 66;
    MainToolbar->PenWidth = 4;
    const QImage annotated = Picture();
    CurrentSurface->Image1MouseDown(Qt::LeftButton, Qt::NoModifier, 200, 200);
    CurrentSurface->Image1MouseMove(Qt::NoModifier, 300, 250);
    const QRect square(290, 240, 20, 20);
    EXPECT_EQ(ChangedArea(annotated, Picture()), square);
    EXPECT_EQ(Picture().copy(square), DesktopPattern().copy(square));
    EXPECT_TRUE(CurrentSurface->Panel4->isVisible());
    EXPECT_EQ(CurrentSurface->Panel4->geometry(), square);
    CurrentSurface->Image1MouseMove(Qt::NoModifier, 500, 250);
    EXPECT_EQ(ChangedArea(annotated, Picture()), square | QRect(490, 240, 20, 20));
    CurrentSurface->Image1MouseUp(Qt::LeftButton, Qt::NoModifier, 500, 250);
    EXPECT_FALSE(CurrentSurface->Panel4->isVisible());
    EXPECT_EQ(MainToolbar->HistoryCount, 2);
}

TEST_F(ErasersFillsTest, SameColourFillOnThePenColourChangesNothing) {
    Paint(clRed, QRect(100, 100, 50, 50));
    MainToolbar->PenColor = clRed;
    MainToolbar->CurrentTool = 116;
    const QImage before = Picture();
    Click(QPoint(120, 120));
    EXPECT_EQ(Picture(), before);
    EXPECT_EQ(CurrentSurface->State<FillState>().FillVisitCount, 0);
}

// Inside a closed outline exactly the pixels of the clicked colour are filled; a pixel
// one step off that colour is not.
TEST_F(ErasersFillsTest, SameColourFillFillsTheInsideOfAnOutline) {
    Paint(clWhite);
    TCanvas& c = CurrentSurface->Canvas();
    c.Pen.Color = clBlue;
    c.Pen.Width = 1;
    c.Pen.Mode = pmCopy;
    c.Brush.Style = bsClear;
    c.Rectangle(100, 100, 200, 180);
    c.SetPixel(150, 150, RGB(254, 255, 255));
    const QImage before = Picture();
    MainToolbar->PenColor = clRed;
    MainToolbar->CurrentTool = 116;
    Click(QPoint(120, 130));
    const QImage after = Picture();
    for (int y = 0; y < 768; ++y) {
        for (int x = 0; x < 1024; ++x) {
            const bool inside = x > 100 && x < 199 && y > 100 && y < 179 && !(x == 150 && y == 150);
            ASSERT_EQ(after.pixel(x, y), inside ? qRgb(255, 0, 0) : before.pixel(x, y)) << x << "," << y;
        }
    }
    EXPECT_EQ(CurrentSurface->State<FillState>().FillVisitCount, 98 * 78 - 1);
}

// On a uniform page the fill runs left along the clicked row, then snakes up row by
// row; after 100000 visits every pending visit stops at once, but each neighbour found
// in the old colour on the way back is still painted.
TEST_F(ErasersFillsTest, SameColourFillStopsAfter100000Visits) {
    Paint(clWhite);
    MainToolbar->PenColor = clRed;
    MainToolbar->CurrentTool = 116;
    Click(QPoint(500, 400));
    const QImage after = Picture();
    // Rows 400 up to 303 are visited whole (501 + 97 × 1024 = 99829 visits); the
    // 100000th visit is x = 853 in row 302, whose pixels then paint their upper
    // neighbours in row 301; on the way back rows 302 and 400 fill up and row 400
    // paints its lower neighbours in row 401.
    for (int y = 0; y < 768; ++y) {
        for (int x = 0; x < 1024; ++x) {
            const bool painted = (y >= 302 && y <= 400) || (y == 301 && x >= 853) || (y == 401 && x <= 500);
            ASSERT_EQ(after.pixel(x, y), painted ? qRgb(255, 0, 0) : qRgb(255, 255, 255)) << x << "," << y;
        }
    }
    EXPECT_EQ(CurrentSurface->State<FillState>().FillVisitCount, 99 * 1024 + 171 + 501);

    // The clicked pixel has the pen colour now: a second click does nothing.
    Click(QPoint(500, 400));
    EXPECT_EQ(Picture(), after);
}

// The fill of a uniform page nests 100000 visits; it runs on a thread with a stack
// far too small for one call per visit.
TEST_F(ErasersFillsTest, SameColourFillNeedsNoDeepCallStack) {
    Paint(clWhite);
    CurrentSurface->State<FillState>().FillColour = clRed;
    CurrentSurface->State<FillState>().TargetColour = clWhite;
    CurrentSurface->State<FillState>().FillVisitCount = 0;
    // The picture's view may only be told about damage on the interface thread.
    const auto onDamage = std::exchange(CurrentSurface->Canvas().OnDamage, nullptr);
    QThread* worker = QThread::create([] { FloodFillSameColour(*CurrentSurface, 500, 400); });
    worker->setStackSize(128 * 1024);
    worker->start();
    ASSERT_TRUE(worker->wait());
    delete worker;
    CurrentSurface->Canvas().OnDamage = onDamage;
    EXPECT_EQ(CurrentSurface->State<FillState>().FillVisitCount, 99 * 1024 + 171 + 501);
}

TEST_F(ErasersFillsTest, BorderFillStopsAtThePenColour) {
    Paint(clWhite);
    MainToolbar->PenColor = clRed;
    TCanvas& c = CurrentSurface->Canvas();
    c.Pen.Color = clRed;
    c.Pen.Width = 1;
    c.Pen.Mode = pmCopy;
    c.Brush.Style = bsClear;
    c.Ellipse(250, 250, 350, 350);
    c.Pen.Color = clBlue;
    c.MoveTo(280, 300);
    c.LineTo(320, 300);  // another colour is no border
    MainToolbar->CurrentTool = 1161;
    Click(QPoint(300, 290));
    EXPECT_EQ(Picture().pixel(300, 290), qRgb(255, 0, 0));
    EXPECT_EQ(Picture().pixel(300, 300), qRgb(255, 0, 0));
    EXPECT_EQ(Picture().pixel(260, 260), qRgb(255, 255, 255));  // outside the circle
    EXPECT_EQ(Picture().pixel(600, 500), qRgb(255, 255, 255));
    // Where no border surrounds the click, the fill runs to the picture's edges.
    Click(QPoint(600, 500));
    EXPECT_EQ(CountColour(Picture(), qRgb(255, 0, 0)), 1024 * 768);
}

TEST_F(ErasersFillsTest, PickerShowsTheColourAndHandsItToTheFreehandPen) {
    ASSERT_NE(ToolFor(1), nullptr);
    MainToolbar->ToolButtonClick(117);
    CurrentSurface->Canvas().SetPixel(300, 200, RGB(12, 200, 77));
    CurrentSurface->Image1MouseDown(Qt::LeftButton, Qt::NoModifier, 100, 100);
    CurrentSurface->Image1MouseMove(Qt::NoModifier, 300, 200);
    EXPECT_EQ(CurrentSurface->Label3->text(), QStringLiteral("R:12 G:200 B:77"));
    EXPECT_TRUE(CurrentSurface->Label3->isVisible());
    EXPECT_EQ(CurrentSurface->Label3->y(), 200 - CurrentSurface->Label3->height() - 3);
    CurrentSurface->Image1MouseUp(Qt::LeftButton, Qt::NoModifier, 300, 200);
    EXPECT_FALSE(CurrentSurface->Label3->isVisible());

    EXPECT_EQ(MainToolbar->PenColor, RGB(12, 200, 77));
    EXPECT_EQ(MainToolbar->Image1->Picture().Image().pixel(3, 3), qRgb(12, 200, 77));
    EXPECT_EQ(MainToolbar->CurrentTool, 1);
    EXPECT_TRUE(MainToolbar->SpeedButton8->isChecked());

    const QImage before = Picture();
    Drag(QPoint(400, 400), QPoint(500, 400), 4);
    const QRect changed = ChangedArea(before, Picture());
    ASSERT_FALSE(changed.isEmpty());
    EXPECT_EQ(Picture().pixel(450, 400), qRgb(12, 200, 77));
}

TEST_F(ErasersFillsTest, PickerReadoutFollowsTheHintsSetting) {
    MainToolbar->ToolButtonClick(117);
    CurrentSurface->ShowHints = false;
    CurrentSurface->Image1MouseDown(Qt::LeftButton, Qt::NoModifier, 100, 100);
    CurrentSurface->Image1MouseMove(Qt::NoModifier, 300, 200);
    EXPECT_FALSE(CurrentSurface->Label3->isVisible());
    CurrentSurface->Image1MouseUp(Qt::LeftButton, Qt::NoModifier, 300, 200);
}

// The full-page fill covers the whole picture at any zoom and is an undo step of its
// own: undo brings back the picture with the stroke drawn before it.
TEST_F(ErasersFillsTest, FullPageFillCoversThePictureAndUndoesAlone) {
    Stroke(1);
    const QImage afterStroke = Picture();
    CurrentSurface->ZoomOut();
    MainToolbar->PenColor = clYellow;
    MainToolbar->CurrentTool = 3;
    MainToolbar->Panel7->show();
    MainToolbar->SpeedButton76->click();
    EXPECT_FALSE(MainToolbar->Panel7->isVisible());
    EXPECT_EQ(MainToolbar->CurrentTool, 3);
    EXPECT_EQ(CountColour(Picture(), qRgb(255, 255, 0)), 1024 * 768);
    MainToolbar->SpeedButton23Click();
    EXPECT_EQ(Picture(), afterStroke);
    MainToolbar->SpeedButton79Click();
    EXPECT_EQ(CountColour(Picture(), qRgb(255, 255, 0)), 1024 * 768);
}

// The page is the figure of the pen as it stands: a one-pixel dashed outline leaves
// its gaps, an inverting mode inverts.
TEST_F(ErasersFillsTest, FullPageFillIsTheRectangleOfThePenInUse) {
    struct Case {
        TPenStyle style;
        int width;
        TPenMode mode;
    };
    for (const Case& k : {Case{psSolid, 1, pmCopy}, Case{psDash, 1, pmCopy}, Case{psDashDot, 6, pmCopy},
                          Case{psSolid, 4, pmNotXor}, Case{psDash, 1, pmMerge}}) {
        SCOPED_TRACE(testing::Message() << k.style << " " << k.width << " " << k.mode);
        SwitchOn();
        MainToolbar->PenColor = clTeal;
        TCanvas& c = CurrentSurface->Canvas();
        c.Pen = {clBlack, k.width, k.style, k.mode};
        TBitmap expected;
        expected.Assign(CurrentSurface->Picture());
        expected.Canvas().Pen = {clTeal, k.width, k.style, k.mode};
        expected.Canvas().Brush = {clTeal, bsSolid};
        expected.Canvas().Rectangle(0, 0, 1024, 768);
        MainToolbar->SpeedButton76Click();
        EXPECT_TRUE(Picture() == expected.Image());
    }
}
