// Rectangles and squares through the pointer frame: the final figures in every mix
// mode without preview residue, the thick patterned variants, the square toward the
// pointer, read-outs, the translucent boxes and a width box that holds no number.

#include <QKeyEvent>
#include <functional>
#include <vector>

#include "ShapeFixture.h"
#include "tools/basic/StrokeHelpers.h"

using namespace shapetest;

using RectanglesTest = shapetest::ShapeFixture;

// Each figure ends as if drawn once on the untouched picture, in every mix mode.
TEST_F(RectanglesTest, FinalFigureLeavesNoPreviewResidue) {
    // Toward (240, 420) from (300, 300): the square's far corner is (240, 360), side 60.
    const QPoint to(240, 420);
    const std::vector<FigureCase> cases = {
        {3,
         [](TCanvas& c) {
             c.Rectangle(300, 300, 240, 420);
             Dot(c, 270, 360);
         }},
        {9,
         [](TCanvas& c) {
             c.RoundRect(300, 300, 240, 420, 15, 30);
             Dot(c, 270, 360);
         }},
        {30,
         [](TCanvas& c) {
             c.Rectangle(300, 300, 240, 360);
             Dot(c, 270, 330);
         }},
        {90,
         [](TCanvas& c) {
             c.RoundRect(300, 300, 240, 360, 15, 15);
             Dot(c, 270, 330);
         }},
        {33,
         [](TCanvas& c) {
             c.Brush = {clRed, bsSolid};
             c.Rectangle(300, 300, 240, 420);
         }},
        {330,
         [](TCanvas& c) {
             c.Brush = {clRed, bsSolid};
             c.Rectangle(300, 300, 240, 360);
         }},
    };
    ExpectFinalFigures(cases, to);
}

// With thick patterned pens the final figure differs, but the preview still leaves
// nothing: a wandering drag ends like a drag straight to the end point.
TEST_F(RectanglesTest, PatternedPensLeaveNoResidueEither) {
    ExpectPatternedPensLeaveNoResidue({3, 9, 30, 90, 33, 330});
}

