#include "toolbar/ToolbarWindow.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QRegion>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <cstdio>

#include "boards/Boards.h"
#include "gallery/Gallery.h"
#include "platform/Dialogs.h"
#include "platform/HotKey.h"
#include "platform/IniFile.h"
#include "platform/Random.h"
#include "platform/Screen.h"
#include "platform/Ticks.h"
#include "platform/X11Screen.h"
#include "surface/Autosave.h"
#include "surface/DrawingSurface.h"
#include "surface/WidthBox.h"
#include "toolbar/InterfaceScale.h"

ToolbarWindow* MainToolbar = nullptr;

namespace {
// Captions break lines where the original layout does.
const QString kCaptionOff = QStringLiteral("启\n动");
const QString kCaptionOn = QStringLiteral("关\n闭");
const QString kStripOut = QStringLiteral("★\n>\n★");
const QString kStripIn = QStringLiteral("★\n<\n★");
const QColor kColourKey(1, 1, 1);

QToolButton* NewButton(QWidget* parent, int left, int top, int w, int h, const QString& hint,
                       const QString& caption = {}) {
    auto* button = new QToolButton(parent);
    button->setGeometry(left, top, w, h);
    button->setToolTip(hint);
    button->setText(caption);
    button->setAutoRaise(true);
    return button;
}

QString OptionIni() { return QStringLiteral("option.ini"); }
}  // namespace

