// Tick and cross marks stamped with a click, and the text tool: a small floating
// panel whose line of text is drawn into the picture on Enter or "√".

#include <QEvent>
#include <QIcon>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QSvgRenderer>
#include <algorithm>

#include "platform/Dialogs.h"
#include "surface/Unit11.h"
#include "tools/Tool.h"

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
    void Press(TForm11& s) const override {
        if (!Toolbar().DrawMode) return;
        s.RecordHistory = true;
        // Scaled by the zoom so that the mark looks the same size on the screen.
        const int L = Round((10.0 * Toolbar().PenWidth + 10) * s.ScaleX);
        const int left = s.CurPoint.X - L / 2;
        const int top = s.CurPoint.Y - L / 2;
        TCanvas& c = s.Canvas();
        if (cross_) c.Brush.Style = bsClear;
        c.StretchDraw(Rect(left, top, left + L, top + L), (cross_ ? s.Image4 : s.Image3)->Picture());
        // Nothing more until the release, which records the stamp.
        s.ButtonDown = false;
    }

private:
    bool cross_;
};

QFont EditFont(const TForm11& s) { return s.TextFont.ToQFont(); }

void ApplyTextFont(TForm11& s) {
    s.Edit1->setFont(EditFont(s));
    QPalette palette = s.Edit1->palette();
    palette.setColor(QPalette::Text, QColor(ToQRgb(s.TextFont.Color)));
    s.Edit1->setPalette(palette);
}

// Label1 measures text in the text font.
void Measure(TForm11& s, const QString& text) {
    s.Label1->setFont(EditFont(s));
    s.Label1->setText(text);
    s.Label1->adjustSize();
}

// Edit1, then "√", "×", the font button and the drag handle, left to right; the
// panel takes the size of its row.
void LayOutRow(TForm11& s, int gap) {
    const int h = s.Edit1->height();
    int left = s.Edit1->x() + s.Edit1->width() + gap;
    for (QWidget* w : {static_cast<QWidget*>(s.SpeedButton1), static_cast<QWidget*>(s.SpeedButton1b),
                       static_cast<QWidget*>(s.SpeedButton1a), static_cast<QWidget*>(s.Label24)}) {
        w->setGeometry(left, s.Edit1->y(), w->width(), h);
        left += w->width() + 1;
    }
    s.Paneltext->resize(left, s.Edit1->y() + h + 1);
}

// After the text or the font changed: the box follows the text's width.
void FitEdit(TForm11& s, int gap) {
    Measure(s, s.Edit1->text());
    s.Edit1->resize(std::max(s.Label1->width() + 25, 50), s.Label1->height() + 5);
    LayOutRow(s, gap);
}

void CommitText(TForm11& s) {
    TCanvas& c = s.Canvas();
    c.Font = s.TextFont;
    c.Brush.Style = bsClear;
    const double k = s.ScaleX;
    const int x = Round(s.Paneltext->x() * k - s.Image1->Left() * k);
    const int y = Round((s.Paneltext->y() + s.Edit1->y() - s.Image1->Top() + 2) * k);
    // The click that opened the panel recorded the picture without the text. The text
    // belongs to that step, so that undo and redo take it away and bring it back, and
    // undoing a later stroke keeps it. A newest state that is not the picture the text
    // is written on (the picture changed since) is left alone.
    TBitmap& newest = Toolbar().History[Toolbar().HistoryCount];
    const bool clickRecorded = !newest.Empty() && newest.Image() == s.Picture().Image();
    c.TextOut(x, y, s.Edit1->text());
    s.Paneltext->hide();
    if (clickRecorded) newest.Assign(s.Picture());
}

// Code 5: opens the text panel on the click.
class TextTool : public Tool {
public:
    void Press(TForm11& s) const override {
        s.RecordHistory = true;
        Measure(s, QStringLiteral("a"));
        s.Edit1->resize(100, s.Label1->height() + 5);
        TCanvas& c = s.Canvas();
        c.Font = s.TextFont;
        c.Brush.Style = bsClear;
        // The panel sits at the click in view coordinates, the edit line centred on it.
        const int x = Round(s.CurPoint.X / s.ScaleX);
        const int y = Round(s.CurPoint.Y / s.ScaleY);
        s.Paneltext->move(x + s.Image1->Left(), y + s.Image1->Top() - s.Edit1->height() / 2);
        s.Edit1->setText(QStringLiteral("  "));
        s.Paneltext->show();
        s.SpeedButton1->show();
        s.Paneltext->raise();
        LayOutRow(s, 25);
        s.Edit1->setFocus();
        s.ButtonDown = false;
    }
};

