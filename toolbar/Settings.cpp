// Drawing settings on the toolbar: the colour swatch and palette, the width box
// and its spinner, and the settings menu.

#include <QActionGroup>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>

#include "about/AboutBox.h"
#include "platform/Autostart.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "platform/Random.h"
#include "surface/DrawingSurface.h"
#include "surface/Share.h"
#include "surface/WidthBox.h"
#include "toolbar/InterfaceScale.h"
#include "toolbar/ToolbarWindow.h"

namespace {
// The swatch's cycle, one colour per click.
constexpr TColor kColorCycle[18] = {clRed,    clGreen,  clBlue, clGray,   clFuchsia, clGray,
                                    clBlack,  clLime,   clSilver, clMaroon, clNavy,  clOlive,
                                    clPurple, clAqua,   clSilver, clTeal,   clWhite, clYellow};

// Palette cells 1..14 have fixed colours; 20..26 get random ones each time the palette opens.
constexpr TColor kFixedCells[15] = {0,        clRed,  clSilver, clGray,   clTeal,  clPurple, clNavy, clOlive,
                                    clGreen, clMaroon, clBlack, clLime, clYellow, clWhite, clBlue};

// The colour is kept twice: the property is what PaletteCellColor reads back, the style sheet is
// only what the user sees. Repainting a cell through this function keeps the two equal.
void PaintCell(QFrame* cell, TColor color) {
    cell->setProperty("color", uint(color));
    cell->setStyleSheet(QStringLiteral("QFrame { background: %1; border: 1px solid #808080; }")
                            .arg(QColor(ToQRgb(color)).name()));
}

// Palette cells are frames: a click on one chooses its colour.
class CellClick : public QObject {
public:
    // Parented to the cell, so the filter goes when the cell does and cell_ cannot outlive its
    // target in use.
    CellClick(ToolbarWindow* toolbar, QFrame* cell) : QObject(cell), toolbar_(toolbar), cell_(cell) {
        cell->installEventFilter(this);
    }
    // A frame has no click signal, so the release of a mouse button stands in for one. Returning
    // true ends the event here; other events go on to the cell as usual.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease) {
            toolbar_->Panel01Click(cell_);
            return true;
        }
        return false;
    }

private:
    ToolbarWindow* toolbar_;
    QFrame* cell_;
};
// Typing into the width box starts when the box gets the keyboard: a width the box
// refuses takes it back to what it held then.
class WidthTypingStart : public QObject {
public:
    WidthTypingStart(ToolbarWindow* toolbar, QLineEdit* edit) : QObject(edit), toolbar_(toolbar) {
        edit->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::FocusIn) toolbar_->WidthBoxFocused();
        return false;
    }

private:
    ToolbarWindow* toolbar_;
};
}  // namespace

TColor ToolbarWindow::PaletteCellColor(const QFrame* cell) { return TColor(cell->property("color").toUInt()); }