ToolbarWindow::ToolbarWindow() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    SetToolbar(this);
    Scale = InterfaceScale::DrawingFactor();
    TCanvas::SetPatternScale(Scale);
    setWindowTitle(QStringLiteral("电子教鞭  "));
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
    // The form's own background is the colour key: see-through, so only the
    // controls show. The controls keep the ordinary light palette.
    QPalette controls = palette();
    // Roles set explicitly, or the children would inherit the key colour.
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Button, QPalette::Base})
        controls.setColor(role, controls.color(role));
    QPalette key = palette();
    key.setColor(QPalette::Window, kColourKey);
    setPalette(key);

    Shape1 = new QFrame(this);
    Shape1->setGeometry(0, 0, 16, 20);
    Shape1->setStyleSheet(QStringLiteral("QFrame { background: red; border: 2px solid teal; border-radius: 4px; }"));
    BitBtn1 = NewButton(this, 0, 0, 15, 45, QString(), QStringLiteral("物\n理\n画\n板"));
    BitBtn1->setStyleSheet(QStringLiteral("QToolButton { color: red; font-weight: bold; }"));
    BitBtn1->hide();
    SpeedButton1 = NewButton(this, 16, 0, 21, 46, QStringLiteral("启动电子教鞭"), kCaptionOff);
    SpeedButton1->setStyleSheet(QStringLiteral("QToolButton { color: red; font-weight: bold; }"));
    SpeedButton25 = NewButton(this, 16, 46, 21, 26, QStringLiteral("隐藏/显示功能按钮"), QStringLiteral("≡"));
    SpeedButton25->setCheckable(true);
    SpeedButton25->hide();
    SpeedButton49 = NewButton(this, 16, 72, 21, 26, QStringLiteral("打开/关闭高级功能面板"), QStringLiteral("◆"));
    SpeedButton49->setCheckable(true);
    SpeedButton49->hide();
    SpeedButton18 = NewButton(this, 0, 0, 10, 10, QStringLiteral("拖动此处移动电子教鞭窗口"));
    SpeedButton18->hide();

    Panel6 = new QFrame(this);
    Panel6->setGeometry(38, 0, 209, 98);
    Panel6->setAutoFillBackground(true);
    Panel6->hide();
    BuildPalette();

    Panel2 = new QFrame(Panel6);
    Panel2->setGeometry(127, 0, 32, 25);
    Panel2->setFrameShadow(QFrame::Sunken);
    Panel2->setFrameShape(QFrame::Panel);
    Panel2->setToolTip(QStringLiteral("电子白板"));
    Panel2->setStyleSheet(QStringLiteral("QFrame { background: white; } QLabel { color: black; }"));
    (new QLabel(QStringLiteral("白板"), Panel2))->setGeometry(2, 2, 28, 21);
    Panel3 = new QFrame(Panel6);
    Panel3->setGeometry(127, 26, 32, 25);
    Panel3->setFrameShadow(QFrame::Sunken);
    Panel3->setFrameShape(QFrame::Panel);
    Panel3->setToolTip(QStringLiteral("电子黑板"));
    Panel3->setStyleSheet(QStringLiteral("QFrame { background: black; } QLabel { color: white; }"));
    (new QLabel(QStringLiteral("黑板"), Panel3))->setGeometry(2, 2, 28, 21);

    Panel1 = new QFrame(Panel6);
    Panel1->setGeometry(157, 0, 25, 25);
    Image1 = new TImage(Panel1);
    Image1->SetBounds(0, 0, 25, 25);
    Image1->Picture().SetSize(25, 25);
    Image1->setToolTip(QStringLiteral("选择绘图笔的颜色"));
    Button1 = NewButton(Panel6, 179, 0, 12, 23, QStringLiteral("选择颜色"), QStringLiteral("▲"));
    BitBtn2 = NewButton(Panel6, 192, 0, 17, 23, QStringLiteral("关闭"), QStringLiteral("×"));
    ComboBox1 = new QComboBox(Panel6);
    ComboBox1->setGeometry(160, 26, 40, 24);
    ComboBox1->setEditable(true);
    QFont widthFont(QStringLiteral("黑体"));
    widthFont.setPixelSize(16);
    ComboBox1->setFont(widthFont);
    for (const char* item : {"1", "2", "3", "4", "6", "8", "10", "14", "18", "25", "30", "35", "40", "45", "50",
                             "55", "60", "70", "80", "90", "100", "120", "140", "160", "180", "200", "240",
                             "280", "320", "360", "400"})
        ComboBox1->addItem(QString::fromLatin1(item));
    ComboBox1->setCurrentIndex(3);
    // A typed width is taken as typed: completing "12" to the list's "120" as the
    // teacher types would draw ten times wider than asked.
    ComboBox1->setCompleter(nullptr);
    // 40 pixels leave room for one digit beside the box's arrow: the box is made as wide
    // as any three-digit width needs in its face, and the spinner and panel move over.
    const int digits = QFontMetrics(widthFont).horizontalAdvance(QStringLiteral("000"));
    QStyleOptionComboBox box;
    box.initFrom(ComboBox1);
    box.editable = true;
    box.frame = true;
    int boxWidth = 40;
    for (; boxWidth < 120; ++boxWidth) {
        box.rect = QRect(0, 0, boxWidth, 24);
        // A line edit keeps 2 px beside its text on each side.
        if (ComboBox1->style()
                ->subControlRect(QStyle::CC_ComboBox, &box, QStyle::SC_ComboBoxEditField, ComboBox1)
                .width() >= digits + 4)
            break;
    }
    ComboBox1->setGeometry(160, 26, boxWidth, 24);
    // The list shows its entries whole, beside its scroll bar.
    ComboBox1->view()->setMinimumWidth(digits + 16 +
                                       ComboBox1->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    const int spinnerLeft = ComboBox1->geometry().right() + 1;
    UpDown1Up = NewButton(Panel6, spinnerLeft, 26, 12, 12, QString(), QStringLiteral("▴"));
    UpDown1Down = NewButton(Panel6, spinnerLeft, 38, 12, 12, QString(), QStringLiteral("▾"));
    Panel6->resize(std::max(209, spinnerLeft + 12), Panel6->height());
    BuildSettings();
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        child->setPalette(controls);
        child->setAutoFillBackground(true);
    }

    Timer1 = new QTimer(this);
    Timer1->setInterval(10);
    Timer2 = new QTimer(this);
    Timer2->setInterval(120000);
    Timer3 = new QTimer(this);
    Timer3->setInterval(90000);
    Timer3->start();

    // Every control reports its moves (button held or not) and its keys to the window
    // first: a move over the toolbar stops its slide, and the toolbar's keys act
    // before a focused control can take them.
    for (QWidget* control : findChildren<QWidget*>()) {
        if (control->window() != this) continue;
        control->setMouseTracking(true);
        control->installEventFilter(this);
        // Like the buttons the layout was made with, these never take the focus.
        if (qobject_cast<QToolButton*>(control)) control->setFocusPolicy(Qt::NoFocus);
    }
    // The width box takes the focus only when clicked, so the window keeps the keys.
    ComboBox1->setFocusPolicy(Qt::ClickFocus);
    setFocusPolicy(Qt::ClickFocus);

    connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
    connect(SpeedButton22, &QToolButton::clicked, this, [this] {
        if (CurrentSurface) ToggleGallery(*CurrentSurface);
    });
    connect(SpeedButton5, &QToolButton::clicked, this, [this] { SpeedButton5Click(); });
    connect(SpeedButton23, &QToolButton::clicked, this, [this] { SpeedButton23Click(); });
    connect(SpeedButton79, &QToolButton::clicked, this, [this] { SpeedButton79Click(); });
    connect(BitBtn2, &QToolButton::clicked, this, [this] { BitBtn2Click(); });
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    connect(Timer2, &QTimer::timeout, this, [this] { Timer1->start(); });
    connect(Timer3, &QTimer::timeout, this, [this] { Timer3Timer(); });
    // The board buttons open their board on the surface and keep the toolbar in front.
    WhenClicked(Panel2, [this] {
        if (CurrentSurface) OpenWhiteboard(*CurrentSurface, *this);
        raise();
    });
    WhenClicked(Panel3, [this] {
        if (CurrentSurface) OpenBlackboard(*CurrentSurface, *this);
        raise();
    });

    // A projector unplugged while the pointer is off: the primary screen takes over, and
    // the toolbar goes to its edge rather than stay where no screen shows it.
    connect(qApp, &QGuiApplication::screenRemoved, this, [this] {
        QTimer::singleShot(0, this, [this] {
            if (PointerOn) return;
            SetLeft(ScreenRight() - width());
            KeepOnScreen();
            UpdateOutline();
        });
    });

    FormCreate();
}

