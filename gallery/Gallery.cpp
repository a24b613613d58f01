#include "gallery/Gallery.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "gallery/GalleryThumbnails.h"
#include "graphics/TBitmap.h"
#include "platform/IniFile.h"
#include "platform/Screen.h"
#include "surface/DrawingSurface.h"

namespace {

constexpr int kGalleryWidth = 297;
constexpr int kGalleryHeight = 345;
constexpr int kPanelHeight = 73;
// Room the flow of thumbnails leaves for the frame and a vertical scroll bar.
constexpr int kFlowWidth = kGalleryWidth - 30;
constexpr int kGap = 6;

QString LessonTimerIni() { return QStringLiteral("lessontimer.ini"); }

// Lays the thumbnails of one tab out in rows, left to right, and sizes their parent.
void FlowThumbnails(const std::vector<GalleryPicture*>& pictures, QWidget* parent) {
    int x = kGap, y = kGap, rowHeight = 0;
    for (GalleryPicture* picture : pictures) {
        const QSize size = picture->size();
        if (x > kGap && x + size.width() > kFlowWidth) {
            x = kGap;
            y += rowHeight + kGap;
            rowHeight = 0;
        }
        picture->move(x, y);
        x += size.width() + kGap;
        rowHeight = std::max(rowHeight, size.height());
    }
    parent->resize(kFlowWidth, y + rowHeight + kGap);
}

// The tab strip moves the gallery; the panel and its two labels move the panel. Both
// pass the events on, so a press on a tab still chooses the tab.
class GalleryMouse : public QObject {
public:
    GalleryMouse(DrawingSurface& surface, QObject* parent) : QObject(parent), surface_(surface) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const auto type = event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove &&
            type != QEvent::MouseButtonRelease)
            return false;
        auto* mouse = static_cast<QMouseEvent*>(event);
        auto* widget = static_cast<QWidget*>(watched);
        if (widget == surface_.Panel1) {
            const QPoint at = mouse->position().toPoint();
            if (type == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton)
                Panel1MouseDown(surface_, at.x(), at.y());
            else if (type == QEvent::MouseMove)
                Panel1MouseMove(surface_, at.x(), at.y());
            else if (type == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton)
                Panel1MouseUp(surface_);
            return false;
        }
        // The tab bar, or the strip beside the tabs on the page control itself.
        const QPoint at = widget->mapTo(surface_.PageControl1, mouse->position().toPoint());
        // The page control itself does not take a press beside the tabs; taken here, the
        // press keeps the pointer on it for the rest of the drag instead of reaching the
        // picture below.
        const bool strip = widget == surface_.PageControl1;
        if (type == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
            if (strip && at.y() >= surface_.PageControl1->tabBar()->height()) return false;
            PageControl1MouseDown(surface_, at.x(), at.y());
            return strip;
        }
        if (type == QEvent::MouseMove) {
            PageControl1MouseMove(surface_, at.x(), at.y());
        } else if (type == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton) {
            PageControl1MouseUp(surface_);
        }
        return false;
    }

private:
    DrawingSurface& surface_;
};

// A value from the INI file, or a bad drag, must not put the gallery out of reach.
int ClampedTop(int top, int height) { return std::clamp(top, 0, std::max(0, Screen::Height() - height)); }

void PlacePanelUnderGallery(DrawingSurface& s) {
    s.Panel1->move(s.PageControl1->x(), s.PageControl1->y() + s.PageControl1->height() + 1);
}

QRadioButton* SizeButton(QWidget* panel, const QString& caption, int left) {
    auto* button = new QRadioButton(caption, panel);
    button->setGeometry(left, 4, caption.size() > 1 ? 58 : 46, 20);
    return button;
}

}  // namespace

GalleryPicture::GalleryPicture(DrawingSurface& surface, const GalleryPictureInfo& info, QWidget* parent)
    : QWidget(parent), surface_(surface), info_(info) {
    setObjectName(QLatin1String(info.name));
    setToolTip(info.Title());
    resize(GalleryThumbnailSize(info.Size()));
    setCursor(Qt::OpenHandCursor);
}

void GalleryPicture::paintEvent(QPaintEvent*) {
    if (thumbnail_.isNull() || thumbnail_.size() != size())
        thumbnail_ = RenderGalleryPicture(info_, size(), GalleryRendering::Smooth);
    QPainter painter(this);
    if (thumbnail_.isNull())
        painter.fillRect(rect(), Qt::white);
    else
        painter.drawImage(0, 0, thumbnail_);
}

