#pragma once
// The toolbar, the program's main form: a small always-on-top window at the right
// edge of the screen that switches the pointer on and off and holds every drawing
// setting, the undo history and the board pages.

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QMenu>
#include <QPoint>
#include <QRegion>
#include <QTimer>
#include <QToolButton>
#include <QWidget>
#include <array>
#include <optional>
#include <vector>

#include "platform/HotKey.h"
#include "platform/Screen.h"
#include "surface/TImage.h"
#include "surface/ToolbarState.h"

class ToolbarWindow : public QWidget, public ToolbarState {
    Q_OBJECT
public:
    ToolbarWindow();
    ~ToolbarWindow() override;

    // Strip, start button and handles.
    QFrame* Shape1;              // handle of the docked strip
    QToolButton* BitBtn1;        // the strip button
    QToolButton* SpeedButton1;   // start / stop the pointer; also a drag handle
    QToolButton* SpeedButton25;  // show or hide the tool panel
    QToolButton* SpeedButton49;  // show or hide the figure panel
    QToolButton* SpeedButton18;  // drag handle, never shown

    // Tool panel Panel6 and its buttons.
    QFrame* Panel6;              // the tool buttons
    QToolButton* SpeedButton7;   // settings menu
    QToolButton* SpeedButton5;   // clear all
    QToolButton* SpeedButton16;  // box eraser
    QToolButton* SpeedButton27;  // ▼ erasers
    QToolButton* SpeedButton8;   // freehand
    QToolButton* SpeedButton9;   // line
    QToolButton* SpeedButton24;  // arrow line
    QToolButton* SpeedButton23;  // undo
    QToolButton* SpeedButton80;  // ▼ pen variants
    QToolButton* SpeedButton40;  // ▼ mirror, wave, polylines
    QToolButton* SpeedButton41;  // ▼ arrow variants
    QToolButton* SpeedButton11;  // ellipse
    QToolButton* SpeedButton19;  // filled ellipse
    QToolButton* SpeedButton59;  // fill
    QToolButton* SpeedButton79;  // redo
    QToolButton* SpeedButton30;  // ▼ circle variants
    QToolButton* SpeedButton31;  // ▼ filled circle
    QToolButton* SpeedButton60;  // ▼ picker and page fills
    QToolButton* SpeedButton10;  // rectangle
    QToolButton* SpeedButton20;  // filled rectangle
    QToolButton* SpeedButton12;  // text
    QToolButton* SpeedButton26;  // selection
    QToolButton* SpeedButton33;  // ▼ square and rounded shapes
    QToolButton* SpeedButton32;  // ▼ filled square and translucent fills
    QToolButton* SpeedButton13;  // tick mark
    QToolButton* SpeedButton14;  // cross mark
    QToolButton* SpeedButton3;   // zoom in
    QToolButton* SpeedButton4;   // zoom out
    QToolButton* SpeedButton77;  // zoom back to 100 %
    QFrame* Panel2;              // whiteboard
    QFrame* Panel3;              // blackboard
    QToolButton* SpeedButton17;  // open a picture
    QToolButton* SpeedButton15;  // save the picture
    QFrame* Panel1;              // frame of the colour swatch
    TImage* Image1;              // colour swatch
    QToolButton* Button1;        // ▲ palette
    QToolButton* BitBtn2;        // close the program
    QComboBox* ComboBox1;        // pen width
    QToolButton* UpDown1Up;      // width spinner, up
    QToolButton* UpDown1Down;    // width spinner, down
    int UpDown1Position = 4;     // width spinner position, 1..250
    int BoxWidth = 4;            // the pen width as the box says it (PenWidth is it scaled)
    bool ScaleRestartPending = false;  // a new interface scale waits for the switch-off
    int WidthBeforeTyping = 4;   // the width to go back to when the box refuses a typed one
    QToolButton* SpeedButton2;   // drawing / move state
    QToolButton* SpeedButton22;  // clip-art gallery

