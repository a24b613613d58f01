// The operations panel Panel3 beside a selection, and its palette Panel5. Every
// operation works on the picture directly and keeps the selection (clearing ends it);
// each one that changes the picture is one undo step, recorded without the frame.

#include <QLabel>
#include <QMouseEvent>
#include <cmath>
#include <limits>

#include "platform/Dialogs.h"
#include "platform/Screen.h"
#include "surface/ImageFiles.h"
#include "tools/selection/Selection.h"

// Both the stored colour and the palette are set through SetColor, so they agree from the start.
// Without setAutoFillBackground the Window colour of the palette would not be painted.
ColourPanel::ColourPanel(QWidget* parent, TColor colour) : QFrame(parent), colour_(colour) {
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setAutoFillBackground(true);
    SetColor(colour);
}

// Keeps the value for Color() and paints it through the palette's Window role. It does not run
// OnClick, so code that sets Panel0's colour has to start the recolouring itself.
void ColourPanel::SetColor(TColor colour) {
    colour_ = colour;
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(ToQRgb(colour)));
    setPalette(p);
}

// Acts on the press, not the release. Other buttons do nothing, and neither does a panel without a
// handler.
void ColourPanel::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && OnClick) OnClick();
}

namespace {

QToolButton* PanelButton(QWidget* parent, int left, int top, int w, int h, const QString& text,
                         const QString& hint) {
    auto* b = new QToolButton(parent);
    b->setGeometry(left, top, w, h);
    b->setText(text);
    b->setToolTip(hint);
    b->setAutoRaise(true);
    return b;
}

// Runs an operation that needs a selection with pixels in it.
template <typename Op>
void WithSelection(DrawingSurface& s, Op op) {
    // With no active selection, or a rectangle that is empty or inverted, the operation is
    // silently skipped. This copy serves only the check: the operation gets the live state and may
    // replace SelRect.
    const TRect r = Sel(s).SelRect;
    if (!s.SelectionActive || r.Width() <= 0 || r.Height() <= 0) return;
    op(Sel(s));
}

// After an operation moved or changed the piece: one undo step, the frame, the panel.
void Finish(DrawingSurface& s) {
    // The order matters: the step is recorded while the frame is still hidden, then the frame and
    // the panel are placed by the new SelRect. Callers therefore hide the frame and set SelRect
    // before they come here.
    RecordSelectionStep(s);
    ShowFrame(s);
    PlaceSelectionPanel(s);
}

}  // namespace

