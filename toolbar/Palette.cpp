// The tool palette: every tool button, its code, the pop-out panels and the
// routine that keeps the panels in step with the chosen tool.

#include <QButtonGroup>
#include <QFile>
#include <QIcon>
#include <map>

#include "platform/Screen.h"
#include "surface/DrawingSurface.h"
#include "toolbar/ToolTable.h"

namespace {
using T = ToolbarWindow;

// Pop-out panels and the ▼ button that opens each, with the button it hangs under.
struct DropDown {
    // These are pointers to members, not widgets: the table can exist before BuildPalette has made
    // a button, and each use reads the current widget through this.
    QToolButton* T::*dropDown;
    QFrame* T::*panel;
    QToolButton* T::*owner;
    bool belowOwner;  // under the owner's bottom edge, else 15 px below its top
};
// Each owner here sits on Panel6, which is why DropDownClick adds Panel6's x to the owner's.
// SpeedButton27 has no row, because its Panel5 opens under the whole of Panel6 and not under one
// button.
const DropDown kDropDowns[] = {
    {&T::SpeedButton30, &T::Panel9, &T::SpeedButton11, false},
    {&T::SpeedButton31, &T::Panel8, &T::SpeedButton19, false},
    {&T::SpeedButton33, &T::Panel15, &T::SpeedButton10, false},
    {&T::SpeedButton32, &T::Panel16, &T::SpeedButton20, false},
    {&T::SpeedButton40, &T::Panel17, &T::SpeedButton9, false},
    {&T::SpeedButton41, &T::Panel18, &T::SpeedButton24, false},
    {&T::SpeedButton80, &T::Panel27, &T::SpeedButton8, false},
    {&T::SpeedButton60, &T::Panel7, &T::SpeedButton59, true},
};

// Buttons on Panel6 that are not tools: place, size, hint, caption.
struct Placed {
    // Serves as the object name and also picks the glyph file, so changing it changes the icon.
    const char* name;
    QToolButton* T::*button;
    int left, top, w, h;
    const char* hint;
    const char* caption;
};
// Places are in Panel6's own coordinates. BuildPalette makes these buttons before the tools, so a
// tool that overlaps one lies above it until the raise() calls there.
const Placed kPanel6Commands[] = {
    {"SpeedButton7", &T::SpeedButton7, 0, 1, 28, 38, "设置与选项", ""},
    {"SpeedButton5", &T::SpeedButton5, 0, 35, 28, 38, "清除所有标注", ""},
    {"SpeedButton27", &T::SpeedButton27, 17, 73, 10, 27, "", "▼"},
    {"SpeedButton23", &T::SpeedButton23, 28, 74, 25, 24, "撤消上一步操作", ""},
    {"SpeedButton80", &T::SpeedButton80, 43, 1, 10, 24, "", "▼"},
    {"SpeedButton40", &T::SpeedButton40, 43, 25, 10, 24, "", "▼"},
    {"SpeedButton41", &T::SpeedButton41, 43, 49, 10, 22, "", "▼"},
    {"SpeedButton79", &T::SpeedButton79, 54, 73, 28, 25, "重做刚才撤消的操作", ""},
    {"SpeedButton30", &T::SpeedButton30, 71, 2, 10, 21, "", "▼"},
    {"SpeedButton31", &T::SpeedButton31, 71, 25, 10, 24, "", "▼"},
    {"SpeedButton60", &T::SpeedButton60, 72, 50, 10, 23, "", "▼"},
    {"SpeedButton33", &T::SpeedButton33, 96, 2, 10, 23, "", "▼"},
    {"SpeedButton32", &T::SpeedButton32, 96, 25, 10, 24, "", "▼"},
    {"SpeedButton3", &T::SpeedButton3, 106, 41, 23, 20, "放大", "12"},
    {"SpeedButton4", &T::SpeedButton4, 106, 61, 23, 20, "缩小", "--"},
    {"SpeedButton77", &T::SpeedButton77, 106, 81, 23, 20, "恢复原始大小", "100%"},
    {"SpeedButton17", &T::SpeedButton17, 127, 48, 32, 25, "打开图像文件", ""},
    {"SpeedButton15", &T::SpeedButton15, 127, 73, 32, 25, "保存为文件", ""},
    {"SpeedButton2", &T::SpeedButton2, 160, 47, 49, 27, "切换绘图/移动状态", "绘图状态"},
    {"SpeedButton22", &T::SpeedButton22, 160, 74, 49, 23, "打开各科图库", "物理图库"},
};

// Tool buttons on Panel6 and where they sit.
const std::map<int, QRect> kPanel6Tools = {
    {1, {28, 0, 25, 25}},   {2, {28, 24, 25, 25}},  {12, {28, 48, 25, 25}}, {4, {56, 0, 25, 25}},
    {44, {56, 24, 25, 25}}, {116, {54, 49, 23, 25}}, {3, {81, 0, 25, 25}},  {33, {81, 25, 25, 25}},
    {5, {81, 49, 25, 25}},  {88, {82, 73, 25, 25}}, {7, {106, 1, 23, 20}},  {8, {106, 21, 23, 20}},
    {6, {-2, 71, 25, 27}},
};

// A button showing the glyph named after it, when there is one; otherwise its caption.
QToolButton* NewToolButton(QWidget* parent, const char* name, const char* hint, QRect geometry,
                           const char* caption = "") {
    // The parent owns the button. The name is looked up as an SVG among the program's Qt
    // resources, and the caption shows only when there is no such glyph.
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(QString::fromUtf8(hint));
    button->setAutoRaise(true);
    button->setGeometry(geometry);
    const QString glyph = QStringLiteral(":/glyphs/%1.svg").arg(QString::fromLatin1(name));
    if (QFile::exists(glyph)) {
        button->setIcon(QIcon(glyph));
        // The icon leaves 4 px of the shorter side free but is never under 8 px: a 25 by 25 button
        // gets 21, a 10 by 24 one gets 8 and not 6.
        const int side = std::max(8, std::min(geometry.width(), geometry.height()) - 4);
        button->setIconSize(QSize(side, side));
    } else {
        button->setText(QString::fromUtf8(caption));
    }
    return button;
}

QFrame* NewPopOut(QWidget* parent) {
    auto* panel = new QFrame(parent);
    panel->setFrameShape(QFrame::Box);
    panel->setAutoFillBackground(true);
    // Without an explicit hide, a child made before its parent is shown would appear together with
    // the parent.
    panel->hide();
    return panel;
}
}  // namespace