    // Pop-out panels.
    QFrame* Panel5;              // small eraser, background eraser
    QToolButton* SpeedButton28;  // small eraser
    QToolButton* SpeedButton74;  // background eraser
    QFrame* Panel9;              // circle variants
    QToolButton* SpeedButton36;  // circle
    QToolButton* SpeedButton72;  // circle by centre and radius
    QToolButton* SpeedButton73;  // circle by diameter
    QToolButton* SpeedButton84;  // arc
    QToolButton* SpeedButton87;  // sector
    QFrame* Panel8;              // filled round circle
    QToolButton* SpeedButton35;  // filled circle
    QFrame* Panel15;             // square, rounded rectangle, rounded square
    QToolButton* SpeedButton21;  // rounded rectangle
    QToolButton* SpeedButton37;  // square
    QToolButton* SpeedButton34;  // rounded square
    QFrame* Panel16;             // filled square, translucent fills
    QToolButton* SpeedButton38;  // filled square
    QToolButton* SpeedButton62;  // translucent red
    QToolButton* SpeedButton63;  // translucent yellow
    QToolButton* SpeedButton64;  // translucent blue
    QFrame* Panel17;             // mirror, wave, right-angle polylines
    QToolButton* SpeedButton39;  // mirror or wall
    QToolButton* SpeedButton67;  // wave line
    QToolButton* SpeedButton75;  // right-angle polyline
    QToolButton* SpeedButton85;  // right-angle line, one segment
    QFrame* Panel18;             // double arrow, ruler arrow
    QToolButton* SpeedButton42;  // double arrow
    QToolButton* SpeedButton43;  // middle-arrow line
    QFrame* Panel27;             // pen variants
    QToolButton* SpeedButton81;  // colour-changing line
    QToolButton* SpeedButton82;  // highlighter 1
    QToolButton* SpeedButton83;  // highlighter 2
    QToolButton* SpeedButton86;  // freehand (dashed when a dash style is chosen)
    QFrame* Panel7;              // colour pick, full-page fill, bounded fill
    QToolButton* SpeedButton61;  // colour picker
    QToolButton* SpeedButton76;  // full-page fill
    QToolButton* SpeedButton78;  // fill up to a border of the pen colour
    QFrame* Panel19;             // geometry and physics figures
    QToolButton* SpeedButton29;  // tilted square
    QToolButton* SpeedButton45;  // right triangle
    QToolButton* SpeedButton44;  // isosceles triangle
    QToolButton* SpeedButton46;  // trapezoid
    QToolButton* SpeedButton47;  // coordinate system
    QToolButton* SpeedButton48;  // coordinate system with grid
    QToolButton* SpeedButton50;  // tilted rectangle
    QToolButton* SpeedButton51;  // tilted right triangle
    QToolButton* SpeedButton53;  // parallelogram
    QToolButton* SpeedButton54;  // cylinder
    QToolButton* SpeedButton52;  // cuboid
    QToolButton* SpeedButton55;  // rhombus
    QToolButton* SpeedButton56;  // cone
    QToolButton* SpeedButton57;  // perpendicular
    QToolButton* SpeedButton58;  // length measurement
    QToolButton* SpeedButton65;  // parabola
    QToolButton* SpeedButton66;  // sine curve
    QToolButton* SpeedButton68;  // spring
    QToolButton* SpeedButton69;  // protractor
    QToolButton* SpeedButton70;  // polygon
    QToolButton* SpeedButton71;  // smooth curve
    QToolButton* SpeedButton88;  // strobe analysis
    QFrame* Panel4;              // colour palette
    std::array<QFrame*, 27> PaletteCells{};  // Panel01..Panel14 and Panel20..Panel26 by number

