#include "surface/TImage.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <cmath>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "platform/NativePointer.h"

TImage::TImage(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    picture_.Canvas().OnDamage = [this](const QRect& r) { ShowDamage(PictureToWidget(r)); };
    frameTimer_.setSingleShot(true);
    frameTimer_.setTimerType(Qt::PreciseTimer);
    connect(&frameTimer_, &QTimer::timeout, this, [this] { FlushDamage(); });
}

namespace {
// One frame of the screen the widget is on, in milliseconds.
int FrameMs(const QWidget& widget) {
    const QScreen* screen = widget.screen();
    const qreal rate = screen ? screen->refreshRate() : 0.0;
    return rate >= 30.0 && rate <= 240.0 ? int(1000.0 / rate) : 16;
}
}  // namespace

void TImage::ShowDamage(const QRect& widgetRect) {
    if (widgetRect.isEmpty()) return;
    pendingDamage_.push_back(widgetRect);
    if (frameTimer_.isActive()) return;
    const int frame = FrameMs(*this);
    const qint64 since = sinceLastPaint_.isValid() ? sinceLastPaint_.elapsed() : frame;
    // Nothing shown for a frame: show this at once, so the newest point is never
    // more than a frame behind the pointer.
    if (since >= frame)
        FlushDamage();
    else
        frameTimer_.start(int(frame - since));
}

namespace {
// The union of rects[from, to), halves first: a union costs what both sides hold, so
// this stays near n log n for the hundreds of pieces of a screen-wide outline.
QRegion RegionOf(const std::vector<QRect>& rects, size_t from, size_t to) {
    if (to - from == 1) return QRegion(rects[from]);
    const size_t mid = from + (to - from) / 2;
    return RegionOf(rects, from, mid).united(RegionOf(rects, mid, to));
}
}  // namespace

void TImage::FlushDamage() {
    frameTimer_.stop();
    if (pendingDamage_.empty()) return;
    update(RegionOf(pendingDamage_, 0, pendingDamage_.size()));
    pendingDamage_.clear();
    // Counted from the request: the paint follows within this event loop turn.
    sinceLastPaint_.restart();
}

QRect TImage::PictureToWidget(const QRect& r) const {
    const int W = Width(), H = Height();
    QRect shown = r;
    if (Stretch && !picture_.Empty() && (W != picture_.Width() || H != picture_.Height())) {
        const double sx = double(W) / picture_.Width();
        const double sy = double(H) / picture_.Height();
        // Widen by a pixel: nearest-neighbour scaling may reach a neighbouring column.
        const int l = int(std::floor(r.left() * sx)) - 1;
        const int t = int(std::floor(r.top() * sy)) - 1;
        const int rr = int(std::ceil((r.right() + 1) * sx)) + 1;
        const int b = int(std::ceil((r.bottom() + 1) * sy)) + 1;
        shown = QRect(QPoint(l, t), QPoint(rr, b));
    }
    if (PixelRatio != 1.0) {
        // Out to whole desktop units.
        const double k = PixelRatio;
        shown = QRect(QPoint(int(std::floor(shown.left() / k)), int(std::floor(shown.top() / k))),
                      QPoint(int(std::ceil((shown.right() + 1) / k)) - 1,
                             int(std::ceil((shown.bottom() + 1) / k)) - 1));
    }
    return shown.intersected(rect());
}

QPoint TImage::PointerAt(const QMouseEvent& event) const {
    const QPointF position = event.position();
    if (PixelRatio == 1.0) return position.toPoint();
    // Qt's place is in whole desktop units; the window system's own is the pixel.
    if (const QScreen* on = screen())
        if (const std::optional<QPoint> pixels =
                NativePointer::OnScreen(event.globalPosition().toPoint(), on)) {
            const QPoint origin = mapToGlobal(QPoint(0, 0)) - on->geometry().topLeft();
            return *pixels - QPoint(ToPixels(origin.x()), ToPixels(origin.y()));
        }
    return QPoint(int(std::lround(position.x() * PixelRatio)), int(std::lround(position.y() * PixelRatio)));
}

void TImage::paintEvent(QPaintEvent* event) {
    if (AfterNextPaint) QTimer::singleShot(0, this, std::exchange(AfterNextPaint, {}));
    QPainter p(this);
    if (event->rect().contains(rect())) {
        ++wholePaints_;
        if (OnWholePaint) OnWholePaint();
    }
    for (const QRect& area : event->region()) PaintArea(p, area);
}

