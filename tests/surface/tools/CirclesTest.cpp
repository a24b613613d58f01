// Ellipses, circles, circles about a point, and the two-stage arc and sector,
// through the pointer frame.

#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

#include "ShapeFixture.h"
#include "tools/basic/Circles.h"

namespace {

using namespace shapetest;

bool Changed(const QImage& a, const QImage& b, int x, int y) { return a.pixel(x, y) != b.pixel(x, y); }

// The number of 8-connected pieces of changed pixels within area that `keep` accepts.
int Pieces(const QImage& a, const QImage& b, QRect area, const std::function<bool(int, int)>& keep) {
    std::vector<bool> seen(size_t(area.width() * area.height()));
    const auto index = [&](int x, int y) {
        return size_t((y - area.top()) * area.width() + x - area.left());
    };
    const auto wanted = [&](int x, int y) {
        return area.contains(x, y) && keep(x, y) && Changed(a, b, x, y);
    };
    int pieces = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (seen[index(x, y)] || !wanted(x, y)) continue;
            ++pieces;
            std::vector<QPoint> todo{{x, y}};
            seen[index(x, y)] = true;
            while (!todo.empty()) {
                const QPoint p = todo.back();
                todo.pop_back();
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = p.x() + dx, ny = p.y() + dy;
                        if (!wanted(nx, ny) || seen[index(nx, ny)]) continue;
                        seen[index(nx, ny)] = true;
                        todo.push_back({nx, ny});
                    }
                }
            }
        }
    }
    return pieces;
}

}  // namespace

using CirclesTest = shapetest::ShapeFixture;

TEST_F(CirclesTest, FinalFigureLeavesNoPreviewResidue) {
    // Toward (240, 420) from (300, 300): the square's far corner is (240, 360), centre (270, 330).
    // The pointer is 134 pixels from the press point.
    const QPoint to(240, 420);
    const std::vector<FigureCase> cases = {
        {4,
         [](TCanvas& c) {
             c.Ellipse(300, 300, 240, 420);
             Dot(c, 270, 360);
         }},
        {44,
         [](TCanvas& c) {
             c.Brush = {clRed, bsSolid};
             c.Ellipse(300, 300, 240, 420);
         }},
        {40,
         [](TCanvas& c) {
             Dot(c, 270, 330);
             c.Ellipse(300, 300, 240, 360);
         }},
        {440,
         [](TCanvas& c) {
             c.Brush = {clRed, bsSolid};
             c.Ellipse(300, 300, 240, 360);
         }},
        // The press leaves a dot at the press point, the release one at the centre.
        {401,
         [](TCanvas& c) {
             Dot(c, 300, 300);
             c.Ellipse(166, 166, 434, 434);
             Dot(c, 300, 300);
         }},
        {402,
         [](TCanvas& c) {
             Dot(c, 300, 300);
             c.Ellipse(106, 286, 374, 554);
             Dot(c, 240, 420);
         }},
    };
    ExpectFinalFigures(cases, to);
}

TEST_F(CirclesTest, PatternedPensLeaveNoResidueEither) {
    ExpectPatternedPensLeaveNoResidue({4, 44, 40, 440, 401, 402});
}

TEST_F(CirclesTest, ClickMakesAFilledDotOfThePenWidth) {
    for (int code : {44, 440}) {
        SCOPED_TRACE(code);
        Restart();
        Setup(6, psSolid, pmCopy);
        MainToolbar->CurrentTool = code;
        Stroke({kPress + QPoint(4, -5), kPress + QPoint(5, 5)});
        EXPECT_TRUE(Picture() == Expected(start_.Image(), pmCopy, 6, psSolid, [](TCanvas& c) {
                        c.Brush = {clRed, bsSolid};
                        c.Ellipse(294, 294, 306, 306);
                    }));
    }
}

TEST_F(CirclesTest, CircleInTheSquareOfAShallowDrag) {
    MainToolbar->CurrentTool = 40;
    Stroke({kPress + QPoint(40, -10), kPress + QPoint(80, -30)});
    EXPECT_EQ(CurrentSurface->Label3->text(), QStringLiteral("半径：15"));
    EXPECT_TRUE(Picture() == Expected(start_.Image(), pmCopy, 4, psSolid, [](TCanvas& c) {
                    Dot(c, 315, 285);
                    c.Ellipse(300, 300, 330, 270);
                }));
    // On the press row there is no square and nothing is drawn.
    Restart();
    Stroke({kPress + QPoint(80, 0)});
    EXPECT_TRUE(Picture() == start_.Image());
}