void ToolbarWindow::BuildSettings() {
    Panel4 = new QFrame(this);
    Panel4->setFrameShape(QFrame::Box);
    Panel4->setAutoFillBackground(true);
    Panel4->resize(7 * 18 + 6, 3 * 18 + 6);
    Panel4->hide();
    int n = 0;
    for (int number : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 20, 21, 22, 23, 24, 25, 26}) {
        auto* cell = new QFrame(Panel4);
        cell->setObjectName(QStringLiteral("Panel%1").arg(number, 2, 10, QLatin1Char('0')));
        cell->setGeometry(3 + (n % 7) * 18, 3 + (n / 7) * 18, 17, 17);
        PaintCell(cell, number <= 14 ? kFixedCells[number] : clWhite);
        new CellClick(this, cell);
        PaletteCells[number] = cell;
        ++n;
    }

    Image1->OnClick = [this] { Image1Click(); };
    Image1->OnDblClick = [this] { Image1DblClick(); };
    connect(Button1, &QToolButton::clicked, this, [this] { Button1Click(); });
    connect(ComboBox1->lineEdit(), &QLineEdit::textEdited, this, [this] { ComboBox1Change(); });
    connect(ComboBox1, &QComboBox::activated, this, [this] {
        ComboBox1Change();
        WidthBeforeTyping = BoxWidth;
    });
    new WidthTypingStart(this, ComboBox1->lineEdit());
    connect(UpDown1Up, &QToolButton::clicked, this, [this] { UpDown1Click(true); });
    connect(UpDown1Down, &QToolButton::clicked, this, [this] { UpDown1Click(false); });

    PopupMenu1 = new QMenu(this);
    auto check = [](QAction* a, bool on) {
        a->setCheckable(true);
        a->setChecked(on);
        return a;
    };
    N7 = check(PopupMenu1->addAction(QStringLiteral("自动隐藏")), true);
    N2 = PopupMenu1->addAction(QStringLiteral("线型"));
    N2->setVisible(false);
    auto* lineStyles = new QActionGroup(this);
    auto lineStyle = [&](const char* caption, TPenStyle style, bool on) {
        QAction* a = check(PopupMenu1->addAction(QString::fromUtf8(caption)), on);
        lineStyles->addAction(a);
        connect(a, &QAction::triggered, this, [this, style] { LineStyle = style; });
        return a;
    };
    N3 = lineStyle("实线", psSolid, true);
    N4 = lineStyle("虚线", psDash, false);
    N5 = lineStyle("点画线", psDashDot, false);
    N8 = lineStyle("双点画线", psDashDotDot, false);

    N11 = PopupMenu1->addMenu(QStringLiteral("混色模式"));
    auto* mixModes = new QActionGroup(this);
    auto mixMode = [&](const char* caption, TPenMode mode, bool on) {
        QAction* a = check(N11->addAction(QString::fromUtf8(caption)), on);
        mixModes->addAction(a);
        connect(a, &QAction::triggered, this, [this, mode] { PenMixMode = mode; });
        return a;
    };
    N15 = mixMode("指定的颜色", pmCopy, true);
    N16 = mixMode("异或反色", pmNotXor, false);
    N12 = mixMode("相反色", pmNot, false);
    N13 = mixMode("色光混合色", pmMerge, false);
    N14 = mixMode("颜料混合色", pmXor, false);

    N10 = check(PopupMenu1->addAction(QStringLiteral("角度磁吸")), true);
    N17 = check(PopupMenu1->addAction(QStringLiteral("显示提示信息")), true);

    N18 = PopupMenu1->addMenu(QStringLiteral("填充模式"));
    auto* fillStyles = new QActionGroup(this);
    auto fillStyle = [&](const char* caption, TBrushStyle style, bool on) {
        QAction* a = check(N18->addAction(QString::fromUtf8(caption)), on);
        fillStyles->addAction(a);
        connect(a, &QAction::triggered, this, [this, style] { FillStyle = style; });
        return a;
    };
    N19 = fillStyle("实心填充", bsSolid, true);
    N20 = fillStyle("水平线", bsHorizontal, false);
    N21 = fillStyle("垂直线", bsVertical, false);
    N22 = fillStyle("左斜线", bsFDiagonal, false);
    N23 = fillStyle("右斜线", bsBDiagonal, false);
    N24 = fillStyle("网格线", bsCross, false);
    N25 = fillStyle("交叉线", bsDiagCross, false);

    ScaleMenu = PopupMenu1->addMenu(QStringLiteral("界面大小"));
    auto* scales = new QActionGroup(this);
    auto scale = [&](const QString& caption, std::optional<int> percent) {
        QAction* a = check(ScaleMenu->addAction(caption), false);
        a->setData(percent ? *percent : 0);
        scales->addAction(a);
        connect(a, &QAction::triggered, this, [this, percent] { ScaleChosen(percent); });
        ScaleActions.push_back(a);
    };
    scale(QStringLiteral("跟随系统"), std::nullopt);
    for (int percent : InterfaceScale::kChoices) scale(QStringLiteral("%1%").arg(percent), percent);
    ShowScaleChoice(InterfaceScale::Applied());

    // There is a picture only while the pointer is on; a click before that is told so
    // rather than left without an answer.
    QAction* copyPicture = PopupMenu1->addAction(QStringLiteral("复制到剪贴板"));
    connect(copyPicture, &QAction::triggered, this, [] {
        if (CurrentSurface)
            CopyToClipboard(*CurrentSurface);
        else
            Dialogs::Current().Message(kSwitchOnBeforeCopy);
    });
    N27 = PopupMenu1->addAction(QStringLiteral("恢复上次的板书"));
    connect(N27, &QAction::triggered, this, [this] { N27Click(); });
    N28 = check(PopupMenu1->addAction(QStringLiteral("开机时自动启动")), Autostart::IsOn());
    connect(N28, &QAction::triggered, this, [this] { N28Click(); });
    // The entry may have been removed or added outside the program since the last look.
    connect(PopupMenu1, &QMenu::aboutToShow, this, [this] { ShowAutostartState(); });
    PopupMenu1->addSeparator();
    N26 = PopupMenu1->addAction(QStringLiteral("关于"));
    N9 = PopupMenu1->addAction(QStringLiteral("帮助"));
    N1 = PopupMenu1->addAction(QStringLiteral("退出"));

    connect(N7, &QAction::triggered, this, [this] { N7Click(); });
    connect(N17, &QAction::triggered, this, [this] { N17Click(); });
    connect(N26, &QAction::triggered, this, [this] { N26Click(); });
    connect(N9, &QAction::triggered, this, [this] { N9Click(); });
    connect(N1, &QAction::triggered, this, [this] { N1Click(); });
    connect(SpeedButton7, &QToolButton::clicked, this, [this] { SpeedButton7Click(); });
}