// Builds the widgets once and wires them to the operations. Qt parents own them: Panel3 most of
// them, the surface Panel5. The handlers hold the surface by reference and, for the palette, this
// object's address, so both must stay in place while the widgets can be clicked.
SelectionState::SelectionState(DrawingSurface& s) {
    QFrame* p = s.Panel3;
    p->resize(249, 67);
    SpeedButton7 = PanelButton(p, 0, 0, 30, 30, QStringLiteral("+"), QStringLiteral("放大选区图像"));
    SpeedButton8 = PanelButton(p, 30, 0, 30, 30, QStringLiteral("−"), QStringLiteral("缩小选区图像"));
    SpeedButton14 = PanelButton(p, 61, 2, 30, 30, QStringLiteral("填"), QStringLiteral("填充背景色"));
    SpeedButton13 = PanelButton(p, 83, 2, 30, 30, QStringLiteral("删"), QStringLiteral("删除选区里的内容"));
    CheckBox1 = new QCheckBox(QStringLiteral("克隆"), p);
    CheckBox1->setGeometry(113, 8, 49, 17);
    CheckBox1->setToolTip(QStringLiteral("勾选后，拖动可复制图像"));
    SpeedButton15 =
        PanelButton(p, 156, 2, 30, 30, QStringLiteral("存"), QStringLiteral("将选区内容保存为文件"));
    Panel0 = new ColourPanel(p, clRed);
    Panel0->setGeometry(192, 5, 33, 24);
    Button1 = new QPushButton(QStringLiteral("▲"), p);
    Button1->setGeometry(228, 8, 20, 21);
    Button1->setStyleSheet(QStringLiteral("QPushButton { color: red; }"));
    Button1->setToolTip(QStringLiteral("选择颜色"));
    SpeedButton9 =
        PanelButton(p, 0, 32, 30, 30, QStringLiteral("↺"), QStringLiteral("将选区图像向左旋转90度"));
    SpeedButton10 =
        PanelButton(p, 31, 32, 30, 30, QStringLiteral("180"), QStringLiteral("将选区图像向左旋转180度"));
    SpeedButton11 =
        PanelButton(p, 62, 32, 30, 30, QStringLiteral("↻"), QStringLiteral("将选区图像向右旋转90度"));
    SpeedButton18 = PanelButton(p, 93, 32, 30, 30, QStringLiteral("⇆"), QStringLiteral("水平翻转"));
    SpeedButton17 = PanelButton(p, 124, 32, 30, 30, QStringLiteral("⇅"), QStringLiteral("垂直翻转"));
    SpeedButton12 =
        PanelButton(p, 155, 32, 25, 30, QStringLiteral("∠"), QStringLiteral("将选区图像向左旋转任意度"));
    ComboBox1 = new QComboBox(p);
    ComboBox1->setEditable(true);
    ComboBox1->setGeometry(185, 36, 61, 28);
    QFont font = ComboBox1->font();
    font.setPixelSize(16);
    ComboBox1->setFont(font);
    ComboBox1->setToolTip(QStringLiteral("旋转的角度，正数为顺时针方向，负数为逆时针方向"));
    for (const char* item : {"30", "45", "60", "75", "-30", "-45", "-60", "-75", "120", "135", "150", "210",
                             "225", "240", "300", "315", "330"})
        ComboBox1->addItem(QString::fromLatin1(item));
    // Adds 10 to 350 in tens after the hand-picked angles. Values such as 30 and 120 are in both
    // groups and so appear twice in the list.
    for (int a = 10; a <= 350; a += 10) ComboBox1->addItem(QString::number(a));
    // Choosing one of the blank entries empties the box, and TurnByAngleBox then does nothing.
    ComboBox1->addItem(QString());
    ComboBox1->addItem(QString());
    ComboBox1->setEditText(QStringLiteral("45"));

    // A child of the surface rather than of Panel3, because Qt clips children to their parent and
    // the palette opens beside that panel.
    Panel5 = new QFrame(&s);
    Panel5->resize(89, 98);
    Panel5->setFrameShape(QFrame::StyledPanel);
    Panel5->setAutoFillBackground(true);
    Panel5->hide();
    struct Swatch {
        int left, top;
        TColor colour;
    };
    // Panel01 .. Panel14, in the order of their names.
    constexpr Swatch kSwatches[14] = {
        {0, 0, clRed},    {27, 77, clFuchsia}, {3, 38, clGray},   {3, 58, clTeal},    {3, 77, clPurple},
        {56, 0, clNavy},  {56, 38, clOlive},   {27, 0, clGreen},  {27, 58, clMaroon}, {56, 58, clBlack},
        {27, 38, clLime}, {0, 19, clYellow},   {56, 19, clWhite}, {27, 19, clBlue},
    };
    for (int i = 0; i < 14; ++i) {
        auto* swatch = new ColourPanel(Panel5, kSwatches[i].colour);
        swatch->setGeometry(kSwatches[i].left, kSwatches[i].top, 25, 18);
        // Panel0 must take the colour first, since RecolourSelection reads it from there. The
        // swatch pointer is captured by value because the loop variable is gone by the time of a
        // click.
        swatch->OnClick = [&s, this, swatch] {
            Panel0->SetColor(swatch->Color());
            RecolourSelection(s);
        };
        PaletteColours[i] = swatch;
    }
    Panel6 = new ColourPanel(Panel5, clWhite);
    Panel6->setGeometry(56, 77, 25, 18);
    auto* dots = new QLabel(QStringLiteral("..."), Panel6);
    QFont bold = dots->font();
    bold.setBold(true);
    dots->setFont(bold);
    dots->setGeometry(0, 0, 25, 18);
    dots->setAlignment(Qt::AlignCenter);
    // The label covers the whole of Panel6, so mouse presses have to pass through it to reach
    // Panel6's handler.
    dots->setAttribute(Qt::WA_TransparentForMouseEvents);
    Panel6->OnClick = [&s, this] {
        // The dialog starts from the current colour. If it returns none, neither Panel0 nor the
        // picture changes.
        if (const auto colour = Dialogs::Current().Color(Panel0->Color())) {
            Panel0->SetColor(*colour);
            RecolourSelection(s);
        }
    };

    QObject::connect(SpeedButton7, &QToolButton::clicked, p, [&s] { ZoomSelectionIn(s); });
    QObject::connect(SpeedButton8, &QToolButton::clicked, p, [&s] { ZoomSelectionOut(s); });
    QObject::connect(SpeedButton14, &QToolButton::clicked, p, [&s] { FillSelection(s); });
    QObject::connect(SpeedButton13, &QToolButton::clicked, p, [&s] { ClearSelection(s); });
    QObject::connect(SpeedButton15, &QToolButton::clicked, p, [&s] { SaveSelection(s); });
    QObject::connect(Button1, &QPushButton::clicked, p, [&s] { TogglePalette(s); });
    // RotateSelection counts positive angles anticlockwise on screen: at 90, RotatePoint takes (1,
    // 0) to (0, -1), which is up. A right turn is therefore passed as 270. It checks for an empty
    // rectangle but not for an active selection, hence the wrapper, and it records its own step.
    QObject::connect(SpeedButton9, &QToolButton::clicked, p,
                     [&s] { WithSelection(s, [&](auto&) { RotateSelection(s, 90); }); });
    QObject::connect(SpeedButton10, &QToolButton::clicked, p,
                     [&s] { WithSelection(s, [&](auto&) { RotateSelection(s, 180); }); });
    QObject::connect(SpeedButton11, &QToolButton::clicked, p,
                     [&s] { WithSelection(s, [&](auto&) { RotateSelection(s, 270); }); });
    QObject::connect(SpeedButton12, &QToolButton::clicked, p, [&s] { TurnByAngleBox(s); });
    QObject::connect(SpeedButton18, &QToolButton::clicked, p, [&s] { MirrorSelection(s, true); });
    QObject::connect(SpeedButton17, &QToolButton::clicked, p, [&s] { MirrorSelection(s, false); });
    Panel0->OnClick = [&s] { RecolourSelection(s); };
}