// Built at the first call and shared by all callers. The rows hold member pointers, so the table
// is valid before the buttons exist. Row order matters: BuildPalette gives the buttons of a
// pop-out panel their places in the order of their rows, so a row put in the middle shifts the
// later buttons of that panel.
const std::vector<ToolbarWindow::ToolRow>& ToolbarWindow::ToolTable() {
    static const std::vector<ToolRow> table = {
        {1, "SpeedButton8", &T::SpeedButton8, &T::Panel6, "自由画", true, nullptr, true, nullptr},
        {2, "SpeedButton9", &T::SpeedButton9, &T::Panel6, "画直线", true, nullptr, true, nullptr},
        {3, "SpeedButton10", &T::SpeedButton10, &T::Panel6, "长方形", true, nullptr, true, nullptr},
        {4, "SpeedButton11", &T::SpeedButton11, &T::Panel6, "圆形", true, nullptr, true, nullptr},
        {5, "SpeedButton12", &T::SpeedButton12, &T::Panel6, "插入文字", true, nullptr, true, nullptr},
        {6, "SpeedButton16", &T::SpeedButton16, &T::Panel6, "大橡皮擦，擦除框选区域", true, nullptr, true, nullptr},
        {7, "SpeedButton13", &T::SpeedButton13, &T::Panel6, "打√（大小随画笔粗线改变）", true, nullptr, true, nullptr},
        {8, "SpeedButton14", &T::SpeedButton14, &T::Panel6, "打×（大小随画笔大小而改变）", true, nullptr, true, nullptr},
        {9, "SpeedButton21", &T::SpeedButton21, &T::Panel15, "圆角长方形", true, nullptr, true, &T::Panel15},
        {12, "SpeedButton24", &T::SpeedButton24, &T::Panel6, "画带箭头直线", true, nullptr, true, nullptr},
        {20, "SpeedButton39", &T::SpeedButton39, &T::Panel17, "平面镜/墙壁", false, &T::SpeedButton9, true, &T::Panel17},
        {21, "SpeedButton67", &T::SpeedButton67, &T::Panel17, "波浪线", false, &T::SpeedButton9, false, &T::Panel17},
        {22, "SpeedButton75", &T::SpeedButton75, &T::Panel17, "水平垂直连续直线", false, &T::SpeedButton9, false, &T::Panel17},
        {23, "SpeedButton85", &T::SpeedButton85, &T::Panel17, "水平垂直连续直线", false, &T::SpeedButton9, false, &T::Panel17},
        {30, "SpeedButton37", &T::SpeedButton37, &T::Panel15, "空尺正方形", false, &T::SpeedButton10, true, &T::Panel15},
        {33, "SpeedButton20", &T::SpeedButton20, &T::Panel6, "实心长方形", true, nullptr, true, nullptr},
        {40, "SpeedButton36", &T::SpeedButton36, &T::Panel9, "空心正圆形", false, &T::SpeedButton11, true, &T::Panel9},
        {44, "SpeedButton19", &T::SpeedButton19, &T::Panel6, "实心圆形", true, nullptr, true, nullptr},
        {60, "SpeedButton74", &T::SpeedButton74, &T::Panel5, "擦除背景图", true, &T::SpeedButton16, true, nullptr},
        {66, "SpeedButton28", &T::SpeedButton28, &T::Panel5, "小橡皮擦", false, &T::SpeedButton16, true, &T::Panel5},
        {88, "SpeedButton26", &T::SpeedButton26, &T::Panel6, "选择范围（可用于复制，放大，缩小部分图像）", true, nullptr, true, nullptr},
        {90, "SpeedButton34", &T::SpeedButton34, &T::Panel15, "圆角空心正方形", false, &T::SpeedButton21, true, &T::Panel15},
        {101, "SpeedButton29", &T::SpeedButton29, &T::Panel19, "倾斜的正方形", false, nullptr, true, &T::Panel19},
        {102, "SpeedButton45", &T::SpeedButton45, &T::Panel19, "直角三角形", false, nullptr, true, &T::Panel19},
        {103, "SpeedButton44", &T::SpeedButton44, &T::Panel19, "等腰三角形", true, nullptr, true, &T::Panel19},
        {104, "SpeedButton46", &T::SpeedButton46, &T::Panel19, "梯形", false, nullptr, true, &T::Panel19},
        {105, "SpeedButton47", &T::SpeedButton47, &T::Panel19, "直角坐标系", false, nullptr, true, &T::Panel19},
        {106, "SpeedButton48", &T::SpeedButton48, &T::Panel19, "直角坐标系", false, nullptr, true, &T::Panel19},
        {107, "SpeedButton50", &T::SpeedButton50, &T::Panel19, "倾斜长方形", false, nullptr, true, &T::Panel19},
        {108, "SpeedButton51", &T::SpeedButton51, &T::Panel19, "倾斜的直角三角形", false, nullptr, true, &T::Panel19},
        {109, "SpeedButton53", &T::SpeedButton53, &T::Panel19, "平形四边形", false, nullptr, true, &T::Panel19},
        {110, "SpeedButton54", &T::SpeedButton54, &T::Panel19, "圆柱形", false, nullptr, true, &T::Panel19},
        {111, "SpeedButton52", &T::SpeedButton52, &T::Panel19, "长方体", true, nullptr, true, &T::Panel19},
        {112, "SpeedButton55", &T::SpeedButton55, &T::Panel19, "菱形", false, nullptr, true, &T::Panel19},
        {113, "SpeedButton56", &T::SpeedButton56, &T::Panel19, "圆锥体", false, nullptr, true, &T::Panel19},
        {114, "SpeedButton57", &T::SpeedButton57, &T::Panel19, "作垂线", false, nullptr, true, &T::Panel19},
        {115, "SpeedButton58", &T::SpeedButton58, &T::Panel19, "测量长度", false, nullptr, true, &T::Panel19},
        {116, "SpeedButton59", &T::SpeedButton59, &T::Panel6, "填充颜色", true, nullptr, true, &T::Panel5},
        {117, "SpeedButton61", &T::SpeedButton61, &T::Panel7, "吸取鼠标位置的颜色", false, nullptr, true, &T::Panel7},
        {120, "SpeedButton42", &T::SpeedButton42, &T::Panel18, "双箭头线", false, &T::SpeedButton24, true, &T::Panel18},
        {121, "SpeedButton43", &T::SpeedButton43, &T::Panel18, "中尺箭头直线", false, &T::SpeedButton24, true, &T::Panel18},
        {122, "SpeedButton65", &T::SpeedButton65, &T::Panel19, "抛物线", false, nullptr, true, &T::Panel19},
        {123, "SpeedButton66", &T::SpeedButton66, &T::Panel19, "正弦函数曲线", false, nullptr, true, &T::Panel19},
        {124, "SpeedButton68", &T::SpeedButton68, &T::Panel19, "弹簧", false, nullptr, true, &T::Panel19},
        {125, "SpeedButton69", &T::SpeedButton69, &T::Panel19, "量角器", false, nullptr, true, &T::Panel19},
        {126, "SpeedButton70", &T::SpeedButton70, &T::Panel19, "多边形", false, nullptr, true, &T::Panel19},
        {330, "SpeedButton38", &T::SpeedButton38, &T::Panel16, "实心正方形", false, &T::SpeedButton20, true, &T::Panel16},
        {331, "SpeedButton62", &T::SpeedButton62, &T::Panel16, "透明红", false, &T::SpeedButton20, true, &T::Panel16},
        {332, "SpeedButton63", &T::SpeedButton63, &T::Panel16, "透明黄", false, &T::SpeedButton20, true, &T::Panel16},
        {333, "SpeedButton64", &T::SpeedButton64, &T::Panel16, "透明蓝", false, &T::SpeedButton20, true, &T::Panel16},
        {401, "SpeedButton72", &T::SpeedButton72, &T::Panel9, "空心正圆形", false, &T::SpeedButton11, true, &T::Panel9},
        {402, "SpeedButton73", &T::SpeedButton73, &T::Panel9, "空心正圆形", false, &T::SpeedButton11, true, &T::Panel9},
        {403, "SpeedButton84", &T::SpeedButton84, &T::Panel9, "空心正圆形", false, &T::SpeedButton11, true, &T::Panel9},
        {405, "SpeedButton87", &T::SpeedButton87, &T::Panel9, "空心正圆形", false, &T::SpeedButton11, true, &T::Panel9},
        {440, "SpeedButton35", &T::SpeedButton35, &T::Panel8, "画实心正圆形", false, &T::SpeedButton19, true, &T::Panel8},
        {1001, "SpeedButton81", &T::SpeedButton81, &T::Panel27, "变色线", false, &T::SpeedButton8, true, &T::Panel27},
        {1002, "SpeedButton82", &T::SpeedButton82, &T::Panel27, "荧光刷1", false, &T::SpeedButton8, true, &T::Panel27},
        {1003, "SpeedButton83", &T::SpeedButton83, &T::Panel27, "荧光刷2", false, &T::SpeedButton8, true, &T::Panel27},
        {1005, "SpeedButton86", &T::SpeedButton86, &T::Panel27, "自由画", true, &T::SpeedButton8, true, &T::Panel27},
        {1161, "SpeedButton78", &T::SpeedButton78, &T::Panel7, "当前颜色填充，直到遇到当前色的边界", false, nullptr, true, &T::Panel5},
        {1220, "SpeedButton71", &T::SpeedButton71, &T::Panel19, "曲线", false, nullptr, true, &T::Panel19},
        // After the curve: the figure panel's buttons keep their places.
        {127, "SpeedButton88", &T::SpeedButton88, &T::Panel19, "频闪分析", false, nullptr, true, &T::Panel19},
    };
    return table;
}