ToolbarWindow::~ToolbarWindow() {
    delete CurrentSurface;
    if (MainToolbar == this) MainToolbar = nullptr;
}

QString ToolbarWindow::StartCaption() const { return SpeedButton1->text(); }

void ToolbarWindow::AutoSize() {
    QRect area;
    QRegion shape;
    // Dialogs and menus parented to the toolbar are windows of their own, not controls.
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (!child->isHidden() && !child->isWindow()) {
            area = area.united(child->geometry());
            shape += child->geometry();
        }
    resize(std::max(1, area.right() + 1), std::max(1, area.bottom() + 1));
    // Without a compositor the colour-keyed background would show black: the window's
    // outline is cut to its controls, the same with a compositor or without.
    controls_ = shape;
    UpdateOutline();
}

void ToolbarWindow::UpdateOutline() {
    QRegion shape = controls_;
    // Not while dragged: on its way to another screen it must show there.
    if (!ToolbarDragging && !Screen::HasInjectedSource() && QGuiApplication::screens().size() > 1)
        shape &= Screen::Area().translated(-pos());
    if (shape.isEmpty()) shape = QRect(0, 0, 1, 1);
    if (mask() != shape) setMask(shape);
}

void ToolbarWindow::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    if (QGuiApplication::screens().size() > 1) UpdateOutline();
}

void ToolbarWindow::KeepOnScreen() {
    const QRect area = Screen::Area();
    SetLeft(std::clamp(Left(), area.x(), std::max(area.x(), ScreenRight() - width())));
    SetTop(std::clamp(Top(), area.y(), std::max(area.y(), area.y() + area.height() - height())));
}