namespace {
// Zoom's margins: half the side in whole pixels, a fifth of it, rounded half to even.
int ZoomMargin(int side) { return Round((side / 2) * 0.2); }
}  // namespace

// Stretches the picture's own pixels about the centre. A width of 100 gives a margin of Round(50 *
// 0.2) = 10 on each side, so 120 in all. Sides under 6 round to a margin of 0 and do not grow. The
// frame is hidden first so that it is not stretched along.
void ZoomSelectionIn(DrawingSurface& s) {
    WithSelection(s, [&](SelectionState& st) {
        HideFrame(s);
        const TRect r = st.SelRect;
        const int a = ZoomMargin(r.Width()), c = ZoomMargin(r.Height());
        const TRect n = Rect(r.Left - a, r.Top - c, r.Right + a, r.Bottom + c);
        s.Canvas().CopyRect(n, s.Canvas(), r);
        st.SelRect = n;
        st.SelCopyRect = Rect(0, 0, n.Width(), n.Height());
        Finish(s);
    });
}

// Draws the smaller piece from SelCopy, not from the picture. It does not exactly undo a zoom in:
// 100 grows to 120, whose margin is 12, and comes back as 96.
void ZoomSelectionOut(DrawingSurface& s) {
    WithSelection(s, [&](SelectionState& st) {
        HideFrame(s);
        const TRect r = st.SelRect;
        // The snapshot goes back over the old area before the piece is drawn. In the other order
        // it would wipe out the piece, which lies inside that area.
        s.Canvas().CopyRect(r, st.SelSnapshot.Canvas(), r);
        const int a = ZoomMargin(r.Width()), c = ZoomMargin(r.Height());
        const TRect n = Rect(r.Left + a, r.Top + c, r.Right - a, r.Bottom - c);
        s.Canvas().CopyRect(n, st.SelCopy.Canvas(), HeldRect(st));
        st.SelRect = n;
        Finish(s);
    });
}

