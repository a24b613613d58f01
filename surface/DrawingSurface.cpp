#include "surface/DrawingSurface.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QPalette>
#include <QWheelEvent>
#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/Dialogs.h"
#include "platform/NativePointer.h"
#include "platform/PortalScreenshot.h"
#include "platform/Screen.h"
#include "surface/FormImage.h"
#include "surface/Keys.h"
#include "surface/Share.h"
#include "surface/WidthBox.h"
#include "tools/Tool.h"

DrawingSurface* CurrentSurface = nullptr;

namespace {

// Typing meant for an option panel stays there: a click on the panel, or on one of its
// greyed-out boxes, takes the keys to the panel, and a key its check boxes and buttons
// leave unused goes no further. Without this, digits typed into a greyed-out box would
// reach the surface and change the pen width. Esc still switches the pointer off.
class TypingStaysInPanel : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape || key->text().isEmpty()) return false;
        key->accept();
        return true;
    }
};

QFrame* NewPanel(QWidget* parent, int w, int h, const char* name) {
    auto* panel = new QFrame(parent);
    panel->setObjectName(QString::fromLatin1(name));
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setAutoFillBackground(true);
    panel->setFocusPolicy(Qt::ClickFocus);
    panel->installEventFilter(new TypingStaysInPanel(panel));
    panel->resize(w, h);
    panel->hide();
    return panel;
}

// Which option panel belongs to which tool codes.
struct ParameterPanel {
    QFrame* DrawingSurface::*panel;
    int code;
    int alsoCode;
};
constexpr ParameterPanel kParameterPanels[] = {
    {&DrawingSurface::Panel123, 123, 123}, {&DrawingSurface::Panel124, 124, 124}, {&DrawingSurface::Panel125, 125, 125},
    {&DrawingSurface::Panel108, 108, 108}, {&DrawingSurface::Panel109, 109, 109}, {&DrawingSurface::Panel107, 107, 107},
    {&DrawingSurface::Panel106, 105, 106}, {&DrawingSurface::Panel104, 104, 104}, {&DrawingSurface::Panel115, 115, 115},
    {&DrawingSurface::Panel114, 114, 114}, {&DrawingSurface::Panel127, 127, 127},
};

}  // namespace