    // Settings menu.
    QMenu* PopupMenu1;
    QAction* N7;   // auto-hide
    QAction* N2;   // line style heading (hidden)
    QAction* N3;   // solid
    QAction* N4;   // dash
    QAction* N5;   // dash-dot
    QAction* N8;   // dash-dot-dot
    QMenu* N11;    // pen mix modes
    QAction* N15;  // copy
    QAction* N16;  // not-xor
    QAction* N12;  // not
    QAction* N13;  // merge
    QAction* N14;  // xor
    QAction* N10;  // angle snapping
    QAction* N17;  // show read-outs
    QMenu* N18;    // fill styles
    QAction* N19;  // solid
    QAction* N20;  // horizontal
    QAction* N21;  // vertical
    QAction* N22;  // forward diagonal
    QAction* N23;  // backward diagonal
    QAction* N24;  // cross
    QAction* N25;  // diagonal cross
    QMenu* ScaleMenu;                     // 界面大小: the interface scale
    std::vector<QAction*> ScaleActions;   // 跟随系统, then InterfaceScale::kChoices
    QAction* N26;  // about
    QAction* N9;   // key help
    QAction* N1;   // exit
    QAction* N27;  // restore the last switch-off
    QAction* N28;  // start at login (the desktop's autostart entry)

    QTimer* Timer1;  // slides the toolbar to the edge
    QTimer* Timer2;  // auto-hide
    QTimer* Timer3;  // docks once after idle

    // Drag state of the handles, in screen coordinates.
    bool ToolbarDragging = false;
    QPoint GrabStart;
    QPoint GrabLast;
    int HotKeyId = 0;
    // The switch key from option.ini's hotkey= (Alt+F8 unless set), read at start; why a
    // written key was refused, for the message at the first show.
    KeyCombination SwitchKey{MOD_ALT, VK_F8};
    QString SwitchKeyRefusal;
    // The teacher is told once per run that the key could not be had, not at every switch-off.
    bool SwitchKeyWarned = false;
    int AlphaBlendValue = 80;

    // Geometry as the form speaks of it.
    int Left() const { return x(); }
    int Top() const { return y(); }
    void SetLeft(int v) { move(v, y()); }
    void SetTop(int v) { move(x(), v); }
    // The right edge of the toolbar's screen, in desktop coordinates: where it docks.
    int ScreenRight() const { return Screen::Area().x() + Screen::Area().width(); }
    // A drag ended at screenPos: with the pointer off, the screen there becomes the
    // toolbar's (and the next surface's).
    void FollowPointerScreen(const QPoint& screenPos);
    QString StartCaption() const;

    void FormCreate();
    void FormShow();
    // Grabs SwitchKey for the pointer; the first refusal of the run is explained.
    void RegisterSwitchKey();
    // The settings menu's autostart item: shows whether the entry is there; N28Click
    // writes or removes it as the item now says.
    void ShowAutostartState();
    void N28Click();
    void jiaobianstart();
    void jiaobianend();

    void BitBtn1MouseDown(Qt::MouseButton button, const QPoint& screenPos);
    void SpeedButton1MouseMove(const QPoint& screenPos);
    void SpeedButton1MouseUp(const QPoint& screenPos);
    void SpeedButton2Click();
    // The state button's caption, hint and the surface's cursor follow DrawMode.
    void ShowDrawMode();
    void SpeedButton5Click();
    void SpeedButton23Click();
    void SpeedButton79Click();
    void N1Click();
    void N27Click();
    void BitBtn2Click();
    void BitBtn1MouseUp(const QPoint& screenPos);
    void Timer1Timer();
    void Timer3Timer();

    // Tool palette (Palette.cpp).
    struct ToolRow;  // one row of the tool-code table
    static const std::vector<ToolRow>& ToolTable();
    void ToolButtonClick(int code);
    QToolButton* ToolButtonFor(int code) const;
    void SyncToolPanels();
    void DropDownClick(QToolButton* dropDown);
    void SpeedButton25Click();
    void SpeedButton49Click();

