// The selection: making it, its zones, moving, cloning, stretching, turning, the
// operations panel, and that it never leaves its frame, band or outline behind.

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QToolButton>
#include <cmath>
#include <functional>

#include "SurfaceFixture.h"
#include "platform/FileWorker.h"
#include "tools/selection/Selection.h"

namespace {

QRgb Red() { return ToQRgb(clRed); }

}  // namespace

class SelectionTest : public SurfaceFixture {
protected:
    void SetUp() override {
        SurfaceFixture::SetUp();
        SwitchOn();
        MainToolbar->ChooseTool(kSelectionTool);
    }

    SelectionState& St() { return Sel(*CurrentSurface); }
    TRect SelRect() { return St().SelRect; }

    void Press(QPoint p) { CurrentSurface->Image1MouseDown(Qt::LeftButton, Qt::NoModifier, p.x(), p.y()); }
    void MoveTo(QPoint p) { CurrentSurface->Image1MouseMove(Qt::NoModifier, p.x(), p.y()); }
    void Release(QPoint p) { CurrentSurface->Image1MouseUp(Qt::LeftButton, Qt::NoModifier, p.x(), p.y()); }

    // A selection made with a rubber band from one corner to the other.
    void Select(QPoint from, QPoint to) {
        Drag(from, to, 5);
        ASSERT_TRUE(CurrentSurface->SelectionActive);
    }

    // A red figure that is not symmetric either way: a bar along the top and a block at
    // the left, on white, recorded as a drawing step.
    void DrawFigure(QRect box) {
        TCanvas& c = CurrentSurface->Canvas();
        c.Brush.Style = bsSolid;
        c.Brush.Color = clWhite;
        c.FillRect(Rect(box.left(), box.top(), box.right() + 1, box.bottom() + 1));
        c.Brush.Color = clRed;
        c.FillRect(Rect(box.left() + 4, box.top() + 4, box.right() - 3, box.top() + 10));
        c.FillRect(Rect(box.left() + 4, box.top() + 10, box.left() + 16, box.bottom() - 3));
        MainToolbar->PushHistory();
    }

    // Ends the selection the way the toolbar's undo or a tool change does, without a
    // history step of its own.
    void EndWithoutRecording() {
        CurrentSurface->AbandonFigure();
        ASSERT_FALSE(CurrentSurface->SelectionActive);
    }

    // The picture as the newest undo step holds it: every selection step is recorded
    // without its frame, so once the selection ends the two agree exactly.
    QImage Newest() const { return MainToolbar->History.Picture(MainToolbar->HistoryCount); }
};

// A rubber band of more than 30 pixels selects the rectangle, ordered whichever way it
// was dragged, frames it with inverted handles and places Panel3 below it; ending it
// takes the frame off again.
TEST_F(SelectionTest, RubberBandMakesAFramedSelectionAndEndingItLeavesNothing) {
    const QImage before = Picture();
    for (const auto& [from, to] :
         {std::pair{QPoint(100, 100), QPoint(300, 250)}, std::pair{QPoint(300, 250), QPoint(100, 100)}}) {
        SCOPED_TRACE(from.x());
        Select(from, to);
        EXPECT_EQ(SelRect(), Rect(100, 100, 300, 250));
        EXPECT_EQ(St().SelCopy.Image(), before.copy(100, 100, 200, 150));
        // The top-left handle is inverted; the selected pixels are not touched.
        EXPECT_EQ(Picture().pixel(96, 96), ~before.pixel(96, 96) | 0xFF000000u);
        EXPECT_EQ(Picture().copy(100, 100, 200, 150), before.copy(100, 100, 200, 150));
        EXPECT_TRUE(CurrentSurface->Panel3->isVisibleTo(CurrentSurface));
        EXPECT_EQ(CurrentSurface->Panel3->geometry(), QRect(100 + (200 - 249) / 2, 270, 249, 67));
        EndWithoutRecording();
        EXPECT_EQ(Picture(), before);
        EXPECT_FALSE(CurrentSurface->Panel3->isVisibleTo(CurrentSurface));
    }
}