void ToolbarWindow::PlacePopOut(QFrame* panel, QPoint at, int ownerTop) {
    // The screen in the toolbar's coordinates; the window cannot reach left of or above
    // its own origin, so neither can a panel.
    const QRect area = Screen::Area().translated(-pos());
    const int right = area.x() + area.width(), bottom = area.y() + area.height();
    const int minLeft = std::max(0, area.x()), minTop = std::max(0, area.y());
    int left = std::max(minLeft, std::min(at.x(), right - panel->width()));
    int top = at.y();
    if (top + panel->height() > bottom) {
        top = ownerTop - panel->height();
        if (top < minTop) top = std::max(minTop, bottom - panel->height());
    }
    panel->move(left, top);
    // Only a panel taller than all the room the toolbar has above the screen's bottom
    // (the figure panel, with the toolbar within a few pixels of it) needs the toolbar
    // to rise, by no more than it must.
    if (panel->isVisible() && top + panel->height() > bottom) {
        AutoSize();
        KeepOnScreen();
    }
}

void ToolbarWindow::FollowPointerScreen(const QPoint& screenPos) {
    // While on, the surface stays where it was made; the toolbar stays with it.
    if (!PointerOn && !Screen::HasInjectedSource())
        if (QScreen* under = Screen::At(screenPos)) Screen::Choose(under->name());
    UpdateOutline();
}

QPoint SnapToScreenEdges(const QRect& window, const QRect& screen) {
    constexpr int kSnap = 20;
    QPoint at = window.topLeft();
    const int right = screen.x() + screen.width(), bottom = screen.y() + screen.height();
    if (std::abs(window.left() - screen.x()) <= kSnap)
        at.setX(screen.x());
    else if (std::abs(window.left() + window.width() - right) <= kSnap)
        at.setX(right - window.width());
    if (std::abs(window.top() - screen.y()) <= kSnap)
        at.setY(screen.y());
    else if (std::abs(window.top() + window.height() - bottom) <= kSnap)
        at.setY(bottom - window.height());
    return at;
}

void ToolbarWindow::SetAlphaBlendValue(int value) {
    AlphaBlendValue = value;
    setWindowOpacity(value / 255.0);
}

void ToolbarWindow::FormCreate() {
    BitBtn1->setText(QStringLiteral("物\n理\n画\n板"));
    AutoSize();
    BitBtn1->show();
    Shape1->show();
    AutoSize();
    const TIniFile ini(OptionIni());
    // The screen it stood on last time, if that is still there; the primary one otherwise.
    Screen::Choose(ini.ReadString(QStringLiteral("option"), QStringLiteral("screen"), QString()));
    const QRect area = Screen::Area();
    // The top is kept from the screen's own top, so it means the same on any screen.
    move(ScreenRight() - BitBtn1->width() - SpeedButton1->width(),
         area.y() + ini.ReadInteger(QStringLiteral("option"), QStringLiteral("top"), area.height() / 2));
    const QString keyText = ini.ReadString(QStringLiteral("option"), QStringLiteral("hotkey"), QString());
    if (!keyText.trimmed().isEmpty()) {
        QString why;
        if (const auto key = ParseHotKey(keyText, &why))
            SwitchKey = *key;
        else
            SwitchKeyRefusal = QStringLiteral("option.ini 中的 hotkey=%1 不能用作快捷键：%2。\n现仍用 Alt+F8。")
                                   .arg(keyText.trimmed(), why);
    }
    if (const QString refused = InterfaceScale::Refusal(InterfaceScale::StoredText()); !refused.isEmpty())
        QTimer::singleShot(0, this, [refused] { ShowMessage(refused); });
    // A top saved on a larger screen (or written by hand) must not leave the toolbar,
    // and with it save and exit, out of reach.
    SetTop(std::clamp(Top(), area.y(), std::max(area.y(), area.y() + area.height() - height())));
}

void ToolbarWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous()) FormShow();
}

