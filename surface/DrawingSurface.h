#pragma once
// The drawing surface: a borderless full-screen form whose picture Image1 shows
// the captured screen (or a board page) and receives every drawing stroke. It
// exists only while the pointer is on.

#include <QFrame>
#include <QLabel>
#include <QSet>
#include <QTabWidget>
#include <QToolButton>
#include <QWidget>
#include <memory>
#include <type_traits>
#include <vector>

#include "graphics/TBitmap.h"
#include "surface/TImage.h"
#include "surface/ToolbarState.h"

class Tool;

class DrawingSurface : public QWidget {
    Q_OBJECT
public:
    // Shows `captured` when given, else reads the screen.
    explicit DrawingSurface(QWidget* owner = nullptr, const QImage& captured = QImage());
    ~DrawingSurface() override;

    // Controls.
    TImage* Image1;           // the picture being drawn on
    TImage* Image2;           // hidden clean background: the capture, or the blank board page
    QLabel* Label3;           // read-out label: white bold on navy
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
    QFrame* Panel127;  // strobe analysis

    // Surface fields.
    QString SurfaceMode = QStringLiteral("normal");  // "normal", "whiteboard" or "blackboard"
    bool RecordHistory = true;
    bool ShowHints = true;
    bool SelectionActive = false;
    // A read-out's place beside a point of the picture: the form lies in desktop units,
    // the picture in the screen's own pixels.
    QPoint Beside(int pictureX, int pictureY, int dx = 0, int dy = 0) const {
        return QPoint(ToForm(pictureX) + dx, ToForm(pictureY) + dy);
    }
    int ToForm(int pictureLength) const { return Image1->ToUnits(pictureLength); }
    int BaseWidth = 0;
    int BaseHeight = 0;
    int ViewWidth = 0;
    int ViewHeight = 0;
    double ScaleX = 1.0;
    double ScaleY = 1.0;
    std::unique_ptr<TBitmap> ScreenBitmap;  // the capture taken when the surface was made
    std::unique_ptr<TBitmap> SavedScreen;   // the normal picture kept while a board is shown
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
    // The figure of the drag in progress was abandoned (undo, tool change…): the
    // release runs no tool step and records nothing.
    bool DragAbandoned = false;
    // From a press on the picture to its release, even when the tool has already
    // finished with the press (a stamped mark clears ButtonDown at once).
    bool PressUnderWay = false;
    // The selection layer took this press (the current tool's press step did not run).
    bool PressTakenBySelection = false;

    // What a tool family remembers between events, created on first use and gone
    // with the surface. T is default-constructible or constructible from the surface.
    template <typename T>
    T& State();

    // The toolbar chose another tool: the one that was current drops its half-built
    // figure, the new one is told it was chosen.
    void ToolChanged(int previousTool);
    // Undo, redo, clear-all and switch-off: the current tool drops its half-built
    // figure, and a drag in progress ends without a release step.
    void AbandonFigure();
    // A second finger landed while one finger's stroke was under way (or the window
    // system took the touch back): the stroke goes as an undo would take a half-built
    // figure, its preview with it, and leaves the picture as it was at its press;
    // nothing is recorded and no release follows.
    void AbandonTouchStroke();
    // A pen's eraser end touched (true) or lifted (false): it erases as the small eraser
    // does, and the tool in use comes back when it lifts.
    void PenEraser(bool touching);
    // Puts the newest recorded picture back within box: a multi-click figure, which
    // records nothing until it is complete, takes itself off the picture this way.
    void RestoreRecorded(const QRect& box);
    // The option panels of the surface for the chosen tool.
    void ShowToolPanels(int code);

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
    // Two fingers on the picture: their centre (in pixels of the form) drags the view,
    // and their spread, grown or shrunk past a step since the last one, zooms in or out
    // one step. Restart: the fingers changed, nothing is compared with before.
    void TouchGesture(QPointF centre, double spread, bool restart);

    // Keys on the surface.
    void FormKeyDown(int key);

    // The picture as it is: what the history stores and restores.
    TBitmap& Picture() { return Image1->Picture(); }
    TCanvas& Canvas() { return Image1->Canvas(); }

    // The capture failed (no screen to grab): the surface shows white instead.
    bool CaptureFailed = false;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Nothing on the surface shows focus; QWidget's own would repaint the whole screen.
    void focusInEvent(QFocusEvent*) override {}
    void focusOutEvent(QFocusEvent*) override {}
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    // Runs a tool step; a conversion error shows its message once, removes the
    // tool's preview and ends the drag.
    template <typename Step>
    bool RunToolStep(const Tool* tool, Step step);
    void FormCreate(const QImage& captured);
    void PlaceParameterPanels();
    // The option panels' settings live as long as the toolbar: kept there as the surface
    // closes, and put back into a panel's controls the first time it shows them.
    void KeepPanelValues();
    void RestorePanelValues(QFrame* panel);
    QSet<QFrame*> panelsRestored_;
    void EndDrag();
    void DismissSelection();
    // The picture as a finger's stroke found it, taken before the tool's press step.
    void NoteTouchStrokeStart();
    struct TouchStrokeStart {
        bool noted = false;
        // The picture showed its newest recorded state: that state is the one to go back to.
        bool recorded = false;
        QImage picture;  // otherwise, the picture itself
    };
    TouchStrokeStart touchStart_;
    // The tool the eraser end took over from; 0 while it is not down.
    int eraserTookOver_ = 0;
    struct Gesture {
        QPointF centre;
        double spread = 0;
        QPoint viewAt;  // Image1's place when the centre was there
    };
    Gesture gesture_;

    struct StateBase {
        virtual ~StateBase() = default;
    };
    template <typename T>
    struct StateOf final : StateBase {
        template <typename... A>
        explicit StateOf(A&... a) : Value(a...) {}
        T Value;
    };
    static int NextStateSlot();
    template <typename T>
    static int StateSlot() {
        static const int slot = NextStateSlot();
        return slot;
    }
    std::vector<std::unique_ptr<StateBase>> states_;
    // The picture's whole paints when the surface was last shown, and the widgets whose
    // repaint request that Qt sends after a show is still to come.
    quint64 wholePaintsAtShow_ = 0;
    QSet<QObject*> repaintAfterShowPending_;
};

template <typename T>
T& DrawingSurface::State() {
    const int slot = StateSlot<T>();
    if (slot >= int(states_.size())) states_.resize(slot + 1);
    auto& held = states_[slot];
    if (!held) {
        if constexpr (std::is_constructible_v<T, DrawingSurface&>)
            held = std::make_unique<StateOf<T>>(*this);
        else
            held = std::make_unique<StateOf<T>>();
    }
    return static_cast<StateOf<T>&>(*held).Value;
}

// The surface of the pointer that is on; nullptr while it is off.
extern DrawingSurface* CurrentSurface;