    // Colour, width and the settings menu (Settings.cpp).
    void ApplyColor(TColor color);
    void Image1Click();
    void Image1DblClick();
    void Button1Click();
    void Panel01Click(QFrame* cell);
    static TColor PaletteCellColor(const QFrame* cell);
    void ComboBox1Change();
    void UpDown1Click(bool up);
    void WidthBoxFocused();       // the width box got the keyboard: typing into it starts
    void SetPenWidth(int width);  // PenWidth, the swatch's and the surface's pen
    // A 界面大小 item: stored, and applied by starting again once the pointer is off.
    void ScaleChosen(std::optional<int> percent);
    // Ends this run to start again at the stored interface scale (the pointer is off).
    void RestartForScale();
    void ShowScaleChoice(std::optional<int> percent);
    void SpeedButton7Click();
    void N7Click();
    void N9Click();
    void N17Click();
    void N26Click();

    // Picture files (FileCommands.cpp).
    void SpeedButton15Click();  // save
    void SpeedButton17Click();  // open
    // Full-page fill (FillCommands.cpp).
    void SpeedButton76Click();

    // Zoom entry points; they act on the surface while one exists.
    void SpeedButton3Click();
    void SpeedButton4Click();
    void SpeedButton77Click();

    // Keys and wheel (Shortcuts.cpp).
    void FormKeyPress(const QString& text);
    void FormKeyDown(int key);
    void FormMouseWheel(int delta);
    void WMExitSizeMove();
    // A colour chosen by key: the swatch and the pen, not the surface's recolour colour.
    void KeyColor(TColor color, int cycle);
    // Digits, colour letters and the tool letters, from the toolbar or the surface.
    void CharacterKey(const QString& text, bool onSurface);


    void SetAlphaBlendValue(int value);
    // The window takes the size of its visible controls, and their outline.
    void AutoSize();
    // Moves the window, as little as it must, to lie wholly on the screen.
    void KeepOnScreen();
    // Shows a pop-out panel at `at` (toolbar coordinates), moved as little as it must to
    // lie on the screen: leftwards, else above its owner (whose top is ownerTop), else
    // over the toolbar. The toolbar itself does not move, so the button just clicked stays
    // under the pointer and a second click closes the panel again (unless the panel is
    // taller than the room the toolbar leaves below itself). Call after showing the panel.
    void PlacePopOut(QFrame* panel, QPoint at, int ownerTop);
    // Alt+F8 and `pemblo --toggle`: the start button's click, and the toolbar to the front.
    void TogglePointer();
    // Pemblo started again while it runs: the teacher is looking for the toolbar, so a
    // docked one comes out as a click on its strip brings it, and it comes to the front.
    void BringToFront();

    // ToolbarState.
    QString WidthText() const override;
    void SetUndoEnabled(bool on) override;
    bool UndoEnabled() const override;
    void SetRedoEnabled(bool on) override;
    bool RedoEnabled() const override;
    void SetZoom100Enabled(bool on) override;
    bool AngleSnapChecked() const override;
    void StartButtonClick() override;
    void SurfaceKeyPress(const QString& text) override;
    void PaintSwatch(TColor color) override;
    void ChooseTool(int code) override { ToolButtonClick(code); }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildPalette();
    void BuildSettings();
    void Dock();
    void FinishStartButtonRelease();
    // An exit with the pointer on: the drawing is saved and left for the next start.
    void KeepDrawingForNextStart();
    // Cuts the window's outline to its controls and, beside another screen, to its own
    // screen: docked, the part past the edge would otherwise show on the neighbour.
    void UpdateOutline();
    QRegion controls_;
    // True while a modal dialog or message box runs, which is then brought to the front:
    // the pointer does not switch and the program does not close under it.
    bool RefuseWhileDialogShows();
    bool closing_ = false;
    QPoint dragOrigin_;  // the window's place when a handle was pressed
};

extern ToolbarWindow* MainToolbar;

// Where a window dragged to `window` settles: an edge within 20 pixels of the screen's
// edge lies on it.
QPoint SnapToScreenEdges(const QRect& window, const QRect& screen);