void ToolbarWindow::FormShow() {
    ToolbarDragging = false;
    PenMixMode = pmCopy;
    ResetBoardPages(*this);
    SpeedButton1->setText(kCaptionOff);

    History.Reset();
    HistoryCount = 0;
    RedoCount = 0;
    SetRedoEnabled(false);
    SetUndoEnabled(false);

    ColorCycle = 1;
    PointerOn = false;
    DrawMode = true;
    PenColor = clRed;
    BoxWidth = 4;
    PenWidth = ScaledWidth(4, Scale);
    PaintSwatch(clRed);
    CurrentTool = 1;
    // The buttons show what is current: the freehand pen, in the drawing state, not the
    // tool and state chosen before the last switch-off.
    SpeedButton8->setChecked(true);
    ShowDrawMode();

    HotKeyId = GlobalAddAtom(QStringLiteral("MyHotKey")) - 0xC000;
    RegisterSwitchKey();

    BitBtn1->setText(kStripIn);
    ButtonsShown = true;
    SetAlphaBlendValue(Left() < ScreenRight() - BitBtn1->width() ? 220 : 80);
    try {
        Image1->Canvas().Pen.Width = WidthFromText(ComboBox1->currentText());
    } catch (const EConvertError&) {
        // A width box holding no width it takes leaves the swatch pen as it was.
    }
}

void ToolbarWindow::RegisterSwitchKey() {
    const unsigned vk = SwitchKey.vk;
    const bool grabbed = RegisterHotKey(HotKeyId, SwitchKey.modifiers, vk, [this, vk](int, unsigned pressed) {
        if (pressed != vk) return;
        TogglePointer();
    });
    if (SwitchKeyWarned) return;
    QString message = SwitchKeyRefusal;
    // Without X11 nothing can be grabbed; the README tells Wayland users what to do.
    if (!grabbed && HotKeysGrabbable()) {
        if (!message.isEmpty()) message += QStringLiteral("\n\n");
        message += QStringLiteral("%1 已被其他程序占用，按它不能启动或关闭电子教鞭。\n"
                                  "办法：在桌面的键盘设置里添加自定义快捷键，命令为 pemblo --toggle；"
                                  "或在 %2 中写 hotkey= 换一个组合键，如 hotkey=Ctrl+F9，再重新启动本程序。")
                       .arg(HotKeyText(SwitchKey), TIniFile(OptionIni()).FileName());
    }
    if (message.isEmpty()) return;
    SwitchKeyWarned = true;
    // After the show has finished: a message box's own loop must not run inside it.
    QTimer::singleShot(0, this, [message] { ShowMessage(message); });
}

void ToolbarWindow::jiaobianstart() {
    SpeedButton23->setEnabled(false);
    if (PointerOn) return;
    SpeedButton25->setEnabled(true);
    // A slide still running from the last switch-off would push the tool panel off the screen.
    Timer1->stop();

    // For the session measurements: how long from the key to the frozen screen shown.
    QElapsedTimer switchOnTime;
    switchOnTime.start();

    // The toolbar must be off the screen before the capture: as soon as the X server
    // says so, or, without a compositor, once what lay beneath has repainted over it
    // (under load that can take far longer than any fixed pause).
    // The part on this screen: the toolbar's frame may reach a pixel past its edge.
    const QRect covered = Screen::InPixels(frameGeometry()) & Screen::InPixels(Screen::Area());
    const QImage toolbarPixels = X11Screen::CaptureArea(covered);
    hide();
    QImage capture;  // null: the surface reads the screen itself
    if (!X11Screen::WaitUnmapped(winId(), 100, covered, toolbarPixels)) {
        if (toolbarPixels.isNull()) {
            BusyWait(100);
        } else {
            // The screen is read while the windows beneath repaint the toolbar's place.
            capture = Screen::CaptureUncovered(covered, toolbarPixels, 1000);
            if (capture.isNull()) X11Screen::WaitUncovered(covered, toolbarPixels, 1000);
        }
    }

    auto* surface = new DrawingSurface(nullptr, capture);
    CurrentSurface = surface;
    // The surface takes its pen from the width box as the box says it: in the picture's
    // pixels it is that width at the interface scale.
    if (Scale != 1.0) {
        try {
            surface->Canvas().Pen.Width = ScaledWidth(WidthFromText(ComboBox1->currentText()), Scale);
        } catch (const EConvertError&) {
            surface->Canvas().Pen.Width = PenWidth;
        }
    }
    if (qEnvironmentVariableIsSet("PEMBLO_TIMING")) {
        surface->Image1->AfterNextPaint = [switchOnTime, then = std::move(surface->Image1->AfterNextPaint)] {
            std::fprintf(stderr, "pemblo: switch-on painted in %lld ms\n",
                         static_cast<long long>(switchOnTime.elapsed()));
            if (then) then();
        };
        // Each is a screen-sized copy: there should be one per switch-on and per zoom.
        surface->Image1->OnWholePaint = [] { std::fprintf(stderr, "pemblo: whole picture painted\n"); };
    }
    // Built before the surface shows, which puts it at the height kept from the last run.
    AttachGallery(*surface);
    // On the toolbar's screen: full screen goes to the screen the window is on.
    surface->setScreen(Screen::Current());
    surface->setGeometry(Screen::Area());
    surface->setWindowState(Qt::WindowFullScreen);
    surface->show();
    surface->setGeometry(Screen::Area());

    show();
    raise();
    PointerOn = true;

    SpeedButton49->show();
    SpeedButton25->show();
    BitBtn1->resize(BitBtn1->width(), SpeedButton1->height() + SpeedButton49->height() + SpeedButton25->height());
    SpeedButton1->setText(kCaptionOn);

    Panel6->setVisible(ButtonsShown);
    if (Panel6->isHidden()) Panel19->hide();
    AutoSize();
    SetAlphaBlendValue(220);
    Timer3->stop();

    SpeedButton5Click();
    // Pictures left by a session that ended uncleanly are offered back once.
    if (CurrentSurface) Autosave::OfferRestore(*CurrentSurface, *this);
}

