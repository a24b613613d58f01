// Keys and the wheel on the toolbar, the surface's character keys, the strip's
// release and the end of a window move.

#include <QKeyEvent>
#include <QWheelEvent>

#include "platform/Screen.h"
#include "surface/Keys.h"
#include "surface/WidthBox.h"
#include "surface/DrawingSurface.h"
#include "toolbar/ToolbarWindow.h"

namespace {
struct ColorKey {
    QChar key;
    TColor color;
    // An index into the swatch's colour cycle, which must stay within 0..17. Image1Click paints
    // the entry at this index before advancing: after r (0), the next swatch click gives red, the
    // one after it green.
    int cycle;
};
constexpr ColorKey kColorKeys[] = {
    {u'r', clRed, 0},     {u'g', clGreen, 1},  {u'z', clBlue, 2},    {u'x', clGray, 5},    {u'b', clBlack, 6},
    {u'p', clPurple, 12}, {u's', clSilver, 14}, {u'w', clWhite, 16}, {u'y', clYellow, 17},
};

bool SurfaceShown() { return CurrentSurface && CurrentSurface->isVisible(); }
}  // namespace

void ToolbarWindow::keyPressEvent(QKeyEvent* event) {
    // Like the original's key-down then key-press: "=" and "-" reach both.
    if (const int key = VirtualKey(event)) FormKeyDown(key);
    if (!event->text().isEmpty()) FormKeyPress(event->text());
}

void ToolbarWindow::FormKeyDown(int key) {
    if (key == VK_ESCAPE) {
        // Tested before the surface check, so Escape works with the surface hidden; while the
        // pointer is off it does nothing.
        if (PointerOn) StartButtonClick();
        return;
    }
    if (!SurfaceShown()) return;
    switch (key) {
        case VK_RIGHT: CurrentSurface->Pan(10, 0); break;
        case VK_LEFT: CurrentSurface->Pan(-10, 0); break;
        case VK_UP: CurrentSurface->Pan(0, -10); break;
        case VK_DOWN: CurrentSurface->Pan(0, 10); break;
        case VK_OEM_PLUS:
        case VK_ADD: SpeedButton3Click(); break;
        case VK_OEM_MINUS:
        case VK_SUBTRACT: SpeedButton4Click(); break;
        default: break;
    }
}

void ToolbarWindow::FormKeyPress(const QString& text) { CharacterKey(text, false); }

void ToolbarWindow::SurfaceKeyPress(const QString& text) { CharacterKey(text, true); }

// Shared by both key handlers. With onSurface the pen or brush of the surface canvas changes at
// once; from the toolbar, digits and colours leave that canvas alone.
void ToolbarWindow::CharacterKey(const QString& text, bool onSurface) {
    // Empty or longer text is ignored. The null test here lets the onSurface branches below use
    // CurrentSurface unchecked.
    if (text.size() != 1 || (onSurface && !CurrentSurface)) return;
    const QChar key = text.at(0);
    if (key >= u'1' && key <= u'9') {
        Image1->Canvas().Pen.Width = key.digitValue();
        if (onSurface) CurrentSurface->Canvas().Pen.Width = ScaledWidth(key.digitValue(), Scale);
        // setEditText does not emit textEdited, so ComboBox1Change does not run; the spinner still
        // steps from this number because it reads the box's text.
        ComboBox1->setEditText(text);
        return;
    }
    // The match is case-sensitive: r picks red, R falls through.
    for (const ColorKey& c : kColorKeys)
        if (key == c.key) {
            KeyColor(c.color, c.cycle);
            if (onSurface) {
                CurrentSurface->Canvas().Pen.Color = c.color;
                CurrentSurface->Canvas().Brush.Color = c.color;
            }
            return;
        }
    // The toolbar's handler honours a disabled button; the surface's does not look.
    if (key == u'c' && (onSurface || SpeedButton8->isEnabled())) {
        ToolButtonClick(1);
        SpeedButton8->setChecked(true);
    } else if (key == u'v' && (onSurface || SpeedButton9->isEnabled())) {
        ToolButtonClick(2);
        SpeedButton9->setChecked(true);
    } else if (!onSurface && key == u'=' && PointerOn) {
        SpeedButton3Click();
    } else if (!onSurface && key == u'-' && PointerOn) {
        SpeedButton4Click();
    }
}

void ToolbarWindow::wheelEvent(QWheelEvent* event) { FormMouseWheel(event->angleDelta().y()); }

void ToolbarWindow::FormMouseWheel(int delta) {
    if (!SurfaceShown()) return;
    // One step per event, however large the delta; a purely horizontal scroll gives 0 and zooms
    // nothing.
    if (delta > 0)
        SpeedButton3Click();
    else if (delta < 0)
        SpeedButton4Click();
}

void ToolbarWindow::SpeedButton3Click() {
    if (CurrentSurface) CurrentSurface->ZoomIn();
}

void ToolbarWindow::SpeedButton4Click() {
    if (CurrentSurface) CurrentSurface->ZoomOut();
}

void ToolbarWindow::SpeedButton77Click() {
    if (CurrentSurface) CurrentSurface->Zoom100();
}

void ToolbarWindow::BitBtn1MouseUp(const QPoint& screenPos) {
    ToolbarDragging = false;
    // A release under 10 pixels from the grab point on both axes is a click. From (500, 300),
    // (509, 291) is a click, while (510, 300) ends a drag.
    const bool click = std::abs(GrabStart.x() - screenPos.x()) < 10 && std::abs(GrabStart.y() - screenPos.y()) < 10;
    if (!click) {
        FollowPointerScreen(screenPos);
        WMExitSizeMove();
        return;
    }
    const int sw = ScreenRight();
    // Part of the toolbar lies beyond the right edge. With an edge at 1920 and a width of 400, a
    // left of 1800 is pulled back to 1520.
    if (Left() > sw - width()) {
        // Pulled out on purpose: a slide still running must not take it back.
        Timer1->stop();
        SetLeft(sw - width());
        SetAlphaBlendValue(220);
        BitBtn1->show();
    } else if (StartCaption() != QStringLiteral("启\n动")) {
        Timer1->stop();
        SetAlphaBlendValue(220);
        BitBtn1->show();
        AutoSize();
        // AutoSize may have changed the width, so the positions here are computed after it.
        if (Panel6->isVisible())
            SetLeft(sw - 136);
        else if (Left() == sw - width())
            SpeedButton25Click();
        else
            SetLeft(sw - width());
    } else {
        Dock();
        Timer1->stop();
        BitBtn1->hide();
    }
    AutoSize();
    BitBtn1->setText(QStringLiteral("★\n<\n★"));
}

void ToolbarWindow::WMExitSizeMove() {
    // A toolbar clear of the right edge shows >, one touching or crossing it shows <. With an edge
    // at 1920 and a width of 400, 1519 gives > and 1520 gives <.
    BitBtn1->setText(Left() < ScreenRight() - width() ? QStringLiteral("★\n>\n★")
                                                      : QStringLiteral("★\n<\n★"));
}