DrawingSurface::DrawingSurface(QWidget* owner, const QImage& captured)
    : QWidget(owner, Qt::Window | Qt::FramelessWindowHint) {
    setWindowTitle(QStringLiteral("Pemblo教学画板"));
    // The form paints its own background, so a zoomed-out picture leaves no stale
    // pixels around it.
    setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);
    // The same colours whether or not the surface is the active window: otherwise Qt
    // repaints the whole frozen screen at every activation change, at switch-on and at
    // every click on the toolbar.
    // (Built afresh: a copy of the application's palette keeps its NoRole entries, which
    // differ between the groups and cannot be set.)
    const QPalette active = palette();
    auto brush = [&](QPalette::ColorRole role) { return active.brush(QPalette::Active, role); };
    QPalette colours(brush(QPalette::WindowText), brush(QPalette::Button), brush(QPalette::Light),
                     brush(QPalette::Dark), brush(QPalette::Mid), brush(QPalette::Text),
                     brush(QPalette::BrightText), brush(QPalette::Base), brush(QPalette::Window));
    // Disabled controls keep their own greyed colours, so a control that takes no input
    // looks it.
    for (int role = 0; role < QPalette::NColorRoles; ++role)
        if (role != QPalette::NoRole) {
            const auto r = QPalette::ColorRole(role);
            colours.setBrush(QPalette::Active, r, brush(r));
            colours.setBrush(QPalette::Inactive, r, brush(r));
            colours.setBrush(QPalette::Disabled, r, active.brush(QPalette::Disabled, r));
        }
    setPalette(colours);

    Image1 = new TImage(this);
    Image1->installEventFilter(this);
    installEventFilter(this);
    Image2 = new TImage(this);
    Image2->hide();
    Label3 = new QLabel(this);
    Label3->setStyleSheet(QStringLiteral("QLabel { background: #000080; color: white; }"));
    QFont readout(QStringLiteral("Arial Black"));
    readout.setPixelSize(16);
    readout.setBold(true);
    Label3->setFont(readout);
    Label3->hide();
    Paneltext = NewPanel(this, 300, 40, "Paneltext");
    SpeedButton1 = new QToolButton(Paneltext);
    SpeedButton1->setText(QStringLiteral("√"));
    SpeedButton1->hide();
    Panel3 = NewPanel(this, 200, 60, "Panel3");
    Panel4 = NewPanel(this, 20, 20, "Panel4");
    PageControl1 = new QTabWidget(this);
    PageControl1->hide();
    Panel1 = NewPanel(this, 200, 30, "Panel1");

    // The board page bar; the boards connect its buttons when a board is first opened.
    Panel2 = NewPanel(this, 290, 48, "Panel2");
    SpeedButton5 = new QToolButton(Panel2);
    SpeedButton5->setToolTip(QStringLiteral("上一个"));
    SpeedButton5->setText(QStringLiteral("◀"));
    SpeedButton5->setGeometry(4, 4, 48, 40);
    Label5 = new QLabel(QStringLiteral("1"), Panel2);
    Label5->setGeometry(56, 4, 130, 40);
    Label5->setAlignment(Qt::AlignCenter);
    QFont pageFont(QStringLiteral("Modern No. 20"));
    pageFont.setPixelSize(33);
    pageFont.setBold(true);
    Label5->setFont(pageFont);
    Label5->setStyleSheet(QStringLiteral("QLabel { color: purple; }"));
    SpeedButton6 = new QToolButton(Panel2);
    SpeedButton6->setToolTip(QStringLiteral("下一个"));
    SpeedButton6->setText(QStringLiteral("▶"));
    SpeedButton6->setGeometry(190, 4, 48, 40);
    SpeedButton4 = new QToolButton(Panel2);
    SpeedButton4->setToolTip(QStringLiteral("关闭白板或黑板"));
    SpeedButton4->setText(QStringLiteral("×"));
    SpeedButton4->setGeometry(242, 4, 44, 40);

    Panel104 = NewPanel(this, 300, 40, "Panel104");
    Panel106 = NewPanel(this, 300, 40, "Panel106");
    Panel107 = NewPanel(this, 300, 40, "Panel107");
    Panel108 = NewPanel(this, 300, 40, "Panel108");
    Panel109 = NewPanel(this, 300, 40, "Panel109");
    Panel114 = NewPanel(this, 300, 40, "Panel114");
    Panel115 = NewPanel(this, 300, 40, "Panel115");
    Panel123 = NewPanel(this, 300, 40, "Panel123");
    Panel124 = NewPanel(this, 300, 40, "Panel124");
    Panel125 = NewPanel(this, 300, 40, "Panel125");
    Panel127 = NewPanel(this, 300, 40, "Panel127");

    Image1->OnMouseDown = [this](Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y) {
        Image1MouseDown(b, m, x, y);
    };
    Image1->OnMouseMove = [this](Qt::MouseButton, Qt::KeyboardModifiers m, int x, int y) {
        Image1MouseMove(m, x, y);
    };
    Image1->OnMouseUp = [this](Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y) {
        Image1MouseUp(b, m, x, y);
    };
    Image1->AcceptPenAndTouch();
    Image1->OnGestureBegin = [this] { AbandonTouchStroke(); };
    Image1->OnGesture = [this](QPointF centre, double spread, bool restart) {
        TouchGesture(centre, spread, restart);
    };
    Image1->OnEraser = [this](bool touching) { PenEraser(touching); };

    FormCreate(captured);
}

DrawingSurface::~DrawingSurface() {
    if (CurrentSurface == this) CurrentSurface = nullptr;
}

