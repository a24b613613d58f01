#pragma once
// The drawing surface: a borderless full-screen form whose picture Image1 shows
// the captured screen (or a board page) and receives every drawing stroke. It
// exists only while the pointer is on.

#include <QFrame>
#include <QLabel>
#include <QTabWidget>
#include <QToolButton>
#include <QWidget>
#include <memory>

#include "graphics/TBitmap.h"
#include "surface/TImage.h"
#include "surface/ToolbarState.h"

class Tool;

class TForm11 : public QWidget {
    Q_OBJECT
public:
    explicit TForm11(QWidget* owner = nullptr);
    ~TForm11() override;

    // Controls.
    TImage* Image1;           // the picture being drawn on
    TImage* Image2;           // hidden clean background: the capture, or the blank board page
    QLabel* Label3;           // read-out label: white bold on navy
    QLabel* Label1;           // text tool's preview
    QFrame* Paneltext;        // text tool's entry box
    QToolButton* SpeedButton1;  // text tool's confirm button "√"
    QFrame* Panel3;           // selection operations panel
    QFrame* Panel4;           // small eraser's marker
    QTabWidget* PageControl1;  // clip-art gallery
    QFrame* Panel1;           // gallery size panel
    QFrame* Panel2;           // board page bar
    QToolButton* SpeedButton5;  // previous page
    QLabel* Label5;           // page number
    QToolButton* SpeedButton6;  // next page
    QToolButton* SpeedButton4;  // close the board
    // Option panels of single tools, shown while their tool is current.
    QFrame* Panel104;
    QFrame* Panel106;  // codes 105 and 106
    QFrame* Panel107;
    QFrame* Panel108;
    QFrame* Panel109;
    QFrame* Panel114;
    QFrame* Panel115;
    QFrame* Panel123;
    QFrame* Panel124;
    QFrame* Panel125;

    // Surface fields.
    QString SurfaceMode = QStringLiteral("normal");  // "normal", "whiteboard" or "blackboard"
    bool RecordHistory = true;
    bool ShowHints = true;
    bool SelectionActive = false;
    int BaseWidth = 0;
    int BaseHeight = 0;
    int ViewWidth = 0;
    int ViewHeight = 0;
    double ScaleX = 1.0;
    double ScaleY = 1.0;
    std::unique_ptr<TBitmap> ScreenBitmap;  // the capture taken when the surface was made
    std::unique_ptr<TBitmap> SavedScreen;   // the normal picture kept while a board is shown
    std::unique_ptr<TBitmap> SelCopy;       // selection working copies
    std::unique_ptr<TBitmap> SelSnapshot;
    TColor SurfacePenColor = clBlack;

    // Frame points, in picture pixels.
    TPoint CurPoint;
    TPoint PressPoint;
    TPoint PrevPoint;
    bool ButtonDown = false;
    TPoint MoveOrigin;
    TPoint MovePoint;
    bool FirstMove = false;

    // A tool step failed (a box held no whole number): the rest of the drag does
    // nothing and the release records what stayed on the picture.
    bool StrokeAborted = false;
    // The pen and brush the current rubber-band preview was drawn with.
    TPen PreviewPen;
    TBrush PreviewBrush;

    // Multi-click figures, reset with every new surface.
    bool PolylineActive = false;   // right-angle polyline
    bool ParabolaBending = false;  // parabola: chord fixed, vertex being dragged
    int CurveStage = 0;            // smooth curve
    bool PolygonActive = false;    // polygon
    int ArcStep = 0;               // arc: 0 centre, 1 radius, 2 arc
    int ProtractorStage = 0;       // protractor