// Width 2, side 100: period 10, circumference 314, so 31 dashes round the circle.
TEST_F(CirclesTest, DashedCircleHas31DashesAtWidth2AndSide100) {
    Setup(2, psDash, pmCopy);
    MainToolbar->CurrentTool = 40;
    Stroke({QPoint(400, 400)});
    const QImage after = Picture();
    // The dashes are the separate pieces of paint round the rim.
    EXPECT_EQ(Pieces(start_.Image(), after, QRect(290, 290, 120, 120),
                     [](int x, int y) { return std::hypot(x - 350.0, y - 350.0) > 40; }),
              31);
    // Nothing away from the rim but the centre dot.
    for (int y = 290; y < 410; ++y) {
        for (int x = 290; x < 410; ++x) {
            const double r = std::hypot(x - 350.0, y - 350.0);
            if (r > 3 && (r < 46 || r > 54)) {
                ASSERT_FALSE(Changed(start_.Image(), after, x, y)) << x << "," << y;
            }
        }
    }
}

TEST_F(CirclesTest, ShortDashedCirclesUseThePlatformDashes) {
    // Radius 10 at width 1: circumference 63, period 6, 10 periods: the plain dashed ellipse.
    Setup(1, psDash, pmCopy);
    MainToolbar->CurrentTool = 401;
    Stroke({QPoint(306, 308)});
    EXPECT_TRUE(Picture() == Expected(start_.Image(), pmCopy, 1, psDash, [](TCanvas& c) {
                    Dot(c, 300, 300);
                    c.Ellipse(290, 290, 310, 310);
                    Dot(c, 300, 300);
                }));
}

TEST_F(CirclesTest, CircleAboutTheReleasePointPassesThroughThePress) {
    MainToolbar->CurrentTool = 402;
    Stroke({QPoint(330, 310), QPoint(360, 380)});
    // Radius 100 about (360, 380); the press point lies on the rim.
    const QImage after = Picture();
    EXPECT_TRUE(Changed(start_.Image(), after, 300, 300));
    EXPECT_TRUE(Changed(start_.Image(), after, 460, 380));
    EXPECT_TRUE(Changed(start_.Image(), after, 360, 280));
    EXPECT_FALSE(Changed(start_.Image(), after, 330, 330));
}

TEST_F(CirclesTest, RadiusReadoutShowsAbove50) {
    for (int code : {401, 402}) {
        SCOPED_TRACE(code);
        MainToolbar->CurrentTool = code;
        CurrentSurface->Image1MouseDown(Qt::LeftButton, Qt::NoModifier, 300, 300);
        CurrentSurface->Image1MouseMove(Qt::NoModifier, 330, 340);
        EXPECT_EQ(CurrentSurface->Label3->text(), QStringLiteral("半径：50"));
        EXPECT_FALSE(CurrentSurface->Label3->isVisible());
        CurrentSurface->Image1MouseMove(Qt::NoModifier, 360, 380);
        EXPECT_EQ(CurrentSurface->Label3->text(), QStringLiteral("半径：100"));
        EXPECT_TRUE(CurrentSurface->Label3->isVisible());
        const QPoint centre = code == 401 ? QPoint(300, 300) : QPoint(360, 380);
        EXPECT_EQ(CurrentSurface->Label3->pos(),
                  centre - QPoint(CurrentSurface->Label3->width() / 2, CurrentSurface->Label3->height() / 2));
        CurrentSurface->Image1MouseUp(Qt::LeftButton, Qt::NoModifier, 360, 380);
        EXPECT_FALSE(CurrentSurface->Label3->isVisible());
    }
}

// Press at the centre, drag 100 to the right and release; press again and drag to a
// point straight above the centre: a 270-degree arc from the top round the left and the
// bottom to the start, recorded once.
TEST_F(CirclesTest, ArcWalkThrough) {
    for (int code : {403, 405}) {
        SCOPED_TRACE(code);
        SwitchOn();
        start_.Assign(CurrentSurface->Picture());
        Setup(2, psSolid, pmCopy);
        MainToolbar->ToolButtonClick(code);
        const int pushes = MainToolbar->HistoryCount;

        CurrentSurface->Image1MouseDown(Qt::LeftButton, Qt::NoModifier, 400, 300);
        EXPECT_EQ(CurrentSurface->State<ArcState>().ArcStep, 1);
        CurrentSurface->Image1MouseMove(Qt::NoModifier, 450, 310);
        CurrentSurface->Image1MouseMove(Qt::NoModifier, 500, 300);
        EXPECT_EQ(CurrentSurface->Label3->text(), QStringLiteral("圆弧半径：100 角度： 360° "));
        EXPECT_EQ(CurrentSurface->Label3->y(), 300 - CurrentSurface->Label3->height() - 10);
        CurrentSurface->Image1MouseUp(Qt::LeftButton, Qt::NoModifier, 500, 300);
        EXPECT_EQ(CurrentSurface->State<ArcState>().ArcStep, 2);
        EXPECT_EQ(MainToolbar->HistoryCount, pushes);
        EXPECT_FALSE(MainToolbar->UndoEnabled());

        CurrentSurface->Image1MouseDown(Qt::LeftButton, Qt::NoModifier, 480, 250);
        CurrentSurface->Image1MouseMove(Qt::NoModifier, 420, 380);
        CurrentSurface->Image1MouseMove(Qt::NoModifier, 300, 290);
        CurrentSurface->Image1MouseMove(Qt::NoModifier, 400, 200);
        EXPECT_EQ(CurrentSurface->Label3->text(), QStringLiteral("弧心角：270° "));
        CurrentSurface->Image1MouseUp(Qt::LeftButton, Qt::NoModifier, 400, 200);
        EXPECT_EQ(CurrentSurface->State<ArcState>().ArcStep, 0);
        EXPECT_EQ(MainToolbar->HistoryCount, pushes + 1);

        const QImage& before = start_.Image();
        const QImage after = Picture();
        // The arc: top, left and bottom of the circle, not the upper right quarter.
        EXPECT_TRUE(Changed(before, after, 400, 200));
        EXPECT_TRUE(Changed(before, after, 300, 300));
        EXPECT_TRUE(Changed(before, after, 400, 399));
        EXPECT_FALSE(Changed(before, after, 471, 229));
        // Centre and start dots.
        EXPECT_TRUE(Changed(before, after, 400, 300));
        EXPECT_TRUE(Changed(before, after, 500, 300));
        // Only the sector has its radii; no dashed radius preview stays behind.
        EXPECT_EQ(Changed(before, after, 450, 300), code == 405);
        EXPECT_EQ(Changed(before, after, 400, 250), code == 405);
        EXPECT_FALSE(Changed(before, after, 450, 305));
        // Nothing of the previews inside the circle.
        EXPECT_FALSE(Changed(before, after, 350, 350));
        EXPECT_FALSE(Changed(before, after, 360, 290));

        // One undo takes the whole figure away.
        MainToolbar->SpeedButton23Click();
        EXPECT_TRUE(Picture() == before);
    }
}

