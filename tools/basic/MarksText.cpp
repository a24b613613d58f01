// Tick and cross marks stamped with a click, and the text tool: a small floating
// panel whose line of text is drawn into the picture on Enter or "√".

#include <QEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QSvgRenderer>
#include <algorithm>

#include "platform/Dialogs.h"
#include "platform/Screen.h"
#include "surface/Autosave.h"
#include "surface/DrawingSurface.h"
#include "tools/Tool.h"
#include "tools/basic/MarksText.h"

namespace {

constexpr TColor kMarkBackground = RGB(252, 252, 252);
constexpr int kMarkSize = 100;

// The artwork as a bitmap on its light background, which the stamp leaves out. The
// mark is rendered apart from the background and its edge pixels are made either
// mark or background, so no pale fringe shows around a stamp on a dark picture.
void LoadMark(TImage* image, const QString& file) {
    QSvgRenderer renderer(file);
    QImage art(kMarkSize, kMarkSize, QImage::Format_ARGB32);
    art.fill(Qt::transparent);
    if (renderer.isValid()) {
        const QString id = QStringLiteral("mark");
        const QRectF view = renderer.viewBoxF();
        const QRectF bounds = renderer.transformForElement(id).mapRect(renderer.boundsOnElement(id));
        const double sx = kMarkSize / view.width(), sy = kMarkSize / view.height();
        QPainter painter(&art);
        renderer.render(&painter, id,
                        QRectF((bounds.x() - view.x()) * sx, (bounds.y() - view.y()) * sy,
                               bounds.width() * sx, bounds.height() * sy));
    }
    QImage bitmap(kMarkSize, kMarkSize, QImage::Format_RGB32);
    for (int y = 0; y < kMarkSize; ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(art.constScanLine(y));
        auto* to = reinterpret_cast<QRgb*>(bitmap.scanLine(y));
        for (int x = 0; x < kMarkSize; ++x)
            to[x] = qAlpha(from[x]) >= 128 ? qRgb(qRed(from[x]), qGreen(from[x]), qBlue(from[x]))
                                           : ToQRgb(kMarkBackground);
    }
    TBitmap& picture = image->Picture();
    picture.Assign(bitmap);
    picture.Transparent = true;
    picture.SetTransparentColor(kMarkBackground);
}

// Codes 7 and 8: the mark, scaled to 10 × width + 10 screen pixels, centred on the click.
class MarkTool : public Tool {
public:
    explicit MarkTool(bool cross) : cross_(cross) {}
    void Press(DrawingSurface& s) const override {
        if (!Toolbar().DrawMode) return;
        s.RecordHistory = true;
        // Scaled by the zoom so that the mark looks the same size on the screen.
        // PenWidth is already at the interface scale; the margin follows it too.
        const int L = Round((10.0 * Toolbar().PenWidth + 10 * Toolbar().Scale) * s.ScaleX);
        const int left = s.CurPoint.X - L / 2;
        const int top = s.CurPoint.Y - L / 2;
        TCanvas& c = s.Canvas();
        if (cross_) c.Brush.Style = bsClear;
        const MarkState& marks = s.State<MarkState>();
        c.StretchDraw(Rect(left, top, left + L, top + L), (cross_ ? marks.Image4 : marks.Image3)->Picture());
        // Nothing more until the release, which records the stamp.
        s.ButtonDown = false;
    }

private:
    bool cross_;
};

// The box lies in desktop units, the text font in the picture's pixels: the box shows
// the text at the size it will be drawn.
QFont EditFont(const TextState& t) {
    QFont font = t.TextFont.ToQFont();
    const double ratio = Screen::PixelRatio();
    if (ratio != 1.0) font.setPixelSize(std::max(1, Round(font.pixelSize() / ratio)));
    return font;
}

void ApplyTextFont(TextState& t) {
    t.Edit1->setFont(EditFont(t));
    QPalette palette = t.Edit1->palette();
    palette.setColor(QPalette::Text, QColor(ToQRgb(t.TextFont.Color)));
    t.Edit1->setPalette(palette);
}

// Label1 measures text in the text font.
void Measure(TextState& t, const QString& text) {
    t.Label1->setFont(EditFont(t));
    t.Label1->setText(text);
    t.Label1->adjustSize();
}

// Edit1, then "√", "×", the font button and the drag handle, left to right; the
// panel takes the size of its row.
void LayOutRow(DrawingSurface& s, TextState& t, int gap) {
    const int h = t.Edit1->height();
    int left = t.Edit1->x() + t.Edit1->width() + gap;
    for (QWidget* w : {static_cast<QWidget*>(s.SpeedButton1), static_cast<QWidget*>(t.SpeedButton1b),
                       static_cast<QWidget*>(t.SpeedButton1a), static_cast<QWidget*>(t.Label24)}) {
        w->setGeometry(left, t.Edit1->y(), w->width(), h);
        left += w->width() + 1;
    }
    s.Paneltext->resize(left, t.Edit1->y() + h + 1);
}

// After the text or the font changed: the box follows the text's width.
void FitEdit(DrawingSurface& s, TextState& t, int gap) {
    Measure(t, t.Edit1->text());
    t.Edit1->resize(std::max(t.Label1->width() + 25, 50), t.Label1->height() + 5);
    LayOutRow(s, t, gap);
}

void CommitText(DrawingSurface& s) {
    TextState& t = s.State<TextState>();
    TCanvas& c = s.Canvas();
    c.Font = t.TextFont;
    c.Brush.Style = bsClear;
    const double k = s.ScaleX;
    // The panel lies in desktop units, the view in the picture's pixels.
    const double units = s.Image1->PixelRatio;
    const int x = Round((s.Paneltext->x() * units - s.Image1->Left()) * k);
    const int y = Round(((s.Paneltext->y() + t.Edit1->y() + 2) * units - s.Image1->Top()) * k);
    // The click that opened the panel recorded the picture without the text. The text
    // belongs to that step, so that undo and redo take it away and bring it back, and
    // undoing a later stroke keeps it. A newest state that is not the picture the text
    // is written on (the picture changed since) is left alone.
    const int newest = Toolbar().HistoryCount;
    const bool clickRecorded =
        !Toolbar().History.Empty(newest) && Toolbar().History.Showing(newest) && !Toolbar().History.Drawn();
    c.TextOut(x, y, t.Edit1->text());
    s.Paneltext->hide();
    if (!clickRecorded) return;
    if (Toolbar().RedoCount == 0) {
        Toolbar().History.Record(newest, s.Picture());
        Autosave::Changed();
    } else {
        // The click recorded nothing (the move state) after an undo: the newest state is
        // an older one that redo leads on from. Rewriting it would cut off the states
        // redo still offers, so the text becomes a step of its own.
        Toolbar().SetUndoEnabled(true);
        Toolbar().PushHistory();
    }
}

// Code 5: opens the text panel on the click.
class TextTool : public Tool {
public:
    void Press(DrawingSurface& s) const override {
        s.RecordHistory = true;
        TextState& t = s.State<TextState>();
        Measure(t, QStringLiteral("a"));
        t.Edit1->resize(100, t.Label1->height() + 5);
        TCanvas& c = s.Canvas();
        c.Font = t.TextFont;
        c.Brush.Style = bsClear;
        // The panel sits at the click in view coordinates, the edit line centred on it.
        const int x = Round(s.CurPoint.X / s.ScaleX);
        const int y = Round(s.CurPoint.Y / s.ScaleY);
        s.Paneltext->move(s.Image1->ToUnits(x + s.Image1->Left()),
                          s.Image1->ToUnits(y + s.Image1->Top()) - t.Edit1->height() / 2);
        t.Edit1->setText(QStringLiteral("  "));
        s.Paneltext->show();
        s.SpeedButton1->show();
        s.Paneltext->raise();
        LayOutRow(s, t, 25);
        t.Edit1->setFocus();
        s.ButtonDown = false;
    }
};

// Label24 moves the panel while the left button holds it.
class DragHandle : public QObject {
public:
    DragHandle(DrawingSurface& s, TextState& t) : QObject(t.Label24), s_(s), t_(t) {
        t.Label24->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
            case QEvent::MouseButtonPress: {
                auto* e = static_cast<QMouseEvent*>(event);
                if (e->button() != Qt::LeftButton) return false;
                t_.TextPanelDragging = true;
                t_.TextPanelGrab = e->position().toPoint();
                return true;
            }
            case QEvent::MouseMove: {
                if (!t_.TextPanelDragging) return false;
                // The grab point stays: the handle moves with the panel.
                const QPoint d = static_cast<QMouseEvent*>(event)->position().toPoint() - t_.TextPanelGrab;
                s_.Paneltext->move(s_.Paneltext->pos() + d);
                return true;
            }
            case QEvent::MouseButtonRelease:
                t_.TextPanelDragging = false;
                return true;
            default:
                return false;
        }
    }

private:
    DrawingSurface& s_;
    TextState& t_;
};