void GalleryPicture::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QPoint at = event->position().toPoint();
    Image100MouseDown(surface_, *this, at.x(), at.y());
}

void GalleryPicture::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    Image100MouseMove(surface_, *this, at.x(), at.y());
}

void GalleryPicture::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QPoint at = event->position().toPoint();
    Image100MouseUp(surface_, *this, at.x(), at.y());
}

FloatingPicture::FloatingPicture(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    hide();
}

void FloatingPicture::SetPicture(const GalleryPictureInfo& info, QSize size) {
    size = size.expandedTo(QSize(1, 1));
    resize(size);
    QImage picture = RenderGalleryPicture(info, size);
    if (picture.isNull()) {
        image_ = QImage();
        return;
    }
    image_ = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image_.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image_.scanLine(y));
        for (int x = 0; x < image_.width(); ++x)
            if (line[x] == qRgba(255, 255, 255, 255)) line[x] = qRgba(0, 0, 0, 0);
    }
    update();
}

void FloatingPicture::paintEvent(QPaintEvent*) {
    if (image_.isNull()) return;
    QPainter painter(this);
    painter.drawImage(0, 0, image_);
}

GalleryState::GalleryState(DrawingSurface& s) {
    QTabWidget* pages = s.PageControl1;
    pages->resize(kGalleryWidth, kGalleryHeight);
    pages->setAutoFillBackground(true);
    pages->tabBar()->setCursor(Qt::SizeAllCursor);

    // Electricity and mechanics hold more than a page shows: they scroll.
    auto scrolled = [&](QWidget*& sheet, QScrollArea*& box) {
        sheet = new QWidget;
        auto* layout = new QVBoxLayout(sheet);
        layout->setContentsMargins(0, 0, 0, 0);
        box = new QScrollArea(sheet);
        box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        box->setWidgetResizable(false);
        box->setWidget(new QWidget);
        box->widget()->setAutoFillBackground(true);
        box->widget()->setBackgroundRole(QPalette::Base);
        layout->addWidget(box);
        return box->widget();
    };
    QWidget* content[4];
    content[0] = scrolled(TabSheet1, ScrollBox2);
    TabSheet4 = content[1] = new QWidget;
    content[2] = scrolled(TabSheet5, ScrollBox3);
    TabSheet8 = content[3] = new QWidget;
    QWidget* sheets[4] = {TabSheet1, TabSheet4, TabSheet5, TabSheet8};
    for (int tab = 0; tab < 4; ++tab) {
        std::vector<GalleryPicture*> onTab;
        for (const auto& info : GalleryPictures()) {
            if (info.tab != tab) continue;
            auto* picture = new GalleryPicture(s, info, content[tab]);
            onTab.push_back(picture);
            Pictures.push_back(picture);
        }
        const QSize before = content[tab]->size();
        FlowThumbnails(onTab, content[tab]);
        // Sheets without a scroll box keep the page's size.
        if (tab == 1 || tab == 3) content[tab]->resize(before);
        pages->addTab(sheets[tab], GalleryTabCaptions()[size_t(tab)]);
    }
    pages->setCurrentIndex(0);

    QFrame* panel = s.Panel1;
    panel->resize(kGalleryWidth, kPanelHeight);
    panel->setCursor(Qt::SizeAllCursor);
    RadioButton0 = SizeButton(panel, QStringLiteral("很小"), 4);
    RadioButton1 = SizeButton(panel, QStringLiteral("小"), 64);
    RadioButton2 = SizeButton(panel, QStringLiteral("中"), 112);
    RadioButton3 = SizeButton(panel, QStringLiteral("大"), 160);
    RadioButton4 = SizeButton(panel, QStringLiteral("很大"), 208);
    RadioButton2->setChecked(true);
    for (QRadioButton* button : {RadioButton0, RadioButton1, RadioButton2, RadioButton3, RadioButton4})
        button->setCursor(Qt::ArrowCursor);
    Label2 = new QLabel(QStringLiteral("提示：请拖动元件到合适位置"), panel);
    Label2->setGeometry(4, 28, 230, 18);
    Label4 = new QLabel(QStringLiteral("拖动此处或标题栏可移动本面板。"), panel);
    Label4->setGeometry(4, 49, 230, 18);
    for (QLabel* label : {Label2, Label4}) label->setStyleSheet(QStringLiteral("QLabel { color: navy; }"));
    SpeedButton3 = new QToolButton(panel);
    SpeedButton3->setText(QStringLiteral("关闭"));
    SpeedButton3->setGeometry(238, 30, 52, 36);
    SpeedButton3->setCursor(Qt::PointingHandCursor);
    DrawingSurface* surface = &s;
    QObject::connect(SpeedButton3, &QToolButton::clicked, panel, [surface] { CloseGallery(*surface); });

    // Like the toolbar's buttons, the gallery's controls never take the focus: the
    // surface keeps its keys (arrows, zoom, Esc) after a size is chosen or a tab opened.
    for (QWidget* control : pages->findChildren<QWidget*>()) control->setFocusPolicy(Qt::NoFocus);
    for (QWidget* control : panel->findChildren<QWidget*>()) control->setFocusPolicy(Qt::NoFocus);
    pages->setFocusPolicy(Qt::NoFocus);

    auto* mouse = new GalleryMouse(s, pages);
    pages->tabBar()->installEventFilter(mouse);
    pages->installEventFilter(mouse);
    panel->installEventFilter(mouse);

    Image000 = new FloatingPicture(&s);
}