void DrawingSurface::FormCreate(const QImage& captured) {
    // The window covers the screen in desktop units; the picture holds its pixels.
    setGeometry(Screen::Area());
    const int sw = Screen::Size().width();
    const int sh = Screen::Size().height();
    Image1->PixelRatio = Image2->PixelRatio = Screen::PixelRatio();
    if (Screen::PixelRatio() != 1.0) NativePointer::Watch();

    int width = Toolbar().PenWidth;
    try {
        width = WidthFromText(Toolbar().WidthText());
    } catch (const EConvertError&) {
        // The box holds no width it takes: keep the pen width in use.
    }
    // The text font: the pen colour and a size that follows the pen width at the
    // moment the surface is made; afterwards only the text tool's font dialog changes it.
    TFont font;
    font.Color = Toolbar().PenColor;
    font.SetSize(2 * width + 8);
    Canvas().Font = font;
    Canvas().Brush.Style = bsClear;

    Panel3->hide();
    PlaceParameterPanels();

    // One buffer for the capture, shared by the clean background and the history's
    // first slot, none of which is drawn on; only the picture gets a copy of its own.
    ScreenBitmap = std::make_unique<TBitmap>();
    Image1->SetBounds(0, 0, sw, sh);
    const QImage capture = captured.isNull() ? Screen::Capture() : captured;
    if (capture.isNull()) {
        CaptureFailed = true;
        ScreenBitmap->SetSize(sw, sh);
    } else {
        ScreenBitmap->Share(capture);
        ScreenBitmap->SetSize(sw, sh);
    }
    // The picture shares the capture until the screen shows it, then takes its own copy,
    // before a first stroke needs it: the frozen screen appears a copy sooner.
    Picture().Share(ScreenBitmap->Image());
    Image1->AfterNextPaint = [this] { Picture().Image().bits(); };
    Image1->SetBounds(0, 0, Picture().Width(), Picture().Height());
    Image2->Picture().Share(ScreenBitmap->Image());
    Image2->SetBounds(0, 0, Picture().Width(), Picture().Height());

    Canvas().Pen.Width = width;
    Canvas().Pen.Color = Toolbar().PenColor;
    Image1->setCursor(Toolbar().DrawMode ? Qt::ArrowCursor : Qt::SizeAllCursor);

    BaseWidth = ViewWidth = Image1->Width();
    BaseHeight = ViewHeight = Image1->Height();
    ScaleX = ScaleY = 1.0;
    PressPoint = Point(0, 0);

    // Filled when a board is opened: a surface that never shows a board keeps no copy.
    SavedScreen = std::make_unique<TBitmap>();
    SurfacePenColor = Canvas().Pen.Color;
}

void DrawingSurface::PlaceParameterPanels() {
    const int sw = Screen::Width();
    const int sh = Screen::Height();
    for (const auto& entry : kParameterPanels) {
        QFrame* panel = this->*entry.panel;
        panel->move((sw - panel->width()) / 2, sh - Panel2->height() - 100);
    }
}

void DrawingSurface::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous()) {
        wholePaintsAtShow_ = Image1->WholePaints();
        repaintAfterShowPending_ = {this, Image1};
        FormShow();
    }
}

bool DrawingSurface::eventFilter(QObject* watched, QEvent* event) {
    // Qt follows the show of a window and of each widget in it with a request to
    // repaint all of it, even when the first expose has already painted it all: at 4K
    // a second screen-sized paint at every switch-on. Dropped only when the whole
    // picture has been painted since the show.
    if (event->type() == QEvent::UpdateLater && repaintAfterShowPending_.remove(watched) &&
        Image1->WholePaints() > wholePaintsAtShow_)
        return true;
    return QWidget::eventFilter(watched, event);
}