// Short bands and bands with no width or height select nothing and leave no band.
TEST_F(SelectionTest, SmallOrFlatBandsSelectNothing) {
    const QImage before = Picture();
    for (const auto& [from, to] :
         {std::pair{QPoint(100, 100), QPoint(130, 130)}, std::pair{QPoint(100, 100), QPoint(300, 100)},
          std::pair{QPoint(100, 100), QPoint(100, 300)}}) {
        SCOPED_TRACE(to.x());
        const int steps = MainToolbar->HistoryCount;
        Drag(from, to, 5);
        EXPECT_FALSE(CurrentSurface->SelectionActive);
        EXPECT_EQ(Picture(), before);
        EXPECT_EQ(MainToolbar->HistoryCount, steps + 1);
    }
}

// The nine zones with their one-pixel seams, and the rotation handle above the top edge.
TEST_F(SelectionTest, HandleZonesAndHoverCursors) {
    const TRect r = Rect(100, 100, 300, 250);
    struct Case {
        QPoint p;
        int zone;
        Qt::CursorShape cursor;
    };
    const Case cases[] = {
        {{100, 100}, 1, Qt::SizeFDiagCursor}, {{300, 100}, 2, Qt::SizeBDiagCursor},
        {{300, 250}, 3, Qt::SizeFDiagCursor}, {{100, 250}, 4, Qt::SizeBDiagCursor},
        {{100, 175}, 5, Qt::SizeHorCursor},   {{300, 175}, 6, Qt::SizeHorCursor},
        {{200, 100}, 7, Qt::SizeVerCursor},   {{200, 250}, 8, Qt::SizeVerCursor},
        {{200, 175}, 0, Qt::SizeAllCursor},   {{200, 60}, 9, Qt::PointingHandCursor},
        {{106, 175}, -1, Qt::ArrowCursor},    {{200, 106}, -1, Qt::ArrowCursor},
        {{200, 80}, -1, Qt::ArrowCursor},     {{500, 500}, -1, Qt::ArrowCursor},
    };
    Select(QPoint(100, 100), QPoint(300, 250));
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.p.x() << "," << k.p.y());
        EXPECT_EQ(HandleZone(r, Point(k.p.x(), k.p.y()), true), k.zone);
        MoveTo(k.p);
        EXPECT_EQ(CurrentSurface->Image1->cursor().shape(), k.cursor);
    }
    EXPECT_FALSE(InEnlargedFrame(r, Point(200, 60)));
    EXPECT_TRUE(InEnlargedFrame(r, Point(95, 245)));
}

// 40 pixels above the top edge the press grabs the rotation handle and keeps the
// selection; 20 pixels above it ends the selection.
TEST_F(SelectionTest, PressAboveTheTopEdgeGrabsTheRotationHandleOrEndsTheSelection) {
    const QImage before = Picture();
    Select(QPoint(100, 100), QPoint(300, 250));
    Press(QPoint(200, 60));
    EXPECT_EQ(St().SelHandle, 9);
    EXPECT_TRUE(CurrentSurface->SelectionActive);
    Release(QPoint(200, 60));
    EXPECT_TRUE(CurrentSurface->SelectionActive);
    EXPECT_EQ(SelRect(), Rect(100, 100, 300, 250));

    Press(QPoint(200, 80));
    EXPECT_FALSE(CurrentSurface->SelectionActive);
    EXPECT_EQ(SelRect(), TRect{});
    Release(QPoint(200, 80));
    EXPECT_EQ(Picture(), before);
}