// Finds tools alone: a command such as SpeedButton76 has no row, and an unknown code gives null,
// which the caller must expect. The pointer means something only after BuildPalette has filled the
// members.
QToolButton* ToolbarWindow::ToolButtonFor(int code) const {
    for (const ToolRow& row : ToolTable())
        if (row.code == code) return this->*row.button;
    return nullptr;
}

// Makes the buttons and pop-out panels in an order that counts: panels before the tools that sit
// in them, all buttons before the raise() calls and connections. Panel6, SpeedButton25 and
// SpeedButton49 are used here without being made, so they must exist already. A second call would
// make a second set of widgets.
void ToolbarWindow::BuildPalette() {
    for (const Placed& p : kPanel6Commands)
        this->*p.button = NewToolButton(Panel6, p.name, p.hint, QRect(p.left, p.top, p.w, p.h), p.caption);
    SpeedButton77->setEnabled(false);

    // These members must be filled before the table is walked, since each row reads its container
    // through them.
    for (QFrame* T::*panel : {&T::Panel5, &T::Panel7, &T::Panel8, &T::Panel9, &T::Panel15, &T::Panel16,
                              &T::Panel17, &T::Panel18, &T::Panel27})
        this->*panel = NewPopOut(this);
    Panel19 = NewPopOut(this);
    // Has a fixed size, unlike the other pop-outs. Its 22 tools fill three rows of up to nine: the
    // widest ends at 2 + 8 * 27 + 25 = 243 of 249, the lowest at 2 + 2 * 27 + 25 = 81 of 124.
    Panel19->setGeometry(7, 394, 249, 124);

    // Tool buttons: Panel6's at their places, the pop-out panels' in rows.
    std::map<QFrame*, int> countIn;
    // One exclusive group per container, so a choice in a pop-out panel does not release the
    // button checked on Panel6; ToolButtonClick links the two through mainDown.
    std::map<QFrame*, QButtonGroup*> groups;
    for (const ToolRow& row : ToolTable()) {
        QFrame* container = this->*row.container;
        QRect place;
        if (container == Panel6) {
            // at() throws for a code without an entry, so a new Panel6 row in the tool table needs
            // its rectangle in kPanel6Tools too.
            place = kPanel6Tools.at(row.code);
        } else {
            const int perRow = container == Panel19 ? 9 : 6;
            const int n = countIn[container]++;
            // The cells are 27 px apart for buttons of 25. The last tool of Panel19 has n = 21, so
            // it goes to column 3, row 2, at x 83, y 56.
            place = QRect(2 + (n % perRow) * 27, 2 + (n / perRow) * 27, 25, 25);
        }
        // The hint is passed a second time as the caption, so a tool without a glyph shows its
        // hint as text.
        QToolButton* b = NewToolButton(container, row.name, row.hint, place, row.hint);
        this->*row.button = b;
        if (row.group) {
            b->setCheckable(true);
            QButtonGroup*& group = groups[container];
            if (!group) {
                group = new QButtonGroup(container);
                group->setExclusive(true);
            }
            group->addButton(b);
        }
        const int code = row.code;
        // The lambda holds the code, not the row or the button, so a click takes the same path as
        // a direct call of ToolButtonClick with that code.
        connect(b, &QToolButton::clicked, this, [this, code] { ToolButtonClick(code); });
    }
    // The full-page fill is a command, not a tool: it sits among Panel7's tools.
    SpeedButton76 = NewToolButton(Panel7, "SpeedButton76", "全页填充",
                                  QRect(2 + countIn[Panel7]++ * 27, 2, 25, 25));
    // The counts now include SpeedButton76, which took the next free place on Panel7; sizing the
    // panels any earlier would cut it off. Panel6 never enters this map, as its tools have fixed
    // places.
    for (auto& [panel, count] : countIn) {
        if (panel == Panel19) continue;
        // Five buttons, as on Panel9, give 4 + 5 * 27 = 139 by 31. The + 5 rounds the row count
        // up, so a seventh button would start a second row and make the panel 58 high.
        panel->resize(4 + std::min(count, 6) * 27, 4 + ((count + 5) / 6) * 27);
    }
    // The starting choice on Panel6 and on Panel27. setChecked does not emit clicked, so neither
    // line runs ToolButtonClick.
    SpeedButton8->setChecked(true);
    SpeedButton86->setChecked(true);
    // Each ▼ overlaps the corner of the button it belongs to; it must lie above it (and
    // above the buttons made after it) or a click there chooses the tool instead.
    SpeedButton16->raise();
    // Must come after SpeedButton16's raise: that button covers x -2 to 22 and this one starts at
    // 17, so the later raise decides which of them gets a click on the shared strip.
    SpeedButton27->raise();
    for (const DropDown& d : kDropDowns) {
        QToolButton* dropDown = this->*d.dropDown;
        dropDown->raise();
        connect(dropDown, &QToolButton::clicked, this, [this, dropDown] { DropDownClick(dropDown); });
    }
    connect(SpeedButton27, &QToolButton::clicked, this, [this] { DropDownClick(SpeedButton27); });
    connect(SpeedButton25, &QToolButton::clicked, this, [this] { SpeedButton25Click(); });
    connect(SpeedButton49, &QToolButton::clicked, this, [this] { SpeedButton49Click(); });
    connect(SpeedButton3, &QToolButton::clicked, this, [this] { SpeedButton3Click(); });
    connect(SpeedButton4, &QToolButton::clicked, this, [this] { SpeedButton4Click(); });
    connect(SpeedButton77, &QToolButton::clicked, this, [this] { SpeedButton77Click(); });
    connect(SpeedButton15, &QToolButton::clicked, this, [this] { SpeedButton15Click(); });
    connect(SpeedButton17, &QToolButton::clicked, this, [this] { SpeedButton17Click(); });
    connect(SpeedButton76, &QToolButton::clicked, this, [this] { SpeedButton76Click(); });
}