// Esc in the text box cancels the entry, as "×" does; it must not reach the surface,
// where it would switch the pointer off.
class EscapeCancels : public QObject {
public:
    EscapeCancels(DrawingSurface& s, QLineEdit* edit) : QObject(edit), s_(s) { edit->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride) return false;
        if (static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape) return false;
        if (event->type() == QEvent::KeyPress) s_.Paneltext->hide();
        event->accept();
        return true;
    }

private:
    DrawingSurface& s_;
};

QToolButton* RowButton(QWidget* parent, const QString& text, const char* colour) {
    auto* b = new QToolButton(parent);
    b->setText(text);
    b->setStyleSheet(
        QStringLiteral("QToolButton { color: %1; font-weight: bold; }").arg(QLatin1String(colour)));
    b->resize(25, 25);
    return b;
}

const MarkTool tick(false);
const MarkTool cross(true);
const TextTool text;
const ToolRegistration registration{{7}, &tick};
const ToolRegistration crossRegistration{{8}, &cross};
const ToolRegistration textRegistration{{5}, &text};

}  // namespace

MarkState::MarkState(DrawingSurface& s) {
    Image3 = new TImage(&s);
    Image3->hide();
    LoadMark(Image3, QStringLiteral(":/marks/tick.svg"));
    Image4 = new TImage(&s);
    Image4->hide();
    LoadMark(Image4, QStringLiteral(":/marks/cross.svg"));
}