void DrawingSurface::FormShow() {
    const int sw = Screen::Width();
    PageControl1->move(sw - PageControl1->width() - 10, PageControl1->y());
    Panel1->move(PageControl1->x(), PageControl1->y() + PageControl1->height() + 1);
    Panel2->move((width() - Panel2->width()) / 2, height() - Panel2->height());

    // Slot 0 holds the picture itself, never a grab of the window: a grab would carry
    // the zoom and any floating panel back into the picture at the next undo.
    Toolbar().HistoryCount = 0;
    if (Picture().Image() == ScreenBitmap->Image())
        Toolbar().History.ShareFirst(*ScreenBitmap, Picture());
    else
        Toolbar().History.Record(0, Picture());
    SurfacePenColor = clBlack;

    if (CaptureFailed) {
        ShowMessage(PortalScreenshot::WaylandSession()
                        ? QStringLiteral("无法通过桌面门户截取屏幕画面，将显示空白画面。"
                                         "请安装 xdg-desktop-portal 及本桌面的门户后端"
                                         "（GNOME、KDE 或 wlroots），或改用 X11 会话登录。")
                        : QStringLiteral("无法截取屏幕画面，将显示空白画面。请在 X11 桌面上运行本程序。"));
        CaptureFailed = false;
    }
}

void DrawingSurface::closeEvent(QCloseEvent* event) {
    KeepPanelValues();
    Toolbar().History.Reset();
    ScreenBitmap.reset();
    event->accept();
    deleteLater();
}

void DrawingSurface::keyPressEvent(QKeyEvent* event) {
    if (IsCopyKey(event)) {
        CopyToClipboard(*this);
        return;
    }
    if (const int key = VirtualKey(event)) {
        FormKeyDown(key);
        return;
    }
    if (!event->text().isEmpty()) Toolbar().SurfaceKeyPress(event->text());
}

void DrawingSurface::FormKeyDown(int key) {
    switch (key) {
        case VK_RIGHT: Pan(10, 0); break;
        case VK_LEFT: Pan(-10, 0); break;
        case VK_UP: Pan(0, -10); break;
        case VK_DOWN: Pan(0, 10); break;
        case VK_OEM_PLUS:
        case VK_ADD: ZoomIn(); break;
        case VK_OEM_MINUS:
        case VK_SUBTRACT: ZoomOut(); break;
        case VK_ESCAPE:
            if (Toolbar().PointerOn) Toolbar().StartButtonClick();
            return;
        default: return;
    }
    if (key >= VK_LEFT && key <= VK_DOWN && (Image1->Left() != 0 || Image1->Top() != 0))
        Toolbar().SetZoom100Enabled(true);
}

void DrawingSurface::wheelEvent(QWheelEvent* event) {
    const int delta = event->angleDelta().y();
    if (delta > 0)
        ZoomIn();
    else if (delta < 0)
        ZoomOut();
}

void DrawingSurface::MapPointer(int X, int Y) {
    ScaleX = double(BaseWidth) / ViewWidth;
    ScaleY = double(BaseHeight) / ViewHeight;
    CurPoint = Point(Round(X * ScaleX), Round(Y * ScaleY));
}

int DrawingSurface::NextStateSlot() {
    static int next = 0;
    return next++;
}

void DrawingSurface::ToolChanged(int previousTool) {
    const bool midDrag = (ButtonDown || PressUnderWay) && Toolbar().DrawMode;
    if (const Tool* previous = ToolFor(previousTool)) previous->Abandon(*this);
    // A selection at rest stays: its frame works with every tool, and the next release
    // with another tool ends it. One in the middle of a drag is cut short.
    if (ButtonDown || PressUnderWay) DismissSelection();
    EndDrag();
    // A tool changed by key in the middle of a pen stroke: what the stroke drew is ink,
    // not a preview, and becomes a step as its release would have made it; otherwise the
    // next undo would take it away unseen along with the step after it.
    if (midDrag && RecordHistory) {
        if (!Toolbar().History.Empty(Toolbar().HistoryCount) && Toolbar().History.Drawn()) {
            Toolbar().SetUndoEnabled(true);
            Toolbar().PushHistory();
        }
    }
    if (const Tool* chosen = ToolFor(Toolbar().CurrentTool)) chosen->Chosen(*this);
}