// Moving the body without cloning lifts the figure: the old place shows the captured
// screen (Image2), the figure stands at the new place, and one undo puts it back exactly.
TEST_F(SelectionTest, BodyMoveRefillsTheOldPlaceAndUndoPutsItBack) {
    const QRect box(100, 100, 120, 80);
    DrawFigure(box);
    const QImage drawn = Picture();
    Select(QPoint(100, 100), QPoint(220, 180));
    Drag(QPoint(160, 140), QPoint(460, 340), 6);
    EXPECT_EQ(SelRect(), Rect(400, 300, 520, 380));
    EXPECT_EQ(St().SelHomeRect, SelRect());
    EXPECT_EQ(Picture().copy(box), DesktopPattern().copy(box));
    EXPECT_EQ(Picture().copy(box.translated(300, 200)), drawn.copy(box));
    EXPECT_EQ(Picture().pixel(410, 306), Red());

    MainToolbar->Undo();
    EXPECT_FALSE(CurrentSurface->SelectionActive);
    EXPECT_EQ(Picture(), drawn);
}

// With 克隆 checked every drag stamps another copy and the selection returns home.
TEST_F(SelectionTest, CloningStampsRepeatedCopies) {
    const QRect box(100, 100, 120, 80);
    DrawFigure(box);
    const QImage drawn = Picture();
    Select(QPoint(100, 100), QPoint(220, 180));
    St().CheckBox1->setChecked(true);
    Drag(QPoint(160, 140), QPoint(460, 140), 4);
    EXPECT_EQ(SelRect(), Rect(100, 100, 220, 180));
    Drag(QPoint(160, 140), QPoint(160, 440), 4);
    EndWithoutRecording();
    for (const QPoint shift : {QPoint(0, 0), QPoint(300, 0), QPoint(0, 300)}) {
        SCOPED_TRACE(shift.x() + shift.y());
        EXPECT_EQ(Picture().copy(box.translated(shift)), drawn.copy(box));
    }
    EXPECT_EQ(Picture(), Newest());
}

// Dragging the left edge past the right edge mirrors the piece; after the release the
// rectangle is ordered and SelCopy holds the mirrored pixels.
TEST_F(SelectionTest, LeftEdgePastTheRightEdgeMirrors) {
    const QRect box(100, 100, 100, 60);
    DrawFigure(box);
    const QImage piece = Picture().copy(box);
    Select(QPoint(100, 100), QPoint(200, 160));
    Drag(QPoint(100, 130), QPoint(300, 130), 5);
    EXPECT_EQ(SelRect(), Rect(200, 100, 300, 160));
    EXPECT_EQ(St().SelCopy.Image(), piece.mirrored(true, false));
    EXPECT_EQ(Picture().copy(200, 100, 100, 60), piece.mirrored(true, false));
    EndWithoutRecording();
    EXPECT_EQ(Picture(), Newest());
}

// A handle pushed exactly onto the opposite edge leaves an empty rectangle: the
// selection ends and nothing of the piece or the frame is left behind.
TEST_F(SelectionTest, ZeroWidthFromAHandleEndsTheSelectionHarmlessly) {
    Select(QPoint(100, 100), QPoint(300, 250));
    Drag(QPoint(100, 175), QPoint(300, 175), 4);
    EXPECT_FALSE(CurrentSurface->SelectionActive);
    EXPECT_EQ(Picture(), DesktopPattern());
}

// A press on the one-pixel seam between the left edge and the body grabs nothing; a
// short drag from it ends the selection and a long one makes a new selection, and
// neither leaves a frame or band behind.
TEST_F(SelectionTest, PressOnASeamLeavesNoFrameOrBand) {
    const QImage before = Picture();
    Select(QPoint(100, 100), QPoint(300, 250));
    Drag(QPoint(106, 175), QPoint(116, 180), 3);
    EXPECT_FALSE(CurrentSurface->SelectionActive);
    EXPECT_EQ(Picture(), before);

    Select(QPoint(100, 100), QPoint(300, 250));
    Drag(QPoint(106, 175), QPoint(406, 375), 3);
    EXPECT_TRUE(CurrentSurface->SelectionActive);
    EXPECT_EQ(SelRect(), Rect(106, 175, 406, 375));
    EndWithoutRecording();
    EXPECT_EQ(Picture(), before);
}