void TImage::PaintArea(QPainter& p, const QRect& area) {
    if (picture_.Empty()) {
        p.fillRect(area, Qt::white);
        return;
    }
    const QImage& img = picture_.Image();
    const double k = PixelRatio;
    // The exposed area in picture pixels of this widget.
    const QRect pixels =
        k == 1.0 ? area.intersected(rect())
                 : QRect(QPoint(int(std::floor(area.left() * k)), int(std::floor(area.top() * k))),
                         QPoint(int(std::ceil((area.right() + 1) * k)) - 1,
                                int(std::ceil((area.bottom() + 1) * k)) - 1))
                       .intersected(QRect(0, 0, Width(), Height()));
    // Pixels of a picture go to the window one to one: drawn at the ratio of the window's
    // own pixels, so the scale of the desktop does not stretch (and blur) them.
    auto put = [&](const QPoint& at, const QImage& source, const QRect& from) {
        if (from.isEmpty()) return;
        QImage part(source.constScanLine(from.top()) + from.left() * 4, from.width(), from.height(),
                    source.bytesPerLine(), source.format());
        part.setDevicePixelRatio(k);
        p.drawImage(QPointF(at.x() / k, at.y() / k), part);
    };
    if (!Stretch) {
        p.fillRect(area, palette().window());
        const QRect from = pixels.intersected(img.rect());
        put(from.topLeft(), img, from);
        return;
    }
    if (Width() == img.width() && Height() == img.height()) {
        const QRect from = pixels.intersected(img.rect());
        put(from.topLeft(), img, from);
        return;
    }
    // Scaled, nearest neighbour: each widget pixel shows the picture pixel under its centre.
    // The sampling is worked out here, not left to the paint engine, whose choice of source
    // pixel depends on how the exposed area happens to be cut; a partly repainted view
    // would then differ from one painted whole.
    const QRect r = pixels;
    if (r.isEmpty()) return;
    const qint64 W = Width(), H = Height(), w = img.width(), h = img.height();
    std::vector<int> column(r.width());
    for (int x = 0; x < r.width(); ++x) column[x] = int((2 * qint64(r.left() + x) + 1) * w / (2 * W));
    // In bands of rows, so that a whole-screen repaint needs no screen-sized buffer.
    constexpr int kBand = 64;
    QImage band(r.width(), qMin(kBand, r.height()), QImage::Format_RGB32);
    for (int top = 0; top < r.height(); top += kBand) {
        const int rows = qMin(kBand, r.height() - top);
        int lastRow = -1;
        for (int y = 0; y < rows; ++y) {
            const int sy = int((2 * qint64(r.top() + top + y) + 1) * h / (2 * H));
            auto* dst = reinterpret_cast<QRgb*>(band.scanLine(y));
            if (sy == lastRow) {
                std::memcpy(dst, band.constScanLine(y - 1), size_t(r.width()) * sizeof(QRgb));
                continue;
            }
            const auto* src = reinterpret_cast<const QRgb*>(img.constScanLine(sy));
            for (int x = 0; x < r.width(); ++x) dst[x] = src[column[x]];
            lastRow = sy;
        }
        put(QPoint(r.left(), r.top() + top), band, QRect(0, 0, r.width(), rows));
    }
}

void TImage::mousePressEvent(QMouseEvent* event) {
    pressedInside_ = true;
    if (OnMouseDown) {
        const QPoint pos = PointerAt(*event);
        OnMouseDown(event->button(), event->modifiers(), pos.x(), pos.y());
    }
}

void TImage::mouseMoveEvent(QMouseEvent* event) {
    if (OnMouseMove) {
        const QPoint pos = PointerAt(*event);
        OnMouseMove(event->buttons() & Qt::LeftButton ? Qt::LeftButton : Qt::NoButton, event->modifiers(),
                    pos.x(), pos.y());
    }
}

void TImage::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint pos = PointerAt(*event);
    if (OnMouseUp) OnMouseUp(event->button(), event->modifiers(), pos.x(), pos.y());
    if (pressedInside_ && rect().contains(event->position().toPoint()) && OnClick) OnClick();
    pressedInside_ = false;
}

void TImage::mouseDoubleClickEvent(QMouseEvent* event) {
    if (OnDblClick)
        OnDblClick();
    else
        mousePressEvent(event);
}
