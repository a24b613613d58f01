#pragma once
// Shared by the rectangle and circle tests: the press point, a wandering drag, the
// picture as a single direct drawing would leave it, and a fixture with the pen set up.

#include <functional>
#include <vector>

#include "SurfaceFixture.h"

namespace shapetest {

constexpr QPoint kPress(300, 300);

// A wandering drag: through the press row, other quadrants and back, ending at `to`.
inline std::vector<QPoint> Wander(QPoint to) {
    return {kPress + QPoint(10, 0),   kPress + QPoint(-40, 25), kPress + QPoint(90, -70),
            kPress + QPoint(0, 30),   kPress + QPoint(5, 5),    to,
            to};
}

// The picture as it was with `draw` done on it by a canvas whose pen is the tool's.
inline QImage Expected(const QImage& before, TPenMode mode, int width, TPenStyle style,
                       const std::function<void(TCanvas&)>& draw) {
    TBitmap b;
    b.Assign(before);
    TCanvas& c = b.Canvas();
    c.Pen.Color = clRed;
    c.Pen.Width = width;
    c.Pen.Style = style;
    c.Pen.Mode = mode;
    c.Brush.Style = bsClear;
    draw(c);
    return b.Image();
}

inline void Dot(TCanvas& c, int x, int y) { c.Ellipse(x - 1, y - 1, x + 1, y + 1); }

class ShapeFixture : public SurfaceFixture {
protected:
    void SetUp() override {
        SurfaceFixture::SetUp();
        SwitchOn();
        start_.Assign(CurrentSurface->Picture());
        Setup(4, psSolid, pmCopy);
    }
    void Setup(int width, TPenStyle style, TPenMode mode) {
        MainToolbar->ComboBox1->setEditText(QString::number(width));
        MainToolbar->PenWidth = width;
        MainToolbar->PenColor = clRed;
        MainToolbar->LineStyle = style;
        MainToolbar->PenMixMode = mode;
        MainToolbar->FillStyle = bsSolid;
    }
    void Restart() { CurrentSurface->Picture().Assign(start_); }
    void Stroke(const std::vector<QPoint>& moves, QPoint from = kPress) {
        CurrentSurface->Image1MouseDown(Qt::LeftButton, Qt::NoModifier, from.x(), from.y());
        for (const QPoint& p : moves) CurrentSurface->Image1MouseMove(Qt::NoModifier, p.x(), p.y());
        const QPoint last = moves.empty() ? from : moves.back();
        CurrentSurface->Image1MouseUp(Qt::LeftButton, Qt::NoModifier, last.x(), last.y());
    }
    // Each figure, after a wandering drag to `to`, ends as if drawn once on the untouched
    // picture, in every mix mode at widths 1 and 4.
    struct FigureCase {
        int code;
        std::function<void(TCanvas&)> figure;
    };
    void ExpectFinalFigures(const std::vector<FigureCase>& cases, QPoint to) {
        for (const FigureCase& k : cases) {
            for (TPenMode mode : {pmCopy, pmNotXor, pmNot, pmMerge, pmXor}) {
                for (int width : {1, 4}) {
                    SCOPED_TRACE(testing::Message() << "code " << k.code << " mode " << mode << " width " << width);
                    Restart();
                    Setup(width, psSolid, mode);
                    MainToolbar->CurrentTool = k.code;
                    Stroke(Wander(to));
                    EXPECT_TRUE(Picture() == Expected(start_.Image(), mode, width, psSolid, k.figure));
                }
            }
        }
    }

    // With thick patterned pens the final figure differs, but the preview still leaves
    // nothing: a wandering drag ends like a drag straight to the end point.
    void ExpectPatternedPensLeaveNoResidue(std::initializer_list<int> codes) {
        for (int code : codes) {
            for (TPenStyle style : {psDash, psDashDot}) {
                for (TPenMode mode : {pmCopy, pmNotXor}) {
                    SCOPED_TRACE(testing::Message() << "code " << code << " style " << style << " mode " << mode);
                    MainToolbar->CurrentTool = code;
                    Restart();
                    Setup(5, style, mode);
                    Stroke(Wander(QPoint(420, 230)));
                    const QImage wandered = Picture();
                    Restart();
                    Stroke({QPoint(420, 230)});
                    EXPECT_TRUE(Picture() == wandered);
                    EXPECT_FALSE(Picture() == start_.Image());
                }
            }
        }
    }

    // A box that stops holding a whole number mid-drag (or just before the release):
    // one message, the preview goes, the rest of the drag draws nothing and the release
    // records nothing: the history is as it was.
    void ExpectBadWidthStopsTheDrag(std::initializer_list<int> codes, const QString& badText,
                                    bool atRelease = false) {
        for (int code : codes) {
            SCOPED_TRACE(code);
            Restart();
            Setup(4, psSolid, pmCopy);
            dialogs.ClearRecords();
            const int pushes = MainToolbar->HistoryCount;
            MainToolbar->CurrentTool = code;
            CurrentSurface->Image1MouseDown(Qt::LeftButton, Qt::NoModifier, kPress.x(), kPress.y());
            CurrentSurface->Image1MouseMove(Qt::NoModifier, 380, 390);
            ASSERT_FALSE(Picture() == start_.Image());
            if (!atRelease) MainToolbar->ComboBox1->setEditText(badText);
            CurrentSurface->Image1MouseMove(Qt::NoModifier, 400, 420);
            CurrentSurface->Image1MouseMove(Qt::NoModifier, 420, 440);
            if (atRelease) MainToolbar->ComboBox1->setEditText(badText);
            CurrentSurface->Image1MouseUp(Qt::LeftButton, Qt::NoModifier, 420, 440);
            EXPECT_EQ(dialogs.Messages().size(), 1);
            EXPECT_TRUE(Picture() == start_.Image());
            EXPECT_EQ(MainToolbar->HistoryCount, pushes);
        }
    }

    TBitmap start_;
};

}  // namespace shapetest