TEST_F(RectanglesTest, ThickPatternedRectangles) {
    const QPoint to(460, 400);
    struct Case {
        int code;
        TPenStyle style;
        int width;
        std::function<void(TCanvas&)> figure;
    };
    const std::vector<Case> cases = {
        // Five concentric one-pixel dash-dot rectangles, then the dot with the pen at width 5.
        {3, psDashDot, 5,
         [](TCanvas& c) {
             c.Pen.Width = 1;
             for (int k = -2; k <= 2; ++k) c.Rectangle(300 + k, 300 + k, 460 - k, 400 - k);
             c.Pen.Width = 5;
             Dot(c, 380, 350);
         }},
        // Hand-made dashes (11 on, period 16 at width 3) round the four sides.
        {3, psDash, 3,
         [](TCanvas& c) {
             DrawDashedLine(c, 300, 300, 460, 300);
             DrawDashedLine(c, 460, 300, 460, 400);
             DrawDashedLine(c, 460, 400, 300, 400);
             DrawDashedLine(c, 300, 400, 300, 300);
             Dot(c, 380, 350);
         }},
        // Rounded corners keep the outer figure's size for every hair-line.
        {9, psDash, 3,
         [](TCanvas& c) {
             c.Pen.Width = 1;
             for (int k = -1; k <= 1; ++k) c.RoundRect(300 + k, 300 + k, 460 - k, 400 - k, 40, 25);
             c.Pen.Width = 3;
             Dot(c, 380, 350);
         }},
        // The square toward (460, 400) is (300, 300)-(400, 400).
        {30, psDash, 3,
         [](TCanvas& c) {
             DrawDashedLine(c, 300, 300, 400, 300);
             DrawDashedLine(c, 400, 300, 400, 400);
             DrawDashedLine(c, 400, 400, 300, 400);
             DrawDashedLine(c, 300, 400, 300, 300);
             Dot(c, 350, 350);
         }},
        {30, psDashDotDot, 3,
         [](TCanvas& c) {
             c.Pen.Width = 1;
             for (int k = -1; k <= 1; ++k) c.Rectangle(300 + k, 300 + k, 400 - k, 400 - k);
             c.Pen.Width = 3;
             Dot(c, 350, 350);
         }},
        // The rounded square is always drawn as hair-lines, dashes included.
        {90, psDash, 3,
         [](TCanvas& c) {
             c.Pen.Width = 1;
             for (int k = -1; k <= 1; ++k) c.RoundRect(300 + k, 300 + k, 400 - k, 400 - k, 25, 25);
             c.Pen.Width = 3;
             Dot(c, 350, 350);
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "code " << k.code << " style " << k.style);
        Restart();
        Setup(k.width, k.style, pmCopy);
        MainToolbar->CurrentTool = k.code;
        Stroke({QPoint(400, 380), to});
        EXPECT_TRUE(Picture() == Expected(start_.Image(), pmCopy, k.width, k.style, k.figure));
    }
}

TEST_F(RectanglesTest, SquareTowardAShallowDragWithItsReadout) {
    MainToolbar->CurrentTool = 30;
    Stroke({kPress + QPoint(40, -10), kPress + QPoint(80, -30)});
    EXPECT_EQ(CurrentSurface->Label3->text(), QStringLiteral("边长：30"));
    EXPECT_TRUE(Picture() == Expected(start_.Image(), pmCopy, 4, psSolid, [](TCanvas& c) {
                    c.Rectangle(300, 300, 330, 270);
                    Dot(c, 315, 285);
                }));
}

TEST_F(RectanglesTest, SquaresNeedTwoDirections) {
    for (int code : {30, 90, 330}) {
        SCOPED_TRACE(code);
        MainToolbar->CurrentTool = code;
        // Along the press row or column there is no square.
        for (const QPoint to : {kPress + QPoint(100, 0), kPress + QPoint(0, -100), kPress}) {
            Restart();
            Stroke({to});
            // A click leaves the outlined squares' centre dot at the press point.
            const bool dot = code != 330;
            EXPECT_TRUE(Picture() == Expected(start_.Image(), pmCopy, 4, psSolid, [&](TCanvas& c) {
                            if (dot) Dot(c, 300, 300);
                        }));
        }
    }
}

TEST_F(RectanglesTest, ReadoutTextsAndVisibility) {
    struct Case {
        int code;
        QPoint to;
        QString text;
        bool visible;
    };
    for (const Case& k :
         {Case{3, QPoint(380, 390), "宽：80  高：90", true},
          Case{9, QPoint(220, 259), "宽：80  高：41", true},
          Case{33, QPoint(380, 340), "宽：80  高：40", false}, Case{30, QPoint(250, 380), "边长：50", true},
          Case{90, QPoint(340, 200), "边长：40", false}, Case{330, QPoint(350, 360), "边长50", true}}) {
        SCOPED_TRACE(k.code);
        MainToolbar->CurrentTool = k.code;
        CurrentSurface->Image1MouseDown(Qt::LeftButton, Qt::NoModifier, kPress.x(), kPress.y());
        CurrentSurface->Image1MouseMove(Qt::NoModifier, k.to.x(), k.to.y());
        QLabel* label = CurrentSurface->Label3;
        EXPECT_EQ(label->text(), k.text);
        EXPECT_EQ(label->isVisible(), k.visible);
        EXPECT_EQ(label->pos(),
                  QPoint((300 + k.to.x() - label->width()) / 2, (300 + k.to.y() - label->height()) / 2));
        CurrentSurface->Image1MouseUp(Qt::LeftButton, Qt::NoModifier, k.to.x(), k.to.y());
        EXPECT_FALSE(label->isVisible());
    }
    // Without hints no read-out shows.
    CurrentSurface->ShowHints = false;
    MainToolbar->CurrentTool = 3;
    CurrentSurface->Image1MouseDown(Qt::LeftButton, Qt::NoModifier, kPress.x(), kPress.y());
    CurrentSurface->Image1MouseMove(Qt::NoModifier, 450, 450);
    EXPECT_FALSE(CurrentSurface->Label3->isVisible());
    CurrentSurface->Image1MouseUp(Qt::LeftButton, Qt::NoModifier, 450, 450);
}

// Inverted through one colour: channels where the colour has 255 stay, those where it
// has 0 are inverted. The same box dragged again restores the picture.
TEST_F(RectanglesTest, TranslucentBoxesInvertThroughTheirColour) {
    struct Case {
        int code;
        TColor ground;
        QRgb result;
    };
    for (const Case& k : {Case{331, clWhite, qRgb(255, 0, 0)}, Case{331, clBlack, qRgb(0, 255, 255)},
                          Case{332, clWhite, qRgb(255, 255, 0)}, Case{332, clBlack, qRgb(0, 0, 255)},
                          Case{333, clWhite, qRgb(0, 0, 255)}, Case{333, clBlack, qRgb(255, 255, 0)}}) {
        SCOPED_TRACE(testing::Message() << k.code << " on " << k.ground);
        Restart();
        TCanvas& c = CurrentSurface->Canvas();
        c.Brush = {k.ground, bsSolid};
        c.FillRect(Rect(200, 200, 500, 500));
        const QImage ground = Picture();
        MainToolbar->CurrentTool = k.code;
        Stroke(Wander(QPoint(400, 450)));
        for (int y = 200; y < 500; ++y) {
            for (int x = 200; x < 500; ++x) {
                const bool inside = x >= 300 && x < 400 && y >= 300 && y < 450;
                ASSERT_EQ(Picture().pixel(x, y), inside ? k.result : ground.pixel(x, y)) << x << "," << y;
            }
        }
        Stroke(Wander(QPoint(400, 450)));
        EXPECT_TRUE(Picture() == ground);
    }
}

TEST_F(RectanglesTest, WidthBoxWithoutANumberStopsTheDrag) {
    ExpectBadWidthStopsTheDrag({3, 9, 30, 90, 33, 330}, QStringLiteral("4x"));
}

TEST_F(RectanglesTest, WidthBoxFailingAtTheReleaseLeavesNoPreview) {
    ExpectBadWidthStopsTheDrag({3, 9, 30, 90, 33, 330}, QStringLiteral("4x"), true);
}

// A width key pressed mid-drag changes the box's text: the old preview still goes
// with the pen it was drawn with, and the final figure takes the new width.
TEST_F(RectanglesTest, WidthKeyMidDragLeavesNoResidue) {
    Setup(8, psSolid, pmCopy);
    MainToolbar->CurrentTool = 3;
    CurrentSurface->Image1MouseDown(Qt::LeftButton, Qt::NoModifier, 300, 300);
    CurrentSurface->Image1MouseMove(Qt::NoModifier, 360, 380);
    QKeyEvent three(QEvent::KeyPress, Qt::Key_3, Qt::NoModifier, QStringLiteral("3"));
    QCoreApplication::sendEvent(CurrentSurface, &three);
    CurrentSurface->Image1MouseMove(Qt::NoModifier, 340, 390);
    CurrentSurface->Image1MouseUp(Qt::LeftButton, Qt::NoModifier, 340, 390);
    EXPECT_EQ(Picture(), Expected(start_.Image(), pmCopy, 3, psSolid, [](TCanvas& c) {
                  c.Rectangle(300, 300, 340, 390);
                  Dot(c, 320, 345);
              }));
}
