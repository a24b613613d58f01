// Line tools driven through the pointer frame: the straight line's rubber band in
// every pen mode, snapping and read-out, the dashed line, the right-angle polyline
// across clicks, hovers, tool changes and undo, and a width box that stops holding a
// number mid-drag.

#include <cstdlib>
#include <vector>

#include "SurfaceFixture.h"
#include "platform/Cursor.h"
#include "tools/basic/StrokeHelpers.h"
#include "tools/basic/Lines.h"

namespace {

// Shared base for the line tests. It feeds mouse events straight to CurrentSurface and compares
// the whole picture with one that WithLines draws on a separate bitmap through the same canvas
// class. The match is exact, so one pixel left over from a preview fails a test.
class LinesTest : public SurfaceFixture {
protected:
    // The base SetUp and SwitchOn come first, because the helpers need a live CurrentSurface. The
    // toolbar values then match what Pen(4) returns, so a test that changes nothing can expect
    // Pen(4).
    void SetUp() override {
        SurfaceFixture::SetUp();
        SwitchOn();
        SetWidth(4);
        MainToolbar->PenColor = clRed;
        MainToolbar->LineStyle = psSolid;
        MainToolbar->PenMixMode = pmCopy;
    }

    // Sets the text of the box and PenWidth together so that the two agree. The non-number test
    // later replaces the text alone, in the middle of a drag.
    void SetWidth(int w) {
        MainToolbar->ComboBox1->setEditText(QString::number(w));
        MainToolbar->PenWidth = w;
    }

    // Press and release at one point with no move between them. A test that wants a preview on the
    // picture before the click has to call Hover first.
    void Click(QPoint p) {
        CurrentSurface->Image1MouseDown(Qt::LeftButton, Qt::NoModifier, p.x(), p.y());
        CurrentSurface->Image1MouseUp(Qt::LeftButton, Qt::NoModifier, p.x(), p.y());
    }
    // Also serves as the move within a drag: tests call it between Image1MouseDown and
    // Image1MouseUp.
    void Hover(QPoint p) { CurrentSurface->Image1MouseMove(Qt::NoModifier, p.x(), p.y()); }

    // before with lines drawn by the given pen, each as one MoveTo/LineTo.
    static QImage WithLines(const QImage& before, const TPen& pen,
                            const std::vector<std::pair<QPoint, QPoint>>& lines) {
        TBitmap b;
        b.Assign(before);
        b.Canvas().Pen = pen;
        b.Canvas().Brush.Style = bsClear;  // as the tools draw: pattern gaps keep the picture
        // Lines are drawn in list order and each has its own MoveTo, so they need not join up.
        // With pmNotXor a line listed over an earlier one would cancel it where they overlap.
        for (const auto& [from, to] : lines) {
            b.Canvas().MoveTo(from.x(), from.y());
            b.Canvas().LineTo(to.x(), to.y());
        }
        return b.Image();
    }

    // The defaults mirror SetUp: red, solid, copied. Tests name just what differs, such as
    // pmNotXor for a polyline preview.
    static TPen Pen(int width, TPenStyle style = psSolid, TPenMode mode = pmCopy) {
        TPen pen;
        pen.Color = clRed;
        pen.Width = width;
        pen.Style = style;
        pen.Mode = mode;
        return pen;
    }

