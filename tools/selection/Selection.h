#pragma once
// The selection: a rectangle of the picture whose pixels can be moved, cloned,
// stretched by eight handles and turned by a ninth, with the operations panel Panel3
// floating beside it. Tool 88 makes a selection; the selection layer acts on it
// whatever tool is current. The files split by what a drag does: SelectionMake.cpp
// (tool 88 and the rubber band), SelectionMove.cpp (the body), SelectionResize.cpp
// (the eight handles), SelectionTurn.cpp (the rotation handle and turning),
// SelectionFrame.cpp (frame, zones, ending, the layer) and SelectionPanel.cpp.

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QPushButton>
#include <QToolButton>
#include <array>
#include <functional>

#include "graphics/TBitmap.h"
#include "surface/DrawingSurface.h"

// A swatch that answers a click: the colour panels of Panel3 and its palette.
class ColourPanel : public QFrame {
public:
    ColourPanel(QWidget* parent, TColor colour);
    TColor Color() const { return colour_; }
    void SetColor(TColor colour);
    std::function<void()> OnClick;

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    TColor colour_;
};

struct SelectionState {
    // Builds Panel3's controls inside the surface's Panel3 and the palette Panel5.
    explicit SelectionState(DrawingSurface& s);

    TRect SelRect;        // the selection in picture pixels; inverted only during a drag
    TRect SelDragOrigin;  // SelRect at the press
    TRect SelHomeRect;    // where the selected pixels were lifted from
    TRect SelCopyRect;    // (0, 0, width, height) of the pixels the selection stands for
    int SelHandle = -1;   // -1 nothing, 0 body, 1..8 corners and edges, 9 rotation handle
    TBitmap SelCopy;      // the selected pixels
    TBitmap SelSnapshot;  // the picture without the frame at the last make or commit

    // Rotation drag.
    TPoint RotCentre;
    double RotStartAngle = 0;
    std::array<TPoint, 4> RotStartCorners{};  // top-left, top-right, bottom-right, bottom-left
    std::array<double, 4> RotCornerAngles{};  // radians
    std::array<TPoint, 4> RotCorners{};
    double RotAngle = 0;  // radians, clockwise on screen

    // What of the selection is drawn on the picture right now, so that it is always
    // taken off with exactly the numbers it was drawn with.
    bool FrameShown = false;
    TRect FrameRect;
    bool BandShown = false;
    TRect BandRect;
    bool OutlineShown = false;
    std::array<TPoint, 4> OutlineCorners{};
    // A drag step has changed the picture since the press.
    bool Dragged = false;
    bool GestureUnderWay = false;  // a press took the piece, a handle or the turn; its release finishes it

    // Panel3's controls.
    QToolButton* SpeedButton7;                      // zoom in
    QToolButton* SpeedButton8;                      // zoom out
    QToolButton* SpeedButton14;                     // fill with the background colour
    QToolButton* SpeedButton13;                     // clear
    QCheckBox* CheckBox1;                           // clone while moving
    QToolButton* SpeedButton15;                     // save as a file
    ColourPanel* Panel0;                            // recolour swatch
    QPushButton* Button1;                           // opens the palette
    QToolButton* SpeedButton9;                      // turn 90° anticlockwise
    QToolButton* SpeedButton10;                     // turn 180°
    QToolButton* SpeedButton11;                     // turn 90° clockwise
    QToolButton* SpeedButton18;                     // mirror left to right
    QToolButton* SpeedButton17;                     // mirror top to bottom
    QToolButton* SpeedButton12;                     // turn by ComboBox1
    QComboBox* ComboBox1;                           // angle in whole degrees, clockwise positive
    QFrame* Panel5;                                 // colour palette beside Panel3
    std::array<ColourPanel*, 14> PaletteColours{};  // Panel01 .. Panel14
    ColourPanel* Panel6;                            // "..." : the colour dialog
};

inline SelectionState& Sel(DrawingSurface& s) { return s.State<SelectionState>(); }

// The selection tool's code.
constexpr int kSelectionTool = 88;

// Draws the frame with its handles in pmNotXor; the same call again removes it.
void DrawSelectionFrame(DrawingSurface& s, TRect r);
// The frame on or off the picture, remembering where it stands.
void ShowFrame(DrawingSurface& s);
void HideFrame(DrawingSurface& s);
// The grey outline of a rotation drag; drawn twice it vanishes.
void DrawRotationOutline(DrawingSurface& s, const std::array<TPoint, 4>& corners);
// Puts Panel3 beside SelRect, on the screen.
void PlaceSelectionPanel(DrawingSurface& s);

// The zone of r under p: 1..8 corners and edges, 0 body, 9 rotation handle (only when
// withRotation), -1 none. Zones leave one-pixel seams between them.
int HandleZone(const TRect& r, TPoint p, bool withRotation);
// Inside the frame enlarged by the handles.
bool InEnlargedFrame(const TRect& r, TPoint p);

// Order a rectangle so that Left <= Right and Top <= Bottom.
TRect Ordered(TRect r);
// The whole of SelCopy: what every stretched copy of the selection reads.
TRect HeldRect(const SelectionState& st);

// A new selection over r (ordered, non-empty): snapshot, copy, frame, panel.
void MakeSelection(DrawingSurface& s, TRect r);
// After a drag of the body or a handle: the selection takes its new place.
void CommitSelection(DrawingSurface& s);
// The selection ends: frame, outline and rubber band leave the picture; a drag under
// way puts the picture back as it was at the press.
void AbandonSelection(DrawingSurface& s);
// The selection ends after its frame has been taken off.
void EndSelection(DrawingSurface& s);
// SelCopy refilled from the pixels now in SelRect.
void FillCopy(DrawingSurface& s);
// SelSnapshot and SelCopy taken again from the picture as it is now (without the frame),
// so that a later zoom out or move does not bring back pixels an operation replaced.
void RetakeCopies(DrawingSurface& s);
// Records the picture (without the frame) as an undo step.
void RecordSelectionStep(DrawingSurface& s);

// Drag steps, one per kind of handle.
void MoveBodyStep(DrawingSurface& s);
void ResizeStep(DrawingSurface& s);
void StartTurnDrag(DrawingSurface& s);
void TurnDragStep(DrawingSurface& s);
void FinishTurnDrag(DrawingSurface& s);

// Turning.
TPoint RotatePoint(TPoint p, double angle);
void RotateBitmap(const TBitmap& source, TBitmap& result, double angle);
void RotateSelection(DrawingSurface& s, double angle);

// Panel3's operations, as its buttons run them.
void ZoomSelectionIn(DrawingSurface& s);
void ZoomSelectionOut(DrawingSurface& s);
void TurnByAngleBox(DrawingSurface& s);
void MirrorSelection(DrawingSurface& s, bool horizontally);
void ClearSelection(DrawingSurface& s);
void FillSelection(DrawingSurface& s);
void RecolourSelection(DrawingSurface& s);
void SaveSelection(DrawingSurface& s);
void TogglePalette(DrawingSurface& s);