// Makes code the current tool and brings buttons, surface and panels into line with it. The steps
// are driven by the tool's row, so a new tool needs no branch here. A code without a row returns
// before anything has changed.
void ToolbarWindow::ToolButtonClick(int code) {
    const auto& table = ToolTable();
    const auto row = std::find_if(table.begin(), table.end(), [code](const ToolRow& r) { return r.code == code; });
    if (row == table.end()) return;
    // Kept because CurrentTool already holds the new code when the surface is told, and
    // ToolChanged receives the one being left.
    const int previous = CurrentTool;
    CurrentTool = code;
    // A click has checked the button by itself; this line matters when the method is called with a
    // code and no click.
    if (row->group) (this->*row->button)->setChecked(true);
    // Marks the Panel6 button a pop-out tool belongs to: code 401 checks SpeedButton11, and the
    // exclusive group there releases the one checked before.
    if (row->mainDown) (this->*row->mainDown)->setChecked(true);
    if (row->hides) (this->*row->hides)->hide();
    if (CurrentSurface) CurrentSurface->ToolChanged(previous);
    // Rows 21 to 23 switch this off, so for them this method closes no panel but their own
    // Panel17, through hides.
    if (row->sync) SyncToolPanels();
    AutoSize();
}

// Closes the listed panels first and then lets the surface show those the current tool needs, so
// without a surface they all stay closed. Callers that toggle a panel must read its visibility
// before this call. Panel27 is not in the list: its tools close it through hides, and its ▼
// toggles it.
void ToolbarWindow::SyncToolPanels() {
    for (QFrame* panel : {Panel4, Panel5, Panel7, Panel8, Panel9, Panel15, Panel16, Panel17, Panel18, Panel19})
        panel->hide();
    SpeedButton49->setChecked(Panel19->isVisible());
    if (CurrentSurface) CurrentSurface->ShowToolPanels(CurrentTool);
    AutoSize();
}