void AttachGallery(DrawingSurface& s) {
    s.State<GalleryState>();
    PlaceGallery(s);
}

void PlaceGallery(DrawingSurface& s) {
    s.State<GalleryState>();
    const TIniFile ini(LessonTimerIni());
    const int top = ini.ReadInteger(QStringLiteral("info"), QStringLiteral("tukutop"), 0);
    s.PageControl1->move(Screen::Width() - s.PageControl1->width() - 10,
                         ClampedTop(top, s.PageControl1->height()));
    PlacePanelUnderGallery(s);
}

void ToggleGallery(DrawingSurface& s) {
    s.State<GalleryState>();
    const bool show = !s.PageControl1->isVisible();
    s.PageControl1->setVisible(show);
    s.Panel1->setVisible(show);
    if (show) {
        s.PageControl1->raise();
        s.Panel1->raise();
    }
}

void CloseGallery(DrawingSurface& s) {
    s.PageControl1->hide();
    s.Panel1->hide();
}

GalleryPicture* FindGalleryPicture(DrawingSurface& s, const QString& name) {
    for (GalleryPicture* picture : s.State<GalleryState>().Pictures)
        if (picture->objectName() == name) return picture;
    return nullptr;
}

double StampFactor(const GalleryState& g) {
    if (g.RadioButton0->isChecked()) return 0.5;
    if (g.RadioButton1->isChecked()) return 0.8;
    if (g.RadioButton2->isChecked()) return 1.0;
    if (g.RadioButton3->isChecked()) return 1.5;
    if (g.RadioButton4->isChecked()) return 2.0;
    return 0.0;
}

void PageControl1MouseDown(DrawingSurface& s, int X, int Y) {
    auto& g = s.State<GalleryState>();
    g.GalleryDragging = true;
    g.GalleryPress = QPoint(X, Y);
}

void PageControl1MouseMove(DrawingSurface& s, int X, int Y) {
    auto& g = s.State<GalleryState>();
    if (!g.GalleryDragging) return;
    QTabWidget* pages = s.PageControl1;
    const int left =
        std::clamp(pages->x() + X - g.GalleryPress.x(), 0, std::max(0, Screen::Width() - pages->width()));
    const int top = ClampedTop(pages->y() + Y - g.GalleryPress.y(), pages->height());
    pages->move(left, top);
    PlacePanelUnderGallery(s);
}

void PageControl1MouseUp(DrawingSurface& s) {
    auto& g = s.State<GalleryState>();
    if (!g.GalleryDragging) return;
    g.GalleryDragging = false;
    TIniFile ini(LessonTimerIni());
    ini.WriteInteger(QStringLiteral("info"), QStringLiteral("tukutop"), s.PageControl1->y());
}

void Panel1MouseDown(DrawingSurface& s, int X, int Y) {
    auto& g = s.State<GalleryState>();
    g.GalleryPanelDragging = true;
    g.PanelPress = QPoint(X, Y);
}

void Panel1MouseMove(DrawingSurface& s, int X, int Y) {
    auto& g = s.State<GalleryState>();
    if (!g.GalleryPanelDragging) return;
    // The panel follows the pointer without clamping: it may be pushed aside, and is
    // not remembered. The gallery keeps its place above it.
    s.Panel1->move(s.Panel1->x() + X - g.PanelPress.x(), s.Panel1->y() + Y - g.PanelPress.y());
    s.PageControl1->move(s.Panel1->x(), s.Panel1->y() - s.PageControl1->height() - 2);
}