TEST_F(SelectionTest, ZoomInAndOutWorkedExamples) {
    Select(QPoint(100, 100), QPoint(200, 160));
    St().SpeedButton7->click();
    EXPECT_EQ(SelRect(), Rect(90, 94, 210, 166));
    EXPECT_EQ(St().SelCopyRect, Rect(0, 0, 120, 72));
    EndWithoutRecording();

    Select(QPoint(100, 100), QPoint(200, 160));
    St().SpeedButton8->click();
    EXPECT_EQ(SelRect(), Rect(110, 106, 190, 154));
    EndWithoutRecording();

    // 25 × 25 cannot be banded (30 pixels is too short); it is made by a handle.
    Select(QPoint(100, 100), QPoint(125, 135));
    Drag(QPoint(112, 135), QPoint(112, 125), 2);
    ASSERT_EQ(SelRect(), Rect(100, 100, 125, 125));
    St().SpeedButton7->click();
    EXPECT_EQ(SelRect(), Rect(98, 98, 127, 127));
    EndWithoutRecording();
    EXPECT_EQ(Picture(), Newest());
}

// After a zoom in SelCopy holds fewer pixels than the rectangle it stands for; zoom
// out, handle drags and mirroring read the whole of SelCopy and nothing beyond it.
TEST_F(SelectionTest, AfterZoomInTheCopyIsReadOnlyWithinItself) {
    const QRect box(100, 100, 100, 60);
    DrawFigure(box);
    Select(QPoint(100, 100), QPoint(200, 160));
    const QImage piece = St().SelCopy.Image();
    St().SpeedButton7->click();
    St().SpeedButton8->click();
    const TRect n = SelRect();
    EXPECT_EQ(n, Rect(102, 101, 198, 159));
    EXPECT_EQ(Picture().copy(n.ToQRect()),
              piece.scaled(96, 58, Qt::IgnoreAspectRatio, Qt::FastTransformation));

    St().SpeedButton7->click();
    St().SpeedButton18->click();
    EXPECT_EQ(
        Picture().copy(SelRect().ToQRect()),
        piece.scaled(SelRect().Width(), SelRect().Height(), Qt::IgnoreAspectRatio, Qt::FastTransformation)
            .mirrored(true, false));
    EndWithoutRecording();
    EXPECT_EQ(Picture(), Newest());
}

// RotateSelection(90) of a 100 × 60 selection centred at (200, 100) gives (170, 50,
// 230, 150) and a 60 × 100 SelCopy holding every pixel turned a quarter anticlockwise;
// the clockwise quarter turn brings the piece back exactly.
TEST_F(SelectionTest, QuarterTurnsAreExact) {
    Select(QPoint(150, 70), QPoint(250, 130));
    const QImage piece = St().SelCopy.Image();
    St().SpeedButton9->click();
    EXPECT_EQ(SelRect(), Rect(170, 50, 230, 150));
    ASSERT_EQ(St().SelCopy.Image().size(), QSize(60, 100));
    QTransform anticlockwise;
    anticlockwise.rotate(-90);
    EXPECT_EQ(St().SelCopy.Image(), piece.transformed(anticlockwise));
    // Moving the turned piece takes all of it along: the old place shows the desktop.
    Drag(QPoint(200, 100), QPoint(500, 400), 3);
    EXPECT_EQ(Picture().copy(150, 50, 100, 100), DesktopPattern().copy(150, 50, 100, 100));
    Drag(QPoint(500, 400), QPoint(200, 100), 3);
    St().SpeedButton11->click();
    EXPECT_EQ(SelRect(), Rect(150, 70, 250, 130));
    EXPECT_EQ(St().SelCopy.Image(), piece);
    St().SpeedButton10->click();
    QTransform half;
    half.rotate(180);
    EXPECT_EQ(St().SelCopy.Image(), piece.transformed(half));
    EndWithoutRecording();
    EXPECT_EQ(Picture(), Newest());
}