// The box counts clockwise turns as positive and RotateSelection anticlockwise ones, so the sign
// is flipped: "405" leaves 45 and is passed as -45.
void TurnByAngleBox(DrawingSurface& s) {
    WithSelection(s, [&](SelectionState& st) {
        const QString text = st.ComboBox1->currentText().trimmed();
        if (text.isEmpty()) return;
        bool whole = false;
        // A whole number that does not fit 32 bits is no more an angle than "abc".
        const int degrees = text.toInt(&whole);
        // Text such as "45.5" ends here with a message, before anything on the picture is touched.
        if (!whole) {
            ShowMessage(QStringLiteral("旋转角度“%1”不是整数。请输入整数度数，例如 45 或 -30。").arg(text));
            return;
        }
        // Whole turns change nothing; what is left always fits and negates safely.
        RotateSelection(s, -double(degrees % 360));
    });
}

// Flips the piece over its right or bottom edge, so the image lands next to the old place, not on
// it. A selection from x = 10 to 50 is drawn into a rectangle with Left 90 and Right 50; the
// swapped sides make the flip, and SelRect becomes 50 to 90.
void MirrorSelection(DrawingSurface& s, bool horizontally) {
    WithSelection(s, [&](SelectionState& st) {
        HideFrame(s);
        const TRect r = st.SelRect;
        TCanvas& c = s.Canvas();
        const TRect mirrored = horizontally ? Rect(2 * r.Right - r.Left, r.Top, r.Right, r.Bottom)
                                            : Rect(r.Left, 2 * r.Bottom - r.Top, r.Right, r.Bottom);
        c.CopyRect(mirrored, st.SelCopy.Canvas(), HeldRect(st));
        // With cloning on, the original stays beside its mirror image; otherwise the background
        // page replaces it.
        if (!st.CheckBox1->isChecked()) c.CopyRect(r, s.Image2->Canvas(), r);
        st.SelRect = horizontally ? Rect(r.Right, r.Top, 2 * r.Right - r.Left, r.Bottom)
                                  : Rect(r.Left, r.Bottom, r.Right, 2 * r.Bottom - r.Top);
        // The mirror image is what a later move or clone lifts and restores.
        st.SelHomeRect = st.SelRect;
        // Needs the new SelRect, and has to run before Finish brings the frame back.
        RetakeCopies(s);
        Finish(s);
    });
}

void ClearSelection(DrawingSurface& s) {
    WithSelection(s, [&](SelectionState& st) {
        HideFrame(s);
        s.Canvas().CopyRect(st.SelRect, s.Image2->Canvas(), st.SelRect);
        // The step is recorded after the pixels are gone and before the selection ends. Finish is
        // not used, as there is no selection left to frame.
        RecordSelectionStep(s);
        EndSelection(s);
    });
}

void FillSelection(DrawingSurface& s) {
    WithSelection(s, [&](SelectionState& st) {
        HideFrame(s);
        const TRect r = st.SelRect;
        TCanvas& c = s.Canvas();
        // The fill colour comes from the picture itself, from a pixel just inside the top-left
        // corner, not from Panel0.
        const TColor k = c.Pixels(r.Left + 2, r.Top + 2);
        // The canvas keeps the pen of earlier drawing, such as the rubber band's dashes and
        // pmNotXor, so everything the rectangle uses is set here. Pen and brush share one colour,
        // which leaves no visible outline.
        c.Pen.Color = k;
        c.Brush.Color = k;
        c.Brush.Style = bsSolid;
        c.Pen.Width = 0;
        c.Pen.Style = psSolid;
        c.Pen.Mode = Toolbar().PenMixMode;
        c.Rectangle(r);
        RetakeCopies(s);
        Finish(s);
    });
}