// Label24 moves the panel while the left button holds it.
class DragHandle : public QObject {
public:
    explicit DragHandle(TForm11& s) : QObject(s.Label24), s_(s) { s.Label24->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
            case QEvent::MouseButtonPress: {
                auto* e = static_cast<QMouseEvent*>(event);
                if (e->button() != Qt::LeftButton) return false;
                s_.TextPanelDragging = true;
                s_.TextPanelGrab = e->position().toPoint();
                return true;
            }
            case QEvent::MouseMove: {
                if (!s_.TextPanelDragging) return false;
                // The grab point stays: the handle moves with the panel.
                const QPoint d = static_cast<QMouseEvent*>(event)->position().toPoint() - s_.TextPanelGrab;
                s_.Paneltext->move(s_.Paneltext->pos() + d);
                return true;
            }
            case QEvent::MouseButtonRelease:
                s_.TextPanelDragging = false;
                return true;
            default:
                return false;
        }
    }

private:
    TForm11& s_;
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

void TForm11::BuildMarksAndText() {
    Image3 = new TImage(this);
    Image3->hide();
    LoadMark(Image3, QStringLiteral(":/marks/tick.svg"));
    Image4 = new TImage(this);
    Image4->hide();
    LoadMark(Image4, QStringLiteral(":/marks/cross.svg"));

    // The text font: the pen colour and a size that follows the pen width at the
    // moment the surface is made; afterwards only the font dialog changes it.
    int width = Toolbar().PenWidth;
    try {
        width = StrToInt(Toolbar().WidthText());
    } catch (const EConvertError&) {
        // Not a number in the box: the pen width in use decides.
    }
    TextFont.Color = Toolbar().PenColor;
    TextFont.SetSize(2 * width + 8);
    Canvas().Font = TextFont;
    Label1->setFont(TextFont.ToQFont());
    Canvas().Brush.Style = bsClear;

    QPalette white = Paneltext->palette();
    white.setColor(QPalette::Window, Qt::white);
    Paneltext->setPalette(white);

    Edit1 = new QLineEdit(Paneltext);
    Edit1->setAttribute(Qt::WA_InputMethodEnabled, true);
    Edit1->setGeometry(1, 1, 100, 30);
    ApplyTextFont(*this);

    SpeedButton1->setText(QStringLiteral("√"));
    SpeedButton1->setStyleSheet(QStringLiteral("QToolButton { color: green; font-weight: bold; }"));
    SpeedButton1->resize(25, 25);
    SpeedButton1->show();  // shown and hidden with the panel
    SpeedButton1b = RowButton(Paneltext, QStringLiteral("×"), "red");
    SpeedButton1a = new QToolButton(Paneltext);
    SpeedButton1a->setIcon(QIcon(QStringLiteral(":/marks/font.svg")));
    SpeedButton1a->setToolTip(QStringLiteral("字体"));
    SpeedButton1a->resize(25, 25);
    Label24 = new QLabel(QStringLiteral("||"), Paneltext);
    Label24->setStyleSheet(QStringLiteral("QLabel { color: silver; }"));
    Label24->setCursor(Qt::SizeAllCursor);
    Label24->resize(12, 25);
    new DragHandle(*this);
    LayOutRow(*this, 25);

    QObject::connect(Edit1, &QLineEdit::textChanged, this, [this] { FitEdit(*this, 5); });
    QObject::connect(Edit1, &QLineEdit::returnPressed, this, [this] { CommitText(*this); });
    QObject::connect(SpeedButton1, &QToolButton::clicked, this, [this] { CommitText(*this); });
    QObject::connect(SpeedButton1b, &QToolButton::clicked, this, [this] { Paneltext->hide(); });
    QObject::connect(SpeedButton1a, &QToolButton::clicked, this, [this] {
        const std::optional<TFont> chosen = Dialogs::Current().Font(TextFont);
        if (!chosen) return;
        TextFont = *chosen;
        ApplyTextFont(*this);
        FitEdit(*this, 2);
    });
}