    // N10 toggles, so it is triggered only when the state differs; triggering it regardless would
    // turn a wanted setting off. The assertion then confirms the toggle took effect.
    void SetSnap(bool on) {
        if (MainToolbar->AngleSnapChecked() != on) MainToolbar->N10->trigger();
        ASSERT_EQ(MainToolbar->AngleSnapChecked(), on);
    }
};

TEST_F(LinesTest, RubberBandLeavesExactlyTheFinalLineInEveryPenMode) {
    // With snapping off the line must end exactly at the release point, so the expected picture
    // can use (260, 170) as it stands.
    SetSnap(false);
    MainToolbar->CurrentTool = 2;
    const struct {
        // One pen for each drawing path: thin and wide solid, thin patterned, and wide patterned.
        // Of the four, {3, psDashDot} is the one that reaches the DrawHairlineBundle branch below.
        int width;
        TPenStyle style;
    } pens[] = {{1, psSolid}, {4, psSolid}, {1, psDash}, {3, psDashDot}};
    for (const auto& p : pens) {
        // Walks the pen modes as integers from pmBlack to pmNotXor and casts back to TPenMode.
        // Previews have to vanish in modes that cannot be undone by drawing the same line again,
        // such as pmBlack.
        for (int mode = pmBlack; mode <= pmNotXor; ++mode) {
            SCOPED_TRACE(testing::Message()
                         << "width " << p.width << " style " << p.style << " mode " << mode);
            SetWidth(p.width);
            MainToolbar->LineStyle = p.style;
            MainToolbar->PenMixMode = TPenMode(mode);
            // Taken anew for each combination. The Assign at the end of the loop body puts this
            // picture back, so lines from one mode do not pile up under the next.
            const QImage before = Picture();
            // A wandering drag whose previews cross each other and the final line.
            CurrentSurface->Image1MouseDown(Qt::LeftButton, Qt::NoModifier, 100, 100);
            // The fourth point is the start itself, so a preview of zero length comes in the
            // middle of the drag. The last point equals the release point; a release elsewhere has
            // its own test.
            for (QPoint q :
                 {QPoint(300, 120), QPoint(320, 300), QPoint(150, 260), QPoint(100, 100), QPoint(260, 170)})
                Hover(q);
            CurrentSurface->Image1MouseUp(Qt::LeftButton, Qt::NoModifier, 260, 170);

            TBitmap expected;
            expected.Assign(before);
            TCanvas& c = expected.Canvas();
            c.Pen = Pen(p.width, p.style, TPenMode(mode));
            c.Brush.Style = bsClear;  // as the tool draws: dash gaps keep the picture
            // A wide patterned line is expected as a bundle of hairlines, not as one wide
            // patterned line. Both branches use the pen and the clear brush set just above.
            if (p.width > 1 && p.style != psSolid) {
                DrawHairlineBundle(c, 100, 100, 260, 170, p.width);
            } else {
                c.MoveTo(100, 100);
                c.LineTo(260, 170);
            }
            EXPECT_EQ(Picture(), expected.Image());
            CurrentSurface->Picture().Assign(before);
        }
    }
}

// The last move previews a line to (200, 180) and the release comes at (240, 130). The old preview
// has to go, and the final line must use the release coordinates, not the remembered ones.
TEST_F(LinesTest, ReleaseAwayFromTheLastMoveEndsAtTheRelease) {
    SetSnap(false);
    MainToolbar->CurrentTool = 2;
    const QImage before = Picture();
    CurrentSurface->Image1MouseDown(Qt::LeftButton, Qt::NoModifier, 100, 100);
    Hover(QPoint(200, 180));
    CurrentSurface->Image1MouseUp(Qt::LeftButton, Qt::NoModifier, 240, 130);
    EXPECT_EQ(Picture(), WithLines(before, Pen(4), {{{100, 100}, {240, 130}}}));
}

// 2 pixels down over 100 across is about 1.1 degrees. With snapping the end moves to (200, 100),
// keeping x; without it the end stays at (200, 102).
TEST_F(LinesTest, SnappingEndsANearlyLevelLineLevel) {
    MainToolbar->CurrentTool = 2;
    for (bool snap : {true, false}) {
        SCOPED_TRACE(snap);
        SetSnap(snap);
        const QImage before = Picture();
        Drag(QPoint(100, 100), QPoint(200, 102));
        const QPoint end = snap ? QPoint(200, 100) : QPoint(200, 102);
        EXPECT_EQ(Picture(), WithLines(before, Pen(4), {{{100, 100}, end}}));
        CurrentSurface->Picture().Assign(before);
    }
}

// A line of zero length leaves the pixels alone but still adds one undo step. The dashed tool
// differs: a drag too short for a dash adds none.
TEST_F(LinesTest, ClickWithoutDragShowsNothingAndIsRecorded) {
    MainToolbar->CurrentTool = 2;
    const QImage before = Picture();
    const int count = MainToolbar->HistoryCount;
    Drag(QPoint(300, 300), QPoint(300, 300), 1);
    EXPECT_EQ(Picture(), before);
    EXPECT_EQ(MainToolbar->HistoryCount, count + 1);
}

TEST_F(LinesTest, ReadoutFollowsTheDragAndHidesAtRelease) {
    MainToolbar->CurrentTool = 2;
    QLabel* label = CurrentSurface->Label3;
    CurrentSurface->Image1MouseDown(Qt::LeftButton, Qt::NoModifier, 300, 300);
    EXPECT_TRUE(label->isVisible());
    // At the press there is no length yet, so the text holds the angle alone.
    EXPECT_EQ(label->text(), QStringLiteral("0°"));
    Hover(QPoint(400, 300));
    EXPECT_TRUE(label->isVisible());
    // A drag straight to the right reads 360°, not 0°, followed by the length of 100 pixels.
    EXPECT_EQ(label->text(), QStringLiteral("360° 100"));
    // For a line going right, the label ends at the starting x of 300, which keeps it off the
    // line.
    EXPECT_EQ(label->x(), 300 - label->width());
    Hover(QPoint(300, 200));
    // Screen y grows downwards, so going from y 300 to y 200 is upwards and reads 90°. The label
    // now sits 5 pixels to the right of the start.
    EXPECT_EQ(label->text(), QStringLiteral("90° 100"));
    EXPECT_EQ(label->x(), 305);
    CurrentSurface->Image1MouseUp(Qt::LeftButton, Qt::NoModifier, 300, 200);
    EXPECT_FALSE(label->isVisible());

    for (int code : {2, 23}) {
        SCOPED_TRACE(code);
        MainToolbar->CurrentTool = code;
        // With hints off the label must stay hidden during the drag. It is checked before the
        // release, since the release hides it anyway and would prove nothing.
        CurrentSurface->ShowHints = false;
        CurrentSurface->Image1MouseDown(Qt::LeftButton, Qt::NoModifier, 300, 300);
        Hover(QPoint(400, 350));
        EXPECT_FALSE(label->isVisible());
        CurrentSurface->Image1MouseUp(Qt::LeftButton, Qt::NoModifier, 400, 350);
    }
}

TEST_F(LinesTest, DashedLineNeedsAWholePeriod) {
    MainToolbar->CurrentTool = 23;
    SetSnap(false);
    MainToolbar->PenMixMode = pmNotXor;  // not used: the dashes are copied
    MainToolbar->LineStyle = psDot;      // not used: the dashes are solid
    SetWidth(4);                   // dash 16, gap 8, period 24

    const QImage before = Picture();
    const int count = MainToolbar->HistoryCount;
    // Undo is switched off beforehand so that the checks can tell whether a drag turned it on. The
    // short drag must leave it off and the drawn one must enable it.
    MainToolbar->SetUndoEnabled(false);
    // 23 pixels is one short of the 24-pixel period, so no whole period fits: nothing is drawn, no
    // step is recorded and undo stays disabled.
    Drag(QPoint(100, 100), QPoint(123, 100));
    EXPECT_EQ(Picture(), before);
    EXPECT_EQ(MainToolbar->HistoryCount, count);
    EXPECT_FALSE(MainToolbar->UndoEnabled());

    // 24 pixels hold exactly one period, which gives two dashes, starting at 100 and 124. The
    // second runs to 140, 16 pixels past the release point, because a dash is drawn at both ends
    // of the period.
    Drag(QPoint(100, 100), QPoint(124, 100));
    EXPECT_EQ(Picture(), WithLines(before, Pen(4), {{{100, 100}, {116, 100}}, {{124, 100}, {140, 100}}}));
    EXPECT_EQ(MainToolbar->HistoryCount, count + 1);
    EXPECT_TRUE(MainToolbar->UndoEnabled());
}

TEST_F(LinesTest, DashedLineRunsAlongTheSnappedOrUnsnappedDirection) {
    MainToolbar->CurrentTool = 23;
    SetWidth(2);  // dash 8, period 12
    const QImage before = Picture();
    // (100,100) to (160,102): 1.9 degrees, 60 pixels: n = 5.
    SetSnap(true);
    Drag(QPoint(100, 100), QPoint(160, 102));
    std::vector<std::pair<QPoint, QPoint>> level;
    // Five whole periods give six dashes, i from 0 to 5. The last runs from 160 to 168, beyond the
    // release at 160.
    for (int i = 0; i <= 5; ++i) level.push_back({QPoint(100 + 12 * i, 100), QPoint(108 + 12 * i, 100)});
    EXPECT_EQ(Picture(), WithLines(before, Pen(2), level));

    CurrentSurface->Picture().Assign(before);
    SetSnap(false);
    Drag(QPoint(100, 100), QPoint(160, 102));
    // DirectionAngle gives degrees, while std::cos and std::sin take radians.
    const double t = DirectionAngle(100, 100, 160, 102) * M_PI / 180;
    std::vector<std::pair<QPoint, QPoint>> tilted;
    // Both ends of a dash are computed from the start point and rounded once, so rounding errors
    // do not add up along the line. The expected picture must round in the same way to match pixel
    // for pixel.
    for (int i = 0; i <= 5; ++i)
        tilted.push_back(
            {QPoint(100 + Round(std::cos(t) * 12 * i), 100 + Round(std::sin(t) * 12 * i)),
             QPoint(100 + Round(std::cos(t) * (8 + 12 * i)), 100 + Round(std::sin(t) * (8 + 12 * i)))});
    EXPECT_EQ(Picture(), WithLines(before, Pen(2), tilted));
    // Guards the test itself: 68 pixels along 1.9 degrees is about 2 pixels off level, so the
    // tilted expectation cannot be the same as the level one.
    EXPECT_NE(tilted.back().second.y(), 100);
}

TEST_F(LinesTest, NonNumberInTheWidthBoxMidDragLeavesNoPreview) {
    for (int code : {2, 23}) {
        SCOPED_TRACE(code);
        MainToolbar->CurrentTool = code;
        // The count is taken per pass, because the first pass has already left its own message in
        // the list.
        const int messages = dialogs.Messages().size();
        const QImage before = Picture();
        // Puts a number back in the box, which the first pass left holding "wide".
        SetWidth(6);
        CurrentSurface->Image1MouseDown(Qt::LeftButton, Qt::NoModifier, 100, 100);
        Hover(QPoint(200, 150));
        Hover(QPoint(250, 200));
        // Changes the text alone, with a preview already on the picture. Two moves and a release
        // follow, yet just one message may appear, the preview must be gone and no line may be
        // drawn.
        MainToolbar->ComboBox1->setEditText(QStringLiteral("wide"));
        Hover(QPoint(300, 250));
        Hover(QPoint(350, 250));
        CurrentSurface->Image1MouseUp(Qt::LeftButton, Qt::NoModifier, 350, 250);
        EXPECT_EQ(dialogs.Messages().size(), messages + 1);
        EXPECT_EQ(Picture(), before);
        EXPECT_FALSE(CurrentSurface->Label3->isVisible());
    }
}

// The polyline lives across clicks in PolylineState. Segments run level or upright, whichever
// distance from the anchor is larger. Assigning CurrentTool directly, as here, leaves a started
// polyline alone; the toolbar button in the last test ends it.
class PolylineTest : public LinesTest {
protected:
    void SetUp() override {
        LinesTest::SetUp();
        MainToolbar->CurrentTool = 22;
    }
};

TEST_F(PolylineTest, WalkThroughCommitJumpAndFinish) {
    const QImage before = Picture();
    const int count = MainToolbar->HistoryCount;
    Click(QPoint(100, 100));
    EXPECT_TRUE(CurrentSurface->State<PolylineState>().PolylineActive);
    EXPECT_EQ(MainToolbar->HistoryCount, count);

    // The first preview, to (150, 100), must be erased before the second is drawn, because the
    // check below expects a single line. At (180, 130) the distances are 80 across and 30 down, so
    // the segment is level.
    Hover(QPoint(150, 110));
    Hover(QPoint(180, 130));  // a horizontal preview to (180, 100)
    EXPECT_EQ(Picture(), WithLines(before, Pen(4, psSolid, pmNotXor), {{{100, 100}, {180, 100}}}));
    EXPECT_EQ(CurrentSurface->Image1->cursor().shape(), Qt::CrossCursor);

    // The click is 30 pixels below the line, but the vertex is (180, 100). The pointer is put
    // there too, so the next segment starts from under it, and the cursor changes to the hand.
    Click(QPoint(180, 130));
    EXPECT_EQ(CurrentSurface->State<PolylineState>().PolylineAnchor, Point(180, 100));
    EXPECT_EQ(LastSetCursorPos(), QPoint(180, 100));
    EXPECT_EQ(CurrentSurface->Image1->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(MainToolbar->HistoryCount, count);
    // The committed segment is drawn with the copying pen in place of the pmNotXor preview, though
    // HistoryCount has not moved yet.
    const QImage firstSegment = WithLines(before, Pen(4), {{{100, 100}, {180, 100}}});
    EXPECT_EQ(Picture(), firstSegment);

    Hover(QPoint(180, 100));  // where the pointer was put: no preview
    EXPECT_EQ(Picture(), firstSegment);
    Hover(QPoint(185, 105));
    EXPECT_EQ(CurrentSurface->Image1->cursor().shape(), Qt::PointingHandCursor);
    // 5 across and 5 down are both under 15, so this click finishes. The tie goes upright, which
    // adds the last piece from (180, 100) to (180, 105).
    Click(QPoint(185, 105));
    EXPECT_FALSE(CurrentSurface->State<PolylineState>().PolylineActive);
    EXPECT_EQ(Picture(), WithLines(before, Pen(4), {{{100, 100}, {180, 100}}, {{180, 100}, {180, 105}}}));
    // The whole polyline is one undo step, recorded at the finish, and the stored picture must
    // include the last piece.
    EXPECT_EQ(MainToolbar->HistoryCount, count + 1);
    EXPECT_EQ(MainToolbar->History.Picture(MainToolbar->HistoryCount), Picture());
}

TEST_F(PolylineTest, FinishNeedsBothDistancesBelowFifteen) {
    const struct {
        // The click is measured from the anchor at (100, 100). The end is where the segment must
        // stop once it is made level or upright: (86, 87) is 14 left and 13 up, so it goes level
        // to (86, 100).
        QPoint click;
        bool finishes;
        QPoint end;
    } cases[] = {
        {{114, 120}, false, {100, 120}},  // 14 right, 20 down: a vertical segment
        {{114, 114}, true, {100, 114}},   // a tie goes vertical
        {{120, 105}, false, {120, 100}}, {{86, 87}, true, {86, 100}},
        {{100, 100}, true, {100, 100}},  // on the anchor: nothing more to draw
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.click.x() << "," << c.click.y());
        const QImage before = Picture();
        Click(QPoint(100, 100));
        Hover(c.click);
        Click(c.click);
        EXPECT_EQ(CurrentSurface->State<PolylineState>().PolylineActive, !c.finishes);
        std::vector<std::pair<QPoint, QPoint>> lines;
        if (c.end != QPoint(100, 100)) lines.push_back({QPoint(100, 100), c.end});
        EXPECT_EQ(Picture(), WithLines(before, Pen(4), lines));
        // A click on the new anchor has zero distance both ways, so it finishes without drawing.
        // Without it the next case would carry on this polyline instead of starting its own.
        if (!c.finishes) Click(c.end);
        ASSERT_FALSE(CurrentSurface->State<PolylineState>().PolylineActive);
        CurrentSurface->Picture().Assign(before);
    }
}

TEST_F(PolylineTest, PatternedSegmentsAndTheirPreviewsAreOnePixelWide) {
    MainToolbar->LineStyle = psDot;
    // The box says 5, but the expected pen is 1 wide, for the previews as well as the segments.
    SetWidth(5);
    const QImage before = Picture();
    Click(QPoint(100, 100));
    Hover(QPoint(200, 120));
    // The preview turns from level to upright here: 110 across against 200 down gives an end at
    // (100, 300). The level preview to (200, 100) must leave no trace.
    Hover(QPoint(210, 300));
    Click(QPoint(210, 300));
    Hover(QPoint(260, 320));
    Hover(QPoint(108, 303));
    Click(QPoint(108, 303));  // finishes with 8 pixels to the right
    EXPECT_EQ(Picture(),
              WithLines(before, Pen(1, psDot), {{{100, 100}, {100, 300}}, {{100, 300}, {108, 300}}}));
}

TEST_F(PolylineTest, WideDashedSegmentsAreHandMadeDashes) {
    MainToolbar->LineStyle = psDash;
    SetWidth(3);
    const QImage before = Picture();
    Click(QPoint(100, 100));
    Hover(QPoint(300, 110));
    Click(QPoint(300, 110));
    // Lands on the vertex just committed, so it finishes the polyline and adds no further segment.
    Click(QPoint(300, 100));
    TBitmap expected;
    expected.Assign(before);
    expected.Canvas().Pen = Pen(3, psDash);
    DrawDashedLine(expected.Canvas(), 100, 100, 300, 100);
    EXPECT_EQ(Picture(), expected.Image());
}

TEST_F(PolylineTest, PolylineSurvivesAnotherToolWithoutAStrayPreview) {
    Click(QPoint(100, 100));
    Hover(QPoint(300, 100));  // preview left on the picture while another tool works
    MainToolbar->CurrentTool = kPenCode;
    const QImage beforeOther = Picture();
    Drag(QPoint(500, 500), QPoint(600, 600), 1);
    const QImage afterOther = Picture();
    // Makes sure the other tool really drew something; otherwise the rest would not show that its
    // stroke survives the removal of the old preview.
    ASSERT_NE(afterOther, beforeOther);

    MainToolbar->CurrentTool = 22;
    Hover(QPoint(100, 200));  // the old preview goes, the new one is vertical
    Click(QPoint(100, 200));
    // The second click at the same spot is on the new anchor, so it ends the polyline.
    Click(QPoint(100, 200));
    EXPECT_FALSE(CurrentSurface->State<PolylineState>().PolylineActive);
    // Without the old preview: the picture before it with the fixture pen's stroke.
    TBitmap expected;
    // Drawing the same line twice with pmNotXor restores the pixels beneath it, so this pass takes
    // the preview out of afterOther and keeps the other tool's stroke.
    expected.Assign(WithLines(afterOther, Pen(4, psSolid, pmNotXor), {{{100, 100}, {300, 100}}}));
    expected.Canvas().Pen = Pen(4);
    expected.Canvas().MoveTo(100, 100);
    expected.Canvas().LineTo(100, 200);
    EXPECT_EQ(Picture(), expected.Image());
}

TEST_F(PolylineTest, UndoMidPolylineLeavesNoStrayLine) {
    Click(QPoint(100, 100));
    Hover(QPoint(300, 120));
    Click(QPoint(300, 120));  // committed to (300, 100), not recorded
    Hover(QPoint(310, 250));  // a vertical preview
    const int count = MainToolbar->HistoryCount;
    MainToolbar->CurrentTool = 1;  // a stroke that is recorded
    Drag(QPoint(500, 500), QPoint(600, 600), 1);
    MainToolbar->Undo();  // back to a picture with neither the segment nor the preview
    ASSERT_EQ(MainToolbar->HistoryCount, count);
    const QImage restored = Picture();
    // (200, 100) lies in the middle of the committed segment, so a pixel that is not red shows
    // that the undo removed it.
    ASSERT_NE(restored.pixel(200, 100), qRgb(255, 0, 0));
    MainToolbar->CurrentTool = 22;
    // The old preview is no longer on this picture. Erasing it by drawing it again with pmNotXor
    // would put a line there instead, so the picture must stay exactly as restored.
    Hover(QPoint(300, 100));  // back on the anchor: nothing to show
    EXPECT_EQ(Picture(), restored);
    EXPECT_TRUE(CurrentSurface->State<PolylineState>().PolylineActive);
    // The anchor at (300, 100) outlives the undo, and the next preview starts from it.
    Hover(QPoint(300, 180));
    EXPECT_EQ(Picture(), WithLines(restored, Pen(4, psSolid, pmNotXor), {{{300, 100}, {300, 180}}}));
}

TEST_F(PolylineTest, PointerJumpFollowsTheZoom) {
    ASSERT_TRUE(CurrentSurface->ZoomIn());
    Click(QPoint(100, 100));
    // CurPoint holds the picture point of the first click. The second click is 200 across and 30
    // down, so the segment is level and the new anchor must keep this Y.
    const TPoint start = CurrentSurface->CurPoint;
    Click(QPoint(300, 130));
    const TPoint anchor = CurrentSurface->State<PolylineState>().PolylineAnchor;
    EXPECT_EQ(anchor.Y, start.Y);
    // The screen point the pointer was put on maps back onto the new vertex.
    const QPoint local = CurrentSurface->Image1->mapFromGlobal(LastSetCursorPos());
    CurrentSurface->MapPointer(local.x(), local.y());
    // One pixel of slack allows for rounding on the way to screen coordinates and back.
    EXPECT_LE(std::abs(CurrentSurface->CurPoint.X - anchor.X), 1);
    EXPECT_LE(std::abs(CurrentSurface->CurPoint.Y - anchor.Y), 1);
    // Shows that the zoom was applied: the raw picture coordinates would be the wrong place for
    // the pointer.
    EXPECT_NE(LastSetCursorPos(), QPoint(anchor.X, anchor.Y));
}

TEST_F(PolylineTest, MovesWithTheButtonDownOnlyPreview) {
    const QImage before = Picture();
    // The release at the end of the drag does not commit. The line is still a pmNotXor preview,
    // and it takes the click below to make it a segment.
    Drag(QPoint(100, 100), QPoint(200, 130), 3);  // the press starts it, the moves preview
    EXPECT_TRUE(CurrentSurface->State<PolylineState>().PolylineActive);
    EXPECT_EQ(Picture(), WithLines(before, Pen(4, psSolid, pmNotXor), {{{100, 100}, {200, 100}}}));
    Click(QPoint(200, 130));
    Click(QPoint(200, 100));
    EXPECT_EQ(Picture(), WithLines(before, Pen(4), {{{100, 100}, {200, 100}}}));
}

}  // namespace