void DrawingSurface::AbandonFigure() {
    if (const Tool* tool = ToolFor(Toolbar().CurrentTool)) tool->Abandon(*this);
    DismissSelection();
    EndDrag();
}

// Whatever tool is current, a selection does not outlive a change of the picture.
void DrawingSurface::DismissSelection() {
    if (!SelectionActive) return;
    if (const SelectionLayer* selection = TheSelectionLayer()) selection->Dismiss(*this);
    SelectionActive = false;
    Panel3->hide();
}

// A drag cut short by abandoning its figure: the remaining moves draw nothing, and the
// release neither runs a tool step nor records the unchanged picture.
void DrawingSurface::EndDrag() {
    if (!ButtonDown && !PressUnderWay) return;
    ButtonDown = false;
    DragAbandoned = true;
    PrevPoint = PressPoint;
}

void DrawingSurface::ShowToolPanels(int code) {
    SyncParameterPanels(code);
    if (code == 114) RestorePanelValues(Panel114);
    Panel114->setVisible(code == 114);
}

void DrawingSurface::SyncParameterPanels(int code) {
    for (const auto& entry : kParameterPanels) {
        // Panel114 follows tool selection only, not presses on the picture.
        if (entry.code == 114) continue;
        QFrame* panel = this->*entry.panel;
        const bool shown = code == entry.code || code == entry.alsoCode;
        if (shown) RestorePanelValues(panel);
        panel->setVisible(shown);
    }
}

namespace {

// A panel's settings: its check boxes and radio buttons, then its boxes' texts.
std::vector<QAbstractButton*> Checkables(QFrame* panel) {
    std::vector<QAbstractButton*> found;
    for (QAbstractButton* b : panel->findChildren<QAbstractButton*>())
        if (b->isCheckable()) found.push_back(b);
    return found;
}

}  // namespace

void DrawingSurface::KeepPanelValues() {
    for (const auto& entry : kParameterPanels) {
        QFrame* panel = this->*entry.panel;
        // A panel this surface never built keeps what an earlier one left.
        if (!panelsRestored_.contains(panel)) continue;
        std::vector<QString> values;
        for (QAbstractButton* b : Checkables(panel)) values.push_back(b->isChecked() ? QStringLiteral("1") : QString());
        for (QComboBox* box : panel->findChildren<QComboBox*>()) values.push_back(box->currentText());
        Toolbar().PanelValues[panel->objectName()] = std::move(values);
    }
}

void DrawingSurface::RestorePanelValues(QFrame* panel) {
    // Its controls are made when its tool is first chosen on this surface.
    if (panelsRestored_.contains(panel) || panel->findChildren<QWidget*>().isEmpty()) return;
    panelsRestored_.insert(panel);
    const auto kept = Toolbar().PanelValues.find(panel->objectName());
    if (kept == Toolbar().PanelValues.end()) return;
    const std::vector<QAbstractButton*> buttons = Checkables(panel);
    const QList<QComboBox*> boxes = panel->findChildren<QComboBox*>();
    const std::vector<QString>& values = kept->second;
    if (values.size() != buttons.size() + size_t(boxes.size())) return;
    // Buttons first, with their signals, so what they enable, show or fill follows;
    // then the texts, over anything those signals wrote.
    size_t i = 0;
    for (QAbstractButton* b : buttons) b->setChecked(!values[i++].isEmpty());
    for (QComboBox* box : boxes) box->setEditText(values[i++]);
}

template <typename Step>
bool DrawingSurface::RunToolStep(const Tool* tool, Step step) {
    try {
        step();
        return true;
    } catch (const EConvertError& error) {
        tool->Cancel(*this);
        StrokeAborted = true;
        ButtonDown = false;
        ShowMessage(error.Message());
        return false;
    }
}