// The angle box: an empty box does nothing, "90" turns clockwise, and a text that is
// not a whole number gets one clear message and turns nothing.
TEST_F(SelectionTest, AngleBoxTurnsByWholeDegreesAndRefusesOtherText) {
    Select(QPoint(150, 70), QPoint(250, 130));
    const QImage piece = St().SelCopy.Image();
    const QImage framed = Picture();
    const int steps = MainToolbar->HistoryCount;
    for (const char* text : {"", "abc", "12.5", "4 5", "99999999999999999999", "0x10", "2147483648",
                             "999999999999", "-2147483649"}) {
        SCOPED_TRACE(text);
        dialogs.ClearRecords();
        St().ComboBox1->setEditText(QString::fromLatin1(text));
        St().SpeedButton12->click();
        EXPECT_EQ(dialogs.Messages().size(), *text ? 1u : 0u);
        EXPECT_EQ(Picture(), framed);
        EXPECT_EQ(SelRect(), Rect(150, 70, 250, 130));
        EXPECT_EQ(MainToolbar->HistoryCount, steps);
    }
    St().ComboBox1->setEditText(QStringLiteral("90"));
    St().SpeedButton12->click();
    QTransform clockwise;
    clockwise.rotate(90);
    EXPECT_EQ(St().SelCopy.Image(), piece.transformed(clockwise));
    // The ends of the 32-bit range are whole turns plus a remainder, never an overflow:
    // -2147483648 is 5965232 turns clockwise and 128° more.
    const QImage turned = St().SelCopy.Image();
    St().ComboBox1->setEditText(QStringLiteral("-2147483648"));
    St().SpeedButton12->click();
    EXPECT_TRUE(CurrentSurface->SelectionActive);
    St().ComboBox1->setEditText(QStringLiteral("2147483647"));
    St().SpeedButton12->click();
    EXPECT_TRUE(CurrentSurface->SelectionActive);
    EXPECT_NE(St().SelCopy.Image(), turned);
}

// Turning the rotation handle 45° clockwise shows 45 in the angle box and the release
// turns the pixels 45° clockwise about the centre.
TEST_F(SelectionTest, RotationHandleTurnsFortyFiveDegrees) {
    TCanvas& c = CurrentSurface->Canvas();
    c.Brush.Style = bsSolid;
    c.Brush.Color = clWhite;
    c.FillRect(Rect(200, 200, 400, 300));
    c.Brush.Color = clRed;
    c.FillRect(Rect(220, 248, 380, 252));
    MainToolbar->PushHistory();
    Select(QPoint(200, 200), QPoint(400, 300));
    const QImage framed = Picture();
    Press(QPoint(300, 160));
    MoveTo(QPoint(350, 170));
    // Only the grey outline moves during the drag.
    EXPECT_NE(Picture(), framed);
    MoveTo(QPoint(400, 150));
    EXPECT_EQ(St().ComboBox1->currentText(), QStringLiteral("45"));
    Release(QPoint(400, 150));
    EXPECT_TRUE(CurrentSurface->SelectionActive);
    for (int d : {-50, -25, 25, 50}) {
        SCOPED_TRACE(d);
        EXPECT_EQ(Picture().pixel(300 + d, 250 + d), Red());
        // The horizontal bar is gone: white turns transparent, so the desktop shows.
        EXPECT_EQ(Picture().pixel(300 + 2 * d, 250), DesktopPattern().pixel(300 + 2 * d, 250));
    }
    EndWithoutRecording();
    EXPECT_EQ(Picture(), Newest());
}