void ToolbarWindow::jiaobianend() {
    SpeedButton25->setEnabled(false);
    if (CurrentSurface) {
        CurrentSurface->AbandonFigure();
        // Switched off, the drawing leaves the screen, but not the disk: it is kept as the
        // last switch-off, for the settings menu's "恢复上次的板书".
        Autosave::SwitchedOff(*CurrentSurface, *this);
        DrawingSurface* surface = CurrentSurface;
        CurrentSurface = nullptr;
        surface->close();
    }
    // The boards start blank at the next switch-on (the toolbar's show resets them), so
    // no page is kept, nor stored first: nothing screen-sized is held while off.
    ResetBoardPages(*this);
    PointerOn = false;
    SpeedButton49->hide();
    SpeedButton25->hide();
    SpeedButton1->setText(kCaptionOff);
    SetAlphaBlendValue(220);
    Panel6->hide();
    // No pop-out floats beside the docked strip, widening the window off the edge.
    for (QFrame* panel : {Panel4, Panel5, Panel7, Panel8, Panel9, Panel15, Panel16, Panel17, Panel18, Panel19,
                          Panel27})
        panel->hide();
    SpeedButton49->setChecked(false);
    BitBtn1->resize(BitBtn1->width(), SpeedButton1->height());
    AutoSize();
    Timer1->start();
    Timer3->setInterval(90000 + Random(30000));
    Timer3->start();
    // A new interface scale chosen while drawing: the drawing is kept as the last
    // switch-off by now, so the program may start again.
    if (ScaleRestartPending) QTimer::singleShot(0, this, [this] { RestartForScale(); });
}

void ToolbarWindow::BitBtn1MouseDown(Qt::MouseButton button, const QPoint& screenPos) {
    if (button == Qt::LeftButton) ToolbarDragging = true;
    GrabStart = GrabLast = screenPos;
    dragOrigin_ = pos();
}

void ToolbarWindow::SpeedButton1MouseMove(const QPoint& screenPos) {
    Timer1->stop();
    if (!ToolbarDragging) return;
    // Measured from the press, not step by step, so a snapped edge lets go again once
    // the pointer has moved on far enough.
    const QPoint dragged = dragOrigin_ + screenPos - GrabStart;
    // Snaps to the edges of the screen the pointer is on: it may be carried to another.
    QScreen* under = PointerOn || Screen::HasInjectedSource() ? nullptr : Screen::At(screenPos);
    move(SnapToScreenEdges(QRect(dragged, size()), under ? under->geometry() : Screen::Area()));
    GrabLast = screenPos;
}