// Guesses which pixels are drawing and gives them Panel0's colour. If the top row or left column
// is wholly the sampled colour, that is taken as background and everything else is recoloured: a
// red line on white turns blue, the white stays. Otherwise only pixels in the surface's pen colour
// change.
void RecolourSelection(DrawingSurface& s) {
    WithSelection(s, [&](SelectionState& st) {
        HideFrame(s);
        TCanvas& c = s.Canvas();
        const TPenMode savedMode = c.Pen.Mode;
        c.Pen.Mode = Toolbar().PenMixMode;
        const TRect r = st.SelRect;
        const TColor to = st.Panel0->Color();
        const TColor a = c.Pixels(r.Left + 3, r.Top + 3);
        bool topUniform = true, leftUniform = true;
        for (int x = r.Left; x <= r.Right && topUniform; ++x) topUniform = c.Pixels(x, r.Top) == a;
        for (int y = r.Top; y <= r.Bottom && leftUniform; ++y) leftUniform = c.Pixels(r.Left, y) == a;
        // Tells whether a test matched any pixel, even one that already had the new colour. It
        // decides whether the screen comparison below is tried.
        bool changed = false;
        const auto recolourWhere = [&](auto test) {
            for (int x = r.Left; x <= r.Right; ++x)
                for (int y = r.Top; y <= r.Bottom; ++y)
                    if (test(x, y)) {
                        c.SetPixel(x, y, to);
                        changed = true;
                    }
        };
        if (topUniform || leftUniform) {
            recolourWhere([&](int x, int y) { return c.Pixels(x, y) != a; });
        } else {
            const TColor pen = s.SurfacePenColor;
            recolourWhere([&](int x, int y) { return c.Pixels(x, y) == pen; });
            // Follows the new colour, so that the next recolouring finds these pixels again.
            s.SurfacePenColor = to;
        }
        // Last resort when nothing matched: in "normal" mode the pixels that differ from the
        // screen bitmap at the same coordinates count as drawing. The pointer is tested because it
        // is dereferenced next.
        if (!changed && s.SurfaceMode == QLatin1String("normal") && s.ScreenBitmap) {
            const TCanvas& screen = s.ScreenBitmap->Canvas();
            recolourWhere([&](int x, int y) { return c.Pixels(x, y) != screen.Pixels(x, y); });
        }
        st.Panel5->hide();
        c.Pen.Mode = savedMode;
        RetakeCopies(s);
        Finish(s);
    });
}

// Only reads the picture, so there is no undo step and the frame can stay. Where the selection
// reaches past the picture's edge, QImage::copy keeps the full size and fills the rest with zero
// pixels.
void SaveSelection(DrawingSurface& s) {
    WithSelection(s, [&](SelectionState& st) {
        // What the frame shows now: SelCopy lags behind a recolour, a fill or a zoom in.
        // The frame lies outside SelRect, so none of it is saved.
        SaveImageAs(s.Picture().Image().copy(st.SelRect.ToQRect()), QString(), QString());
    });
}

void TogglePalette(DrawingSurface& s) {
    SelectionState& st = Sel(s);
    QFrame* p3 = s.Panel3;
    const int sw = Screen::Width();
    // Makes room on the right for both panels. On a screen 1920 wide, with widths 249 and 89,
    // Panel3 may start at 1582 at most; from 1700 it moves back there, and the palette spans 1831
    // to 1920.
    if (p3->x() > sw - p3->width() - st.Panel5->width())
        p3->move(sw - p3->width() - st.Panel5->width(), p3->y());
    st.Panel5->move(p3->x() + p3->width(), p3->y());
    st.Panel5->setVisible(!st.Panel5->isVisible());
    st.Panel5->raise();
}