void DrawingSurface::Image1MouseDown(Qt::MouseButton, Qt::KeyboardModifiers, int X, int Y) {
    touchStart_ = {};
    MapPointer(X, Y);
    PressPoint = PrevPoint = MoveOrigin = MovePoint = CurPoint;
    SyncParameterPanels(Toolbar().CurrentTool);
    ButtonDown = true;
    PressUnderWay = true;
    StrokeAborted = false;
    DragAbandoned = false;
    Paneltext->hide();
    SpeedButton1->hide();
    Image1->setCursor(Toolbar().DrawMode ? Qt::ArrowCursor : Qt::SizeAllCursor);
    // Keep the gallery painted above the picture.
    if (PageControl1->isVisible()) PageControl1->raise();
    if (Panel1->isVisible()) Panel1->raise();

    PressTakenBySelection = false;
    if (SelectionActive) {
        if (const SelectionLayer* selection = TheSelectionLayer(); selection && selection->PressTest(*this)) {
            PressTakenBySelection = true;
            return;
        }
    }
    if (Image1->TouchStroke()) NoteTouchStrokeStart();
    if (const Tool* tool = ToolFor(Toolbar().CurrentTool)) RunToolStep(tool, [&] { tool->Press(*this); });
}

void DrawingSurface::NoteTouchStrokeStart() {
    THistoryRing& history = Toolbar().History;
    touchStart_.noted = true;
    touchStart_.recorded = history.Showing(Toolbar().HistoryCount) && !history.Drawn();
    // Drawn on since the last recorded state (a selection's operations, a figure of
    // several clicks): only a copy knows the picture as it is now. Rare, and a copy of a
    // 4K screen costs about a hundredth of a second.
    touchStart_.picture = touchStart_.recorded ? QImage() : Picture().Image().copy();
}

namespace {
// The rows and columns where two pictures of one size differ; empty where they do not.
QRect Differing(const QImage& a, const QImage& b) {
    const int w = a.width();
    int top = -1, bottom = -1, left = w, right = -1;
    for (int y = 0; y < a.height(); ++y) {
        const auto* ra = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* rb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        if (std::memcmp(ra, rb, size_t(w) * sizeof(QRgb)) == 0) continue;
        if (top < 0) top = y;
        bottom = y;
        int l = 0;
        while (ra[l] == rb[l]) ++l;
        int r = w - 1;
        while (ra[r] == rb[r]) --r;
        left = std::min(left, l);
        right = std::max(right, r);
    }
    return top < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}
}  // namespace

void DrawingSurface::AbandonTouchStroke() {
    const TouchStrokeStart start = std::exchange(touchStart_, {});
    if (!ButtonDown && !PressUnderWay) return;
    Label3->hide();
    Panel4->hide();
    // What the stroke drew, and the picture just before the tools take their part off.
    QRect drawn;
    QImage drawnPicture;
    if (start.noted && !start.recorded && start.picture.size() == Picture().Image().size()) {
        drawn = Differing(start.picture, Picture().Image());
        drawnPicture = Picture().Image().copy(drawn);
    }
    // The tool takes its preview and any half-built figure off, as an undo would.
    AbandonFigure();
    ButtonDown = false;
    PressUnderWay = false;
    DragAbandoned = false;
    StrokeAborted = false;
    // Nothing is held back at rest: the next stroke, of whatever tool, is recorded.
    RecordHistory = true;
    if (!start.noted) return;  // the selection took the press, and has put its piece back
    if (start.recorded) {
        // Everything since the recorded state is the stroke's.
        RestoreRecorded(Picture().Image().rect());
        return;
    }
    if (drawn.isEmpty()) return;
    // The stroke's pixels that the tool left as they were go back to the press's;
    // where the tool itself put something back (the marks of earlier clicks) stays so.
    QImage& image = Picture().Image();
    Canvas().Keep(drawn);
    for (int y = drawn.top(); y <= drawn.bottom(); ++y) {
        const auto* before = reinterpret_cast<const QRgb*>(start.picture.constScanLine(y));
        const auto* stroke = reinterpret_cast<const QRgb*>(drawnPicture.constScanLine(y - drawn.top()));
        auto* now = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = drawn.left(); x <= drawn.right(); ++x)
            if (now[x] == stroke[x - drawn.left()]) now[x] = before[x];
    }
    Canvas().AddDamage(drawn);
}