void ToolbarWindow::SpeedButton1MouseUp(const QPoint& screenPos) {
    ToolbarDragging = false;
    const bool click = std::abs(GrabStart.x() - screenPos.x()) < 10 && std::abs(GrabStart.y() - screenPos.y()) < 10;
    if (!click) FollowPointerScreen(screenPos);
    if (click && !RefuseWhileDialogShows()) {
        if (StartCaption() == kCaptionOff)
            jiaobianstart();
        else
            jiaobianend();
    }
    FinishStartButtonRelease();
}

bool ToolbarWindow::RefuseWhileDialogShows() {
    QWidget* dialog = QApplication::activeModalWidget();
    if (!dialog) return false;
    // Show the teacher what is waiting for an answer; it may lie under the surface.
    dialog->raise();
    dialog->activateWindow();
    return true;
}

void ToolbarWindow::StartButtonClick() {
    // The hot key arrives even while a dialog runs its own loop; a dialog of the surface
    // would then outlive its surface and return into freed memory.
    if (RefuseWhileDialogShows()) return;
    if (StartCaption() == kCaptionOff)
        jiaobianstart();
    else
        jiaobianend();
    FinishStartButtonRelease();
}

void ToolbarWindow::TogglePointer() {
    StartButtonClick();
    raise();
}

void ToolbarWindow::BringToFront() {
    if (Left() > ScreenRight() - width()) {
        GrabStart = GrabLast = pos();
        BitBtn1MouseUp(GrabStart);
    }
    raise();
    activateWindow();
}

void ToolbarWindow::FinishStartButtonRelease() {
    BitBtn1->resize(BitBtn1->width(), SpeedButton25->isVisible() ? Panel6->height() : SpeedButton1->height());
    SpeedButton49->setEnabled(Panel6->isVisible());
    AutoSize();
    SetLeft(ScreenRight() - width());
    // Switched on low on the screen, the taller toolbar must not reach past its bottom.
    KeepOnScreen();
    BitBtn1->setText(kStripOut);
}

void ToolbarWindow::SpeedButton2Click() {
    DrawMode = !DrawMode;
    ShowDrawMode();
}

void ToolbarWindow::ShowDrawMode() {
    if (DrawMode) {
        SpeedButton2->setText(QStringLiteral("绘图状态"));
        SpeedButton2->setToolTip(QStringLiteral("现在是绘图状态，单击改变为移动状态"));
    } else {
        SpeedButton2->setText(QStringLiteral("移动状态"));
        SpeedButton2->setToolTip(QStringLiteral("现在是移动状态，单击改变为绘图状态"));
    }
    if (CurrentSurface) CurrentSurface->Image1->setCursor(DrawMode ? Qt::ArrowCursor : Qt::SizeAllCursor);
}

void ToolbarWindow::SpeedButton5Click() {
    if (CurrentSurface) ClearAll(*CurrentSurface, *this);
}

void ToolbarWindow::SpeedButton23Click() { Undo(); }
void ToolbarWindow::SpeedButton79Click() { Redo(); }

void ToolbarWindow::N1Click() {
    KeepDrawingForNextStart();
    jiaobianend();
    close();
}

void ToolbarWindow::KeepDrawingForNextStart() {
    if (!PointerOn || !CurrentSurface) return;
    // Closed with a drawing on: the next start offers it back, as after a crash.
    CurrentSurface->AbandonFigure();
    Autosave::KeepForNextStart();
}

void ToolbarWindow::N27Click() { Autosave::RestoreLast(); }

void ToolbarWindow::BitBtn2Click() { close(); }

void ToolbarWindow::Dock() {
    SetLeft(ScreenRight() - BitBtn1->width());
    SetAlphaBlendValue(80);
}