void Panel1MouseUp(DrawingSurface& s) { s.State<GalleryState>().GalleryPanelDragging = false; }

namespace {
// Where the floating copy stands for a pointer at (X, Y) in the picture: centred on
// the thumbnail's top-left corner, moved by how far the pointer has moved.
QPoint FloatingCopyPlace(DrawingSurface& s, GalleryPicture& picture, int X, int Y) {
    const auto& g = s.State<GalleryState>();
    const QPoint corner = picture.mapTo(&s, QPoint(0, 0));
    return QPoint(corner.x() + X - g.PicturePress.x() - g.Image000->width() / 2,
                  corner.y() + Y - g.PicturePress.y() - g.Image000->height() / 2);
}
}  // namespace

void Image100MouseDown(DrawingSurface& s, GalleryPicture& picture, int X, int Y) {
    auto& g = s.State<GalleryState>();
    g.PictureDragging = true;
    g.PicturePress = QPoint(X, Y);
    const double factor = StampFactor(g);
    const QSize own = picture.Info().Size();
    const QSize size =
        factor > 0 ? QSize(Round(own.width() * factor), Round(own.height() * factor)) : g.Image000->size();
    g.Image000->SetPicture(picture.Info(), size);
    g.Image000->move(FloatingCopyPlace(s, picture, X, Y));
    g.Image000->show();
    g.Image000->raise();
}

void Image100MouseMove(DrawingSurface& s, GalleryPicture& picture, int X, int Y) {
    auto& g = s.State<GalleryState>();
    if (!g.PictureDragging) return;
    g.Image000->move(FloatingCopyPlace(s, picture, X, Y));
}

void Image100MouseUp(DrawingSurface& s, GalleryPicture& picture, int X, int Y) {
    auto& g = s.State<GalleryState>();
    g.GalleryDragging = false;
    if (!g.PictureDragging) return;
    g.PictureDragging = false;
    g.Image000->hide();
    // Let go over its own thumbnail: the teacher changed their mind.
    if (X > 0 && X < picture.width() && Y > 0 && Y < picture.height()) return;

    const QRect target = StampRect(s, g.Image000->geometry());
    // Dropped where the picture does not reach (panned or zoomed away): nothing to stamp.
    if (!target.intersects(QRect(0, 0, s.Picture().Width(), s.Picture().Height()))) return;
    // A half-built figure or a selection frame must not be recorded with the stamp.
    s.AbandonFigure();
    if (!StampPicture(s, picture.Info(), target)) return;
    // The stamp is recorded like any finished stroke, after it is drawn: undo takes it
    // away, redo brings it back, and undoing a later stroke leaves it in place.
    Toolbar().SetUndoEnabled(true);
    Toolbar().PushHistory();
}

QRect StampRect(DrawingSurface& s, const QRect& copy) {
    const TBitmap& shown = s.Picture();
    if (shown.Empty() || s.Image1->Width() <= 0 || s.Image1->Height() <= 0) return {};
    const double sx = double(s.Image1->Width()) / shown.Width();
    const double sy = double(s.Image1->Height()) / shown.Height();
    // Far outside the picture nothing is drawn; the bound only keeps Round in range.
    auto bound = [](double v) { return Round(std::clamp(v, -1e9, 1e9)); };
    // The copy lies in desktop units, the picture's view in its pixels.
    const double k = s.Image1->PixelRatio;
    const double l = (copy.x() * k - s.Image1->Left()) / sx;
    const double t = (copy.y() * k - s.Image1->Top()) / sy;
    const int left = bound(l), top = bound(t);
    const int right = bound(l + copy.width() * k / sx), bottom = bound(t + copy.height() * k / sy);
    if (right <= left || bottom <= top) return {};
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

bool StampPicture(DrawingSurface& s, const GalleryPictureInfo& info, const QRect& target) {
    if (target.isEmpty()) return false;
    const QRect clip = target.intersected(QRect(0, 0, s.Picture().Width(), s.Picture().Height()));
    if (clip.isEmpty()) return false;
    const QImage part = RenderGalleryPicturePart(info, target.size(), clip.translated(-target.topLeft()));
    if (part.isNull()) return false;
    TBitmap stamp;
    stamp.Assign(part);
    stamp.Transparent = true;
    stamp.SetTransparentColor(clWhite);
    s.Canvas().Draw(clip.x(), clip.y(), stamp);
    return true;
}