// Choosing another tool on the toolbar mid-polyline takes the preview away at once; the
// committed segment stays, and the next click of the polyline tool starts a new one.
TEST_F(PolylineTest, ToolChangeMidPolylineLeavesNoPreview) {
    Click(QPoint(100, 100));
    Hover(QPoint(300, 120));
    Click(QPoint(300, 120));  // committed to (300, 100)
    const QImage committed = Picture();
    Hover(QPoint(310, 250));  // a vertical preview
    // Confirms that a preview is on the picture, so that its removal by the toolbar click can be
    // seen.
    ASSERT_NE(Picture(), committed);
    MainToolbar->SpeedButton8->click();
    EXPECT_EQ(MainToolbar->CurrentTool, 1);
    EXPECT_EQ(Picture(), committed);
    EXPECT_FALSE(CurrentSurface->State<PolylineState>().PolylineActive);
    // The committed segment is part of the picture the next step records.
    EXPECT_TRUE(CurrentSurface->RecordHistory);

    MainToolbar->ToolButtonClick(22);
    // Had the old polyline gone on, this click would have drawn a line down from (300, 100) to
    // (300, 500). An anchor at (500, 500) and an unchanged picture show a fresh start.
    Click(QPoint(500, 500));
    EXPECT_EQ(CurrentSurface->State<PolylineState>().PolylineAnchor, Point(500, 500));
    EXPECT_EQ(Picture(), committed);
}