void DrawingSurface::PenEraser(bool touching) {
    constexpr int kSmallEraser = 66;
    if (touching) {
        if (eraserTookOver_ || Toolbar().CurrentTool == kSmallEraser) return;
        eraserTookOver_ = Toolbar().CurrentTool;
        Toolbar().CurrentTool = kSmallEraser;
        ToolChanged(eraserTookOver_);
        return;
    }
    if (!eraserTookOver_) return;
    // Unless the teacher chose another tool meanwhile.
    if (Toolbar().CurrentTool == kSmallEraser) {
        Toolbar().CurrentTool = eraserTookOver_;
        ToolChanged(kSmallEraser);
        SyncParameterPanels(Toolbar().CurrentTool);
    }
    eraserTookOver_ = 0;
}

void DrawingSurface::Image1MouseMove(Qt::KeyboardModifiers, int X, int Y) {
    // A press on the top row or the left column starts nothing.
    if (PressPoint.X == 0 || PressPoint.Y == 0 || (X == 0 && Y == 0)) return;
    MapPointer(X, Y);
    if (SelectionActive && !ButtonDown) {
        if (const SelectionLayer* selection = TheSelectionLayer()) selection->Hover(*this);
    }
    const Tool* tool = ToolFor(Toolbar().CurrentTool);
    bool handled = false;
    if (tool && !RunToolStep(tool, [&] { handled = tool->Hover(*this); })) return;
    if (handled) return;

    if (ButtonDown && SelectionActive) {
        RecordHistory = false;
        if (const SelectionLayer* selection = TheSelectionLayer(); selection && selection->Drag(*this)) return;
    }
    if (ButtonDown && Toolbar().DrawMode) {
        TCanvas& c = Canvas();
        c.Pen.Color = Toolbar().PenColor;
        c.Pen.Width = Toolbar().PenWidth;
        c.Brush.Style = bsClear;
        c.Pen.Style = Toolbar().LineStyle;
        if (tool) RunToolStep(tool, [&] { tool->Move(*this); });
    }
    if (ButtonDown && !Toolbar().DrawMode) {
        MovePoint = CurPoint;
        Image1->SetTop(Image1->Top() + MovePoint.Y - MoveOrigin.Y);
        Image1->SetLeft(Image1->Left() + MovePoint.X - MoveOrigin.X);
        if (Image1->Left() != 0 || Image1->Top() != 0) Toolbar().SetZoom100Enabled(true);
    }
}

void DrawingSurface::Image1MouseUp(Qt::MouseButton, Qt::KeyboardModifiers, int X, int Y) {
    touchStart_ = {};
    Label3->hide();
    Panel125->setVisible(Toolbar().CurrentTool == 125);
    PressUnderWay = false;
    if (PressPoint.X == 0 || PressPoint.Y == 0 || (X == 0 && Y == 0)) return;
    MapPointer(X, Y);
    ButtonDown = false;
    SelectionActive = false;
    Panel3->hide();
    Panel4->hide();
    if (DragAbandoned) {
        DragAbandoned = false;
        return;
    }
    // A drag in the move state pans the view and changes no pixel: no step to record.
    if (!Toolbar().DrawMode) {
        StrokeAborted = false;
        return;
    }
    if (Toolbar().DrawMode && !StrokeAborted) {
        // A drag of the selection's piece, handle or turn ends as such, whatever the tool.
        if (const SelectionLayer* selection = TheSelectionLayer();
            selection && PressTakenBySelection && selection->Release(*this))
            return;
        if (const Tool* tool = ToolFor(Toolbar().CurrentTool)) {
            bool finished = true;
            if (!RunToolStep(tool, [&] { finished = tool->Release(*this); })) finished = true;
            if (!finished) return;
        }
    }
    StrokeAborted = false;
    Toolbar().SetUndoEnabled(true);
    if (RecordHistory) Toolbar().PushHistory();
}