TEST_F(CirclesTest, WidthBoxWithoutANumberStopsTheDrag) {
    ExpectBadWidthStopsTheDrag({4, 44, 40, 440}, QStringLiteral("wide"));
}

TEST_F(CirclesTest, WidthBoxFailingAtTheReleaseLeavesNoPreview) {
    ExpectBadWidthStopsTheDrag({4, 44, 40, 440}, QStringLiteral("4x"), true);
}

// A half-built arc dropped by undo, by another tool chosen on the toolbar, or by
// clear-all leaves none of its marks, the rest of its drag draws nothing, and the next
// press starts a new arc.
TEST_F(CirclesTest, AbandonedArcLeavesNoMarksAndStartsAfresh) {
    struct Way {
        const char* name;
        std::function<void()> abandon;
        // What the picture holds afterwards, from the pictures before and after the stroke.
        std::function<QImage(const QImage& beforeStroke, const QImage& afterStroke)> expected;
    };
    const std::vector<Way> ways = {
        {"undo", [] { MainToolbar->SpeedButton23Click(); }, [](const QImage& b, const QImage&) { return b; }},
        {"tool change", [] { MainToolbar->SpeedButton8->click(); },
         [](const QImage&, const QImage& a) { return a; }},
        {"clear-all", [] { MainToolbar->SpeedButton5Click(); },
         [](const QImage&, const QImage&) { return CurrentSurface->ScreenBitmap->Image(); }},
    };
    // Centre, radius and start point, a few arc previews, then the second drag goes on.
    const auto arc = [this](QPoint centre, bool finish) {
        Drag(centre, centre + QPoint(100, 0));
        CurrentSurface->Image1MouseDown(Qt::LeftButton, Qt::NoModifier, centre.x() + 80, centre.y() - 50);
        CurrentSurface->Image1MouseMove(Qt::NoModifier, centre.x() + 20, centre.y() + 80);
        CurrentSurface->Image1MouseMove(Qt::NoModifier, centre.x() - 100, centre.y() - 10);
        if (finish) CurrentSurface->Image1MouseUp(Qt::LeftButton, Qt::NoModifier, centre.x(), centre.y() - 100);
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        SwitchOn();
        Setup(3, psSolid, pmCopy);
        const QImage beforeStroke = Picture();
        SurfaceFixture::Stroke(1);  // recorded, so undo has a step to take
        const QImage afterStroke = Picture();
        MainToolbar->ToolButtonClick(405);
        arc(QPoint(400, 300), false);
        ASSERT_NE(Picture(), afterStroke);

        way.abandon();
        EXPECT_EQ(CurrentSurface->State<ArcState>().ArcStep, 0);
        CurrentSurface->Image1MouseMove(Qt::NoModifier, 350, 200);
        CurrentSurface->Image1MouseUp(Qt::LeftButton, Qt::NoModifier, 350, 200);
        const QImage left = Picture();
        EXPECT_TRUE(left == way.expected(beforeStroke, afterStroke));

        // The next arc draws what an arc started on a fresh tool draws on the same picture.
        MainToolbar->ToolButtonClick(403);
        arc(QPoint(600, 300), true);
        const QImage drawn = Picture();
        CurrentSurface->Picture().Assign(left);
        arc(QPoint(600, 300), true);
        EXPECT_TRUE(Picture() == drawn);
        SwitchOff();
    }
}