    // Freehand pens and lines.
    // Hand-made dashes of freehand strokes. The phase (DashDone, GapDone, InGap) is
    // never reset, so the next dashed stroke carries on where the last one stopped.
    TPoint DashAnchor;  // where the current dash or gap began
    int DashLength = 0;
    int GapLength = 0;
    int DashDone = 0;
    int GapDone = 0;
    bool InGap = false;
    // The colour-changing line's channels and their steps.
    int WalkR = 0, WalkG = 0, WalkB = 0;
    int WalkDR = 0, WalkDG = 0, WalkDB = 0;
    // Right-angle polyline: the last committed vertex, and the preview segment on the
    // picture (its end, its pen, and the pixels it left, to tell whether the picture
    // changed under it before it is taken away).
    TPoint PolylineAnchor;
    bool PolylinePreviewShown = false;
    TPoint PolylinePreviewEnd;
    TPen PolylinePreviewPen;
    QRect PolylinePreviewBox;
    QImage PolylinePreviewPixels;

    // Rectangles, circles, marks and text, erasers and fills.
    TPoint CircleCentre;             // circle about a point: its press point
    int CircleRadius = 0;            // circle or arc: current radius
    TPoint ArcCentre;                // arc: centre
    TPoint ArcStart;                 // arc: start point on the rim
    bool SkipFirstArcErase = false;  // arc: no arc preview on the picture yet
    TImage* Image3 = nullptr;        // tick mark artwork (hidden)
    TImage* Image4 = nullptr;        // cross mark artwork (hidden)
    class QLineEdit* Edit1 = nullptr;      // text tool: the text being typed
    QToolButton* SpeedButton1a = nullptr;  // text tool: font dialog
    QToolButton* SpeedButton1b = nullptr;  // text tool: close without drawing "×"
    QLabel* Label24 = nullptr;             // text tool: drag handle "||"
    TFont TextFont;                        // text tool: the font of Edit1 and of the drawn text
    bool TextPanelDragging = false;
    QPoint TextPanelGrab;                  // grab point within Label24
    TColor FillColour = clBlack;           // same-colour fill: colour painted
    TColor TargetColour = clBlack;         // same-colour fill: colour replaced
    int FillVisitCount = 0;                // same-colour fill: visits so far
    // Builds the text panel's controls and the mark artwork (MarksText.cpp).
    void BuildMarksAndText();

    // Picture files.
    // What the surface shows at screen size: the picture through the current zoom and
    // pan, without the option panels, gallery and page bar that float above it.
    QImage ViewImage();
    // The toolbar's save and open commands (ImageFiles.cpp).
    void SavePictureFile();
    void OpenPictureFile();
    // Lays a decoded picture onto the drawing in screen pixels at 100 %: fitted to the
    // screen, centred, drawn straight into the picture.
    void PlacePicture(const QImage& picture);

    // Pointer events of Image1, in Image1's own coordinates.
    void Image1MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int X, int Y);
    void Image1MouseMove(Qt::KeyboardModifiers shift, int X, int Y);
    void Image1MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int X, int Y);

    // Picture pixel under a point of Image1, through the current zoom.
    void MapPointer(int X, int Y);
    // Shows the option panel of CurrentTool and hides the others.
    void SyncParameterPanels(int code);

    void FormShow();

    // View zoom and pan (ViewZoom.cpp). ZoomIn is false when the view is already as
    // large as a window can be.
    bool ZoomIn();
    void ZoomOut();
    void Zoom100();
    void Pan(int dx, int dy);
    void SetViewSize(int w, int h);

    // Keys on the surface.
    void FormKeyDown(int key);

    // The picture as it is: what the history stores and restores.
    TBitmap& Picture() { return Image1->Picture(); }
    TCanvas& Canvas() { return Image1->Canvas(); }

    // The capture failed (no screen to grab): the surface shows white instead.
    bool CaptureFailed = false;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    // Runs a tool step; a conversion error shows its message once, removes the
    // tool's preview and ends the drag.
    template <typename Step>
    bool RunToolStep(const Tool* tool, Step step);
    void FormCreate();
    void PlaceParameterPanels();
};

// The surface of the pointer that is on; nullptr while it is off.
extern TForm11* Form11;