// Opens the panel belonging to a ▼ button, or closes it if it was open. The panel and its position
// are worked out first, then the other panels are synchronised, and the wanted one is shown,
// placed and raised last.
void ToolbarWindow::DropDownClick(QToolButton* dropDown) {
    QFrame* panel = nullptr;
    int left = 0, top = 0, ownerTop = 0;
    if (dropDown == SpeedButton27) {
        panel = Panel5;
        left = SpeedButton16->x() + Panel6->x();
        top = Panel6->y() + Panel6->height();
        ownerTop = Panel6->y();
    } else {
        for (const DropDown& d : kDropDowns) {
            if (this->*d.dropDown != dropDown) continue;
            panel = this->*d.panel;
            const QToolButton* owner = this->*d.owner;
            left = owner->x() + Panel6->x();
            // SpeedButton59 stands at y 49 and is 25 high, so its panel gets 49 + 25 + 6 = 80;
            // SpeedButton11 at y 0 gets 15.
            top = d.belowOwner ? owner->y() + owner->height() + 6 : owner->y() + 15;
            ownerTop = owner->y() + Panel6->y();
        }
    }
    // A button that is neither SpeedButton27 nor in kDropDowns leaves panel null, and the click
    // does nothing.
    if (!panel) return;
    // Read before SyncToolPanels, which hides most of these panels; read after it, an open panel
    // would look closed and a second click would open it again.
    const bool wasVisible = panel->isVisible();
    SyncToolPanels();
    panel->setVisible(!wasVisible);
    PlacePopOut(panel, {left, top}, ownerTop);
    panel->raise();
    AutoSize();
}