// Mirroring (10, 10, 50, 30) left to right puts the mirror image on (50, 10, 90, 30),
// selects it and refills the old place; top to bottom likewise below.
TEST_F(SelectionTest, MirrorsPlaceTheImageBesideTheSelection) {
    const QRect box(10, 10, 40, 20);
    DrawFigure(box);
    const QImage piece = Picture().copy(box);
    Select(QPoint(10, 10), QPoint(50, 30));
    St().SpeedButton18->click();
    EXPECT_EQ(SelRect(), Rect(50, 10, 90, 30));
    EXPECT_EQ(Picture().copy(50, 10, 40, 20), piece.mirrored(true, false));
    // The old place, up to the new frame's handles, shows the captured screen.
    EXPECT_EQ(Picture().copy(10, 10, 30, 20), DesktopPattern().copy(10, 10, 30, 20));
    St().SpeedButton17->click();
    EXPECT_EQ(SelRect(), Rect(50, 30, 90, 50));
    EXPECT_EQ(Picture().copy(50, 30, 40, 20), piece.mirrored(true, true));
    // A cloning drag afterwards stamps the mirror image and leaves it in place.
    St().CheckBox1->setChecked(true);
    Drag(QPoint(70, 40), QPoint(370, 40), 4);
    EXPECT_EQ(SelRect(), Rect(50, 30, 90, 50));
    EXPECT_EQ(Picture().copy(50, 30, 40, 20), piece.mirrored(true, true));
    EXPECT_EQ(Picture().copy(350, 30, 40, 20), piece.mirrored(true, true));
    EndWithoutRecording();
    EXPECT_EQ(Picture(), Newest());
}

// Clear, fill and recolour, and save through the image files' save steps.
TEST_F(SelectionTest, ClearFillRecolourAndSave) {
    const QRect box(100, 100, 120, 80);
    DrawFigure(box);
    const QImage drawn = Picture();

    Select(QPoint(100, 100), QPoint(220, 180));
    St().Panel0->SetColor(clBlue);
    St().Panel0->OnClick();
    // The top row is uniform white: every other pixel takes the colour.
    EXPECT_EQ(Picture().pixel(110, 106), ToQRgb(clBlue));
    EXPECT_EQ(Picture().pixel(150, 150), ToQRgb(clWhite));
    St().Button1->click();
    EXPECT_TRUE(St().Panel5->isVisibleTo(CurrentSurface));
    St().PaletteColours[7]->OnClick();  // Panel08, green
    EXPECT_EQ(Picture().pixel(110, 106), ToQRgb(clGreen));
    EXPECT_FALSE(St().Panel5->isVisibleTo(CurrentSurface));

    const QString file = iniDir_.filePath(QStringLiteral("piece.bmp"));
    dialogs.AnswerSaveFileName(file);
    St().SpeedButton15->click();
    FileWorker::WaitIdle();  // written off the GUI thread
    QImage saved(file);
    ASSERT_FALSE(saved.isNull()) << dialogs.Messages().join(QStringLiteral("|")).toStdString();
    ASSERT_EQ(saved.size(), box.size());
    EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32), Picture().copy(box));

    // The pixel two inside the corner is white: the whole selection is filled white.
    St().SpeedButton14->click();
    QImage white(box.size(), QImage::Format_RGB32);
    white.fill(ToQRgb(clWhite));
    EXPECT_EQ(Picture().copy(box), white);

    St().SpeedButton13->click();
    EXPECT_FALSE(CurrentSurface->SelectionActive);
    EXPECT_EQ(Picture().copy(box), DesktopPattern().copy(box));
    EXPECT_EQ(Picture(), Newest());
}

// A recolour is not undone by a later zoom out or a cloning drag, both of which read
// the selection's working copies.
TEST_F(SelectionTest, RecolourSurvivesZoomOutAndCloning) {
    const QRect box(100, 100, 120, 80);
    DrawFigure(box);
    Select(QPoint(100, 100), QPoint(220, 180));
    St().Panel0->SetColor(clBlue);
    St().Panel0->OnClick();
    St().SpeedButton8->click();
    EXPECT_EQ(Picture().pixel(104, 104), ToQRgb(clBlue));
    for (int y = 100; y < 180; ++y)
        for (int x = 100; x < 220; ++x) ASSERT_NE(Picture().pixel(x, y), Red()) << x << "," << y;
    EndWithoutRecording();

    Select(QPoint(100, 100), QPoint(220, 180));
    St().Panel0->SetColor(clGreen);
    St().Panel0->OnClick();
    St().CheckBox1->setChecked(true);
    Drag(QPoint(160, 140), QPoint(460, 140), 4);
    EXPECT_EQ(Picture().pixel(106, 106), ToQRgb(clGreen));
    EXPECT_EQ(Picture().pixel(406, 106), ToQRgb(clGreen));
}