TextState::TextState(DrawingSurface& s) : TextFont(s.Canvas().Font) {
    // The size that follows the pen width, at the interface scale; a font chosen in the
    // dialog is taken as chosen.
    TextFont.Height = Round(TextFont.Height * Toolbar().Scale);
    Label1 = new QLabel(&s);
    Label1->hide();
    Label1->setFont(TextFont.ToQFont());

    QFrame* panel = s.Paneltext;
    QPalette white = panel->palette();
    white.setColor(QPalette::Window, Qt::white);
    panel->setPalette(white);

    Edit1 = new QLineEdit(panel);
    Edit1->setAttribute(Qt::WA_InputMethodEnabled, true);
    Edit1->setGeometry(1, 1, 100, 30);
    ApplyTextFont(*this);
    new EscapeCancels(s, Edit1);

    s.SpeedButton1->setText(QStringLiteral("√"));
    s.SpeedButton1->setStyleSheet(QStringLiteral("QToolButton { color: green; font-weight: bold; }"));
    s.SpeedButton1->resize(25, 25);
    s.SpeedButton1->show();  // shown and hidden with the panel
    SpeedButton1b = RowButton(panel, QStringLiteral("×"), "red");
    SpeedButton1a = new QToolButton(panel);
    SpeedButton1a->setIcon(QIcon(QStringLiteral(":/marks/font.svg")));
    SpeedButton1a->setToolTip(QStringLiteral("字体"));
    SpeedButton1a->resize(25, 25);
    Label24 = new QLabel(QStringLiteral("||"), panel);
    Label24->setStyleSheet(QStringLiteral("QLabel { color: silver; }"));
    Label24->setCursor(Qt::SizeAllCursor);
    Label24->resize(12, 25);
    new DragHandle(s, *this);
    LayOutRow(s, *this, 25);

    DrawingSurface* surface = &s;
    TextState* self = this;
    QObject::connect(Edit1, &QLineEdit::textChanged, surface, [surface, self] { FitEdit(*surface, *self, 5); });
    QObject::connect(Edit1, &QLineEdit::returnPressed, surface, [surface] { CommitText(*surface); });
    QObject::connect(s.SpeedButton1, &QToolButton::clicked, surface, [surface] { CommitText(*surface); });
    QObject::connect(SpeedButton1b, &QToolButton::clicked, surface, [surface] { surface->Paneltext->hide(); });
    // Whatever gives the panel the keys gives them to the box (the toolbar does after
    // its colour dialog).
    s.Paneltext->setFocusProxy(Edit1);
    QObject::connect(SpeedButton1a, &QToolButton::clicked, surface, [surface, self] {
        const std::optional<TFont> chosen = Dialogs::Current().Font(self->TextFont);
        // Answered or not, the teacher goes on typing into the box.
        surface->activateWindow();
        self->Edit1->setFocus();
        if (!chosen) return;
        self->TextFont = *chosen;
        ApplyTextFont(*self);
        FitEdit(*surface, *self, 2);
    });
}