// Pen and brush take the same colour so that the outline does not stand out. The pen's width is
// left alone, since the width handlers keep it on this same canvas.
void ToolbarWindow::PaintSwatch(TColor color) {
    TCanvas& swatch = Image1->Canvas();
    swatch.Pen.Color = color;
    swatch.Brush.Color = color;
    swatch.Brush.Style = bsSolid;
    swatch.Rectangle(0, 0, Image1->Picture().Width(), Image1->Picture().Height());
}

// Used for choices made with the mouse, which always reach the surface as well. Compare KeyColor,
// which leaves the surface to its caller.
void ToolbarWindow::ApplyColor(TColor color) {
    PaintSwatch(color);
    PenColor = color;
    if (CurrentSurface) {
        CurrentSurface->Canvas().Pen.Color = color;
        CurrentSurface->SurfacePenColor = color;
    }
}

// Also moves the swatch's cycle, so the next click on the swatch continues from the key's colour;
// ApplyColor leaves the cycle as it is.
void ToolbarWindow::KeyColor(TColor color, int cycle) {
    PaintSwatch(color);
    PenColor = color;
    ColorCycle = cycle;
}

void ToolbarWindow::Image1Click() {
    // Takes the colour first and advances afterwards, so ColorCycle names the next colour, not the
    // current one. At 17 the click gives clYellow and the index wraps to 0. It must stay within 0
    // to 17, the bounds of the array.
    const TColor color = kColorCycle[ColorCycle];
    ColorCycle = ColorCycle >= 17 ? 0 : ColorCycle + 1;
    ApplyColor(color);
    Panel4->hide();
    AutoSize();
}

void ToolbarWindow::Image1DblClick() {
    if (const auto color = Dialogs::Current().Color(PenColor)) ApplyColor(*color);
    // A text being typed gets the keys back: letters typed next are text, not colours.
    if (CurrentSurface && CurrentSurface->Paneltext->isVisible()) {
        CurrentSurface->activateWindow();
        CurrentSurface->Paneltext->setFocus();
    }
}

void ToolbarWindow::Button1Click() {
    const bool wasVisible = Panel4->isVisible();
    SyncToolPanels();
    Panel4->setVisible(!wasVisible);
    // Kept on the screen by placing the palette, never by moving the toolbar: the ▲ just
    // clicked must stay under the pointer, or the second click lands on another button.
    PlacePopOut(Panel4, {Panel1->x() + Panel6->x() - 40, Button1->y() + Panel6->y() + Button1->height()},
                Button1->y() + Panel6->y());
    Panel4->raise();
    AutoSize();
    if (Panel4->isVisible())
        for (int number = 20; number <= 26; ++number)
            PaintCell(PaletteCells[number], RGB(Random(256), Random(256), Random(256)));
}

void ToolbarWindow::Panel01Click(QFrame* cell) {
    ApplyColor(PaletteCellColor(cell));
    Panel4->hide();
    AutoSize();
}

void ToolbarWindow::ComboBox1Change() {
    int width = 0;
    try {
        width = StrToInt(ComboBox1->currentText());
    } catch (const EConvertError&) {
        ShowMessage(WidthBoxMessage());
        return;
    }
    if (width > kWidestPen) {
        // The box goes back to the width it held before this typing, before the message
        // waits, so that no stroke reads the refused text; selected, so the next number
        // typed replaces it.
        SetPenWidth(WidthBeforeTyping);
        ComboBox1->setEditText(QString::number(WidthBeforeTyping));
        ComboBox1->lineEdit()->selectAll();
        ShowMessage(WidthBoxMessage());
        return;
    }
    // Taken as typed down to the lowest width the tools build figures for.
    SetPenWidth(std::max(width, kLowestPen));
}

void ToolbarWindow::WidthBoxFocused() {
    // A number the box shows is the width a stroke would use: the one to go back to.
    try {
        WidthBeforeTyping = WidthFromText(ComboBox1->currentText());
    } catch (const EConvertError&) {
        WidthBeforeTyping = BoxWidth;
    }
}

void ToolbarWindow::SetPenWidth(int width) {
    BoxWidth = width;
    PenWidth = ScaledWidth(width, Scale);
    Image1->Canvas().Pen.Width = width;
    if (CurrentSurface) CurrentSurface->Canvas().Pen.Width = PenWidth;
}