// Folds the button area away or brings it back. Panel6 follows ButtonsShown, and SpeedButton49 and
// Panel19 follow Panel6.
void ToolbarWindow::SpeedButton25Click() {
    SyncToolPanels();
    // Comes after the sync so that Panel5 ends up closed whatever ShowToolPanels did with it.
    Panel5->hide();
    ButtonsShown = !ButtonsShown;
    SpeedButton25->setChecked(ButtonsShown);
    Panel6->setVisible(ButtonsShown);
    AutoSize();
    // Needs the width AutoSize has just set. With the screen's right edge at 1024 and a width of
    // 209, a toolbar at 900 moves to 815; one further left stays where it is.
    if (Left() > ScreenRight() - width()) SetLeft(ScreenRight() - width());
    SpeedButton49->setEnabled(Panel6->isVisible());
    // The sync above may have left Panel19 open for the current tool; it must not stay open while
    // Panel6 is folded away.
    if (Panel6->isHidden()) Panel19->hide();
    SpeedButton49->setChecked(Panel19->isVisible());
    AutoSize();
    if (Panel6->isVisible()) KeepOnScreen();
}

void ToolbarWindow::SpeedButton49Click() {
    // Taken before the sync for the same reason as in DropDownClick: the sync hides Panel19 and
    // releases SpeedButton49.
    const bool wasVisible = Panel19->isVisible();
    SyncToolPanels();
    Panel19->setVisible(!wasVisible);
    SpeedButton49->setChecked(Panel19->isVisible());
    // Placed once the toolbar stands at the edge, so the placement sees where it will be.
    AutoSize();
    // Runs on closing as well as on opening, so each click puts the toolbar against the right edge
    // of the screen.
    SetLeft(ScreenRight() - width());
    PlacePopOut(Panel19, {BitBtn1->x(), SpeedButton16->y() + SpeedButton16->height()}, Panel6->y());
    AutoSize();
}