// Choosing another tool leaves a selection at rest as it is: a drag inside its body with
// the new tool still moves the piece, and that release ends the selection; a press
// outside it with the new tool ends it and draws.
TEST_F(SelectionTest, ASelectionOutlivesAChangeOfToolUntilTheNextRelease) {
    const QRect box(100, 100, 120, 80);
    DrawFigure(box);
    Select(QPoint(100, 100), QPoint(220, 180));
    const QImage framed = Picture();
    MainToolbar->ToolButtonClick(2);  // 画直线
    EXPECT_TRUE(CurrentSurface->SelectionActive);
    EXPECT_TRUE(CurrentSurface->Panel3->isVisible());
    EXPECT_EQ(Picture(), framed) << "the frame or the piece changed with the tool";
    const int steps = MainToolbar->HistoryCount;
    Drag(QPoint(160, 140), QPoint(460, 340), 4);
    EXPECT_FALSE(CurrentSurface->SelectionActive);
    EXPECT_FALSE(CurrentSurface->Panel3->isVisible());
    // The piece's red bar now lies 300 right and 200 down; no line was drawn.
    EXPECT_EQ(Picture().pixel(410, 306), qRgb(255, 0, 0));
    EXPECT_NE(Picture().pixel(110, 106), qRgb(255, 0, 0));
    EXPECT_EQ(MainToolbar->HistoryCount, steps + 1) << "the move is one step, as with the selection tool";

    // Outside the body, the new tool's press ends the selection and draws its line.
    MainToolbar->ChooseTool(kSelectionTool);
    Select(QPoint(400, 300), QPoint(520, 380));
    MainToolbar->ToolButtonClick(2);
    const QImage before = Newest();
    Drag(QPoint(100, 600), QPoint(300, 600), 4);
    EXPECT_FALSE(CurrentSurface->SelectionActive);
    EXPECT_NE(Picture().pixel(200, 600), before.pixel(200, 600)) << "the line tool drew nothing";
    EXPECT_EQ(Picture().pixel(410, 306), qRgb(255, 0, 0)) << "the piece moved";
}

// Whatever ends the selection in the middle of a drag (undo, a tool change, switching
// off), the picture keeps no frame, band, outline or half-moved piece.
TEST_F(SelectionTest, EndingDuringADragLeavesThePictureAsItWas) {
    const QRect box(100, 100, 120, 80);
    DrawFigure(box);
    const QImage drawn = Picture();
    const std::function<void()> enders[] = {
        [] { MainToolbar->ChooseTool(3); },
        [] { CurrentSurface->AbandonFigure(); },
    };
    struct Gesture {
        QPoint press, move;
    };
    const Gesture gestures[] = {
        {{160, 140}, {300, 300}}, {{220, 140}, {260, 150}}, {{160, 60}, {260, 90}}, {{400, 400}, {500, 500}}};
    for (const auto& end : enders) {
        for (const Gesture& g : gestures) {
            SCOPED_TRACE(testing::Message() << g.press.x() << "," << g.press.y());
            MainToolbar->ChooseTool(kSelectionTool);
            Select(QPoint(100, 100), QPoint(220, 180));
            Press(g.press);
            MoveTo(g.move);
            end();
            Release(g.move);
            EXPECT_FALSE(CurrentSurface->SelectionActive);
            EXPECT_EQ(Picture(), drawn);
        }
    }
}