void ToolbarWindow::UpDown1Click(bool up) {
    // The spinner steps from the width the box shows, however it got there (the list,
    // typing, a digit key); held within its range first, so no sum can overflow.
    int from = UpDown1Position;
    try {
        from = std::clamp(StrToInt(ComboBox1->currentText()), 0, 251);
    } catch (const EConvertError&) {
        // No number in the box: step from where the spinner stood.
    }
    UpDown1Position = std::clamp(from + (up ? 1 : -1), 1, 250);
    ComboBox1->setEditText(QString::number(UpDown1Position));
    SetPenWidth(UpDown1Position);
    WidthBeforeTyping = UpDown1Position;
}

// The menu is a window of its own and needs screen coordinates, hence the sum of toolbar, panel
// and button offsets. popup returns at once, without waiting for a choice.
void ToolbarWindow::SpeedButton7Click() {
    PopupMenu1->popup(QPoint(Left() + Panel6->x() + SpeedButton7->x(),
                             Top() + Panel6->y() + SpeedButton7->y() + SpeedButton7->height()));
}

void ToolbarWindow::N7Click() {
    // The action has toggled its own check mark already.
    if (N7->isChecked())
        Timer2->start();
    else
        Timer2->stop();
}

// Without a surface the choice lives only in the action's check mark.
void ToolbarWindow::N17Click() {
    if (CurrentSurface) CurrentSurface->ShowHints = N17->isChecked();
}

void ToolbarWindow::N26Click() {
    if (aboutBox) {
        aboutBox->show();
        aboutBox->raise();
    }
}

void ToolbarWindow::N9Click() {
    ShowMessage(QStringLiteral(
                    "快捷键：\n+ -                放大 缩小\n方向键             移动屏幕内容\nESC              退出\n%1:    "
                    "启动或关闭电子教鞭 （可在 option.ini 中用 hotkey= 更改，如 hotkey=Ctrl+F9）\n数字键1~9:   线宽\nr:   红色（RED）\nb:   黑色（BLACK）\ng:   蓝色（BLUE）\np:   "
                    "紫色（PURPLE）\ns:   银色（SILVER）\nw:   白色（WHITE）\nY:   黄色（YELLOW）\nZ:   绿色\nx:   灰色\nc:   "
                    "自由画\nv:   画直线")
                    .arg(HotKeyText(SwitchKey)));
}

void ToolbarWindow::ShowAutostartState() { N28->setChecked(Autostart::IsOn()); }

void ToolbarWindow::N28Click() {
    // The action has toggled its own check mark already: it says what the teacher wants.
    const bool on = N28->isChecked();
    QString error;
    if (!Autostart::Set(on, QCoreApplication::applicationFilePath(), &error))
        ShowMessage(QStringLiteral("无法%1开机自动启动：%2").arg(on ? QStringLiteral("设置") : QStringLiteral("取消"), error));
    ShowAutostartState();
}

void ToolbarWindow::ShowScaleChoice(std::optional<int> percent) {
    // A scale written by hand that the menu does not offer checks no item.
    for (QAction* a : ScaleActions) a->setChecked(a->data().toInt() == (percent ? *percent : 0));
}

void ToolbarWindow::ScaleChosen(std::optional<int> percent) {
    if (!InterfaceScale::Store(percent)) {
        ShowScaleChoice(ScaleRestartPending ? InterfaceScale::FromText(InterfaceScale::StoredText())
                                            : InterfaceScale::Applied());
        ShowMessage(QStringLiteral("界面大小无法保存：%1 不能写入。").arg(TIniFile(QStringLiteral("option.ini")).FileName()));
        return;
    }
    const bool wasPending = ScaleRestartPending;
    ScaleRestartPending = percent != InterfaceScale::Applied();
    if (!ScaleRestartPending) return;
    // Qt sizes the controls only as it starts: the program starts again, which must not
    // take the drawing from under the teacher.
    if (!PointerOn) {
        QTimer::singleShot(0, this, [this] { RestartForScale(); });
    } else if (!wasPending) {
        ShowMessage(QStringLiteral("界面大小将在关闭电子教鞭时改变（程序会重新启动一次）。"));
    }
}

void ToolbarWindow::RestartForScale() {
    // Not after 退出, which switched off on its way to closing the toolbar.
    if (PointerOn || !ScaleRestartPending || !isVisible()) return;
    // Closed as by 退出, which keeps the toolbar's place for the next start.
    InterfaceScale::RequestRestart();
    // A dialog still waiting keeps the program as it is: the next switch-off tries again.
    if (!close()) {
        InterfaceScale::RequestRestart(false);
        return;
    }
    // The top is kept in desktop units, which change size with the scale: the toolbar
    // stays at the same height on the screen.
    const double from = Screen::PixelRatio();
    const double to =
        InterfaceScale::RatioOfStartAt(InterfaceScale::FromText(InterfaceScale::StoredText()), from);
    TIniFile(QStringLiteral("option.ini"))
        .WriteInteger(QStringLiteral("option"), QStringLiteral("top"), Round((Top() - Screen::Area().y()) * from / to));
}