void ToolbarWindow::Timer1Timer() {
    const int sw = ScreenRight();
    if (Panel6->isHidden() && Left() < sw - 15) SetLeft(Left() + 4);
    if (Panel6->isVisible() && Left() < sw - 136) SetLeft(Left() + 4);
    if (Panel6->isVisible() && Left() >= sw - 136) {
        Timer1->stop();
        BitBtn1->setText(kStripIn);
        SetLeft(sw - 136);
        return;
    }
    const int edge = sw - SpeedButton2->x();
    // The slide also ends where it cannot go further; otherwise, started from closer to
    // the edge than the test above, it would tick on for ever.
    if (Panel6->isHidden() && ((Left() >= edge - 2 && Left() <= edge + 2) || Left() >= sw - 15)) {
        Timer1->stop();
        BitBtn1->setText(kStripIn);
        Dock();
    }
}

void ToolbarWindow::Timer3Timer() {
    SetLeft(ScreenRight() - BitBtn1->width());
    BitBtn1->hide();
    SetAlphaBlendValue(80);
    Timer3->stop();
}

void ToolbarWindow::closeEvent(QCloseEvent* event) {
    // A window manager's close while a dialog waits would pull the surface from under it.
    if (RefuseWhileDialogShows()) {
        event->ignore();
        return;
    }
    if (PointerOn && CurrentSurface) {
        KeepDrawingForNextStart();
        DrawingSurface* surface = CurrentSurface;
        CurrentSurface = nullptr;
        surface->close();
    }
    UnregisterHotKey(HotKeyId);
    TIniFile ini(OptionIni());
    ini.WriteInteger(QStringLiteral("option"), QStringLiteral("top"), Top() - Screen::Area().y());
    ini.WriteString(QStringLiteral("option"), QStringLiteral("screen"), Screen::Name());
    event->accept();
    QCoreApplication::quit();
}

bool ToolbarWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched->parent() == this) {
        // A control shown, hidden, moved or resized: size and outline follow at once,
        // as they do for a form that sizes itself.
        switch (event->type()) {
            case QEvent::ShowToParent:
            case QEvent::HideToParent:
            case QEvent::Move:
            case QEvent::Resize:
                AutoSize();
                break;
            default:
                break;
        }
    }
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Typing into the width box stays the box's; only Esc is seen by the window first.
        const bool inWidthBox =
            watched == ComboBox1 || ComboBox1->isAncestorOf(qobject_cast<QWidget*>(watched));
        if (inWidthBox) {
            if (key->key() == Qt::Key_Escape && PointerOn) StartButtonClick();
            return false;
        }
        keyPressEvent(key);
        return true;
    }
    const bool handle = watched == SpeedButton1 || watched == BitBtn1 || watched == Shape1;
    if (!handle) {
        if (event->type() == QEvent::MouseMove) Timer1->stop();
        return QWidget::eventFilter(watched, event);
    }
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* e = static_cast<QMouseEvent*>(event);
            BitBtn1MouseDown(e->button(), e->globalPosition().toPoint());
            return watched != SpeedButton1;
        }
        case QEvent::MouseMove:
            SpeedButton1MouseMove(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
            return false;
        case QEvent::MouseButtonRelease: {
            auto* e = static_cast<QMouseEvent*>(event);
            if (watched == SpeedButton1) {
                // Let the button pop up first; switching may hide and show this window.
                const QPoint at = e->globalPosition().toPoint();
                QMetaObject::invokeMethod(this, [this, at] { SpeedButton1MouseUp(at); }, Qt::QueuedConnection);
                return false;
            }
            BitBtn1MouseUp(e->globalPosition().toPoint());
            return true;
        }
        default:
            return false;
    }
}

QString ToolbarWindow::WidthText() const { return ComboBox1->currentText(); }
void ToolbarWindow::SetUndoEnabled(bool on) { SpeedButton23->setEnabled(on); }
bool ToolbarWindow::UndoEnabled() const { return SpeedButton23->isEnabled(); }
void ToolbarWindow::SetRedoEnabled(bool on) { SpeedButton79->setEnabled(on); }
bool ToolbarWindow::RedoEnabled() const { return SpeedButton79->isEnabled(); }
void ToolbarWindow::SetZoom100Enabled(bool on) { SpeedButton77->setEnabled(on); }
bool ToolbarWindow::AngleSnapChecked() const { return N10->isChecked(); }
