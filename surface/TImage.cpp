#include "surface/TImage.h"

#include <QLineF>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QTabletEvent>
#include <QTimer>
#include <QTouchEvent>
#include <QWindow>
#include <algorithm>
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
    sinceDamage_.start();
    const int frame = FrameMs(*this);
    const qint64 since = sinceLastPaint_.isValid() ? sinceLastPaint_.elapsed() : frame;
    // Under load, coalesce to a frame: painting sooner would only queue paints the
    // screen cannot show, and delay the events behind them.
    const bool loaded = lastPaintNs_ * 4 > qint64(frame) * 1000000;
    // Otherwise after the events already waiting: they add their damage to this paint.
    const int delay = since < frame && loaded ? int(frame - since) : 0;
    delayNs_ = qint64(delay) * 1000000;
    frameTimer_.start(delay);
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
    const QRegion region = RegionOf(pendingDamage_, 0, pendingDamage_.size());
    pendingDamage_.clear();
    sinceLastPaint_.restart();
    // Painted now, not posted: the paint is what was waited for, and its cost is measured
    // for the next choice between now and the next frame. Before the window is on the
    // screen, its first paint takes the damage in.
    const QWindow* shown = window()->windowHandle();
    if (shown && shown->isExposed())
        repaint(region);
    else
        update(region);
    // The wait chosen is left out: what counts is the time the events and the paint took.
    lastPaintNs_ = sinceDamage_.isValid() ? qMax<qint64>(0, sinceDamage_.nsecsElapsed() - delayNs_) : 0;
    sinceDamage_.invalidate();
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
    // Damage this paint has shown (the window's first paint, an expose) needs no paint of
    // its own. Checked piece by piece only for a few: a second paint costs less than that.
    const QRegion& shown = event->region();
    if (QRegion(rect()).subtracted(shown).isEmpty())
        pendingDamage_.clear();
    else if (pendingDamage_.size() <= 64)
        std::erase_if(pendingDamage_, [&](const QRect& r) { return QRegion(r).subtracted(shown).isEmpty(); });
    if (pendingDamage_.empty()) frameTimer_.stop();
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

namespace {
// Qt makes mouse events of the touches and pens a control leaves to it; the picture
// takes those itself, at once, and must not see them a second time.
bool MadeFromTouchOrPen(const QMouseEvent& event) {
    if (event.source() == Qt::MouseEventSynthesizedByQt) return true;
    switch (event.deviceType()) {
        case QInputDevice::DeviceType::TouchScreen:
        case QInputDevice::DeviceType::Stylus:
        case QInputDevice::DeviceType::Airbrush:
        case QInputDevice::DeviceType::Puck:
            return true;
        default:
            return false;
    }
}
}  // namespace

void TImage::mousePressEvent(QMouseEvent* event) {
    if (penAndTouch_ && MadeFromTouchOrPen(*event)) return;
    pressedInside_ = true;
    if (OnMouseDown) {
        const QPoint pos = PointerAt(*event);
        OnMouseDown(event->button(), event->modifiers(), pos.x(), pos.y());
    }
}

void TImage::mouseMoveEvent(QMouseEvent* event) {
    if (penAndTouch_ && MadeFromTouchOrPen(*event)) return;
    if (OnMouseMove) {
        const QPoint pos = PointerAt(*event);
        OnMouseMove(event->buttons() & Qt::LeftButton ? Qt::LeftButton : Qt::NoButton, event->modifiers(),
                    pos.x(), pos.y());
    }
}

void TImage::mouseReleaseEvent(QMouseEvent* event) {
    if (penAndTouch_ && MadeFromTouchOrPen(*event)) return;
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

void TImage::AcceptPenAndTouch() {
    penAndTouch_ = true;
    setAttribute(Qt::WA_AcceptTouchEvents);
}

QPoint TImage::PixelAt(const QPointF& position, const QPointF& global) const {
    const QScreen* on = screen();
    if (PixelRatio == 1.0 || !on) {
        constexpr double kHair = 1e-6;
        return QPoint(int(std::floor(position.x() + kHair)), int(std::floor(position.y() + kHair)));
    }
    const QPoint origin = mapToGlobal(QPoint(0, 0)) - on->geometry().topLeft();
    return NativePointer::OnScreen(global, on) - QPoint(ToPixels(origin.x()), ToPixels(origin.y()));
}

bool TImage::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
            if (!penAndTouch_) break;
            TouchEvent(static_cast<QTouchEvent*>(event));
            event->accept();
            return true;
        default:
            break;
    }
    return QWidget::event(event);
}

// One finger draws from the moment it lands: waiting to see whether a second follows
// would put the line behind the finger. A second one turns the touch into a gesture
// for as long as any finger stays on the picture.
void TImage::TouchEvent(QTouchEvent* event) {
    const QList<QEventPoint>& points = event->points();
    int down = 0;
    QPointF centre;
    for (const QEventPoint& p : points)
        if (p.state() != QEventPoint::Released) {
            ++down;
            centre += p.scenePosition();
        }
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    auto strokePoint = [&]() -> const QEventPoint* {
        for (const QEventPoint& p : points)
            if (p.id() == strokeFinger_) return &p;
        return nullptr;
    };

    if (event->type() == QEvent::TouchCancel) {
        if (touch_ == Touch::Stroke && OnGestureBegin) OnGestureBegin();
        touch_ = Touch::None;
        return;
    }
    if (touch_ == Touch::None && event->type() != QEvent::TouchEnd) {
        if (down == 1) {
            touch_ = Touch::Stroke;
            for (const QEventPoint& p : points)
                if (p.state() != QEventPoint::Released) strokeFinger_ = p.id();
            const QEventPoint* p = strokePoint();
            strokeAt_ = PixelAt(p->position(), p->globalPosition());
            if (OnMouseDown) OnMouseDown(Qt::LeftButton, modifiers, strokeAt_.x(), strokeAt_.y());
            return;
        }
        if (down >= 2) {
            touch_ = Touch::Gesture;
            gestureFingers_ = 0;
        }
    }
    if (touch_ == Touch::Stroke && down >= 2) {
        // The stroke goes before anything of the gesture happens.
        if (OnGestureBegin) OnGestureBegin();
        touch_ = Touch::Gesture;
        gestureFingers_ = 0;
    }
    if (touch_ == Touch::Stroke) {
        const QEventPoint* p = strokePoint();
        if (p) strokeAt_ = PixelAt(p->position(), p->globalPosition());
        if (!p || p->state() == QEventPoint::Released || event->type() == QEvent::TouchEnd) {
            touch_ = Touch::None;
            if (OnMouseUp) OnMouseUp(Qt::LeftButton, modifiers, strokeAt_.x(), strokeAt_.y());
            if (p && rect().contains(p->position().toPoint()) && OnClick) OnClick();
        } else if (p->state() == QEventPoint::Updated && OnMouseMove) {
            OnMouseMove(Qt::LeftButton, modifiers, strokeAt_.x(), strokeAt_.y());
        }
        return;
    }
    if (touch_ != Touch::Gesture) return;
    if (event->type() == QEvent::TouchEnd || down == 0) {
        touch_ = Touch::None;
        return;
    }
    // One finger left of a gesture moves nothing; the gesture goes on when another lands.
    if (down < 2) {
        gestureFingers_ = down;
        return;
    }
    centre /= down;
    double spread = 0;
    for (const QEventPoint& p : points)
        if (p.state() != QEventPoint::Released) spread += QLineF(centre, p.scenePosition()).length();
    spread /= down;
    const bool restart =
        down != gestureFingers_ || std::any_of(points.begin(), points.end(), [](const QEventPoint& p) {
            return p.state() == QEventPoint::Pressed || p.state() == QEventPoint::Released;
        });
    gestureFingers_ = down;
    if (OnGesture) OnGesture(centre * PixelRatio, spread * PixelRatio, restart);
}

void TImage::tabletEvent(QTabletEvent* event) {
    // Any other control lets Qt make mouse events of the pen.
    if (!penAndTouch_) {
        event->ignore();
        return;
    }
    event->accept();
    const QPoint at = PixelAt(event->position(), event->globalPosition());
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    switch (event->type()) {
        case QEvent::TabletPress: {
            if (penButton_ != Qt::NoButton) return;  // a second button while one is held
            penHeld_ = event->button();
            eraserDown_ = event->pointerType() == QPointingDevice::PointerType::Eraser;
            // The tip and the eraser end draw as the left button does; a side button
            // stands for the right one.
            penButton_ = eraserDown_ || event->button() == Qt::LeftButton ? Qt::LeftButton : Qt::RightButton;
            if (eraserDown_ && OnEraser) OnEraser(true);
            pressedInside_ = true;
            if (OnMouseDown) OnMouseDown(penButton_, modifiers, at.x(), at.y());
            return;
        }
        case QEvent::TabletMove:
            if (OnMouseMove) OnMouseMove(penButton_, modifiers, at.x(), at.y());
            return;
        case QEvent::TabletRelease: {
            if (penButton_ == Qt::NoButton || event->button() != penHeld_) return;
            const Qt::MouseButton button = std::exchange(penButton_, Qt::NoButton);
            if (OnMouseUp) OnMouseUp(button, modifiers, at.x(), at.y());
            if (pressedInside_ && rect().contains(event->position().toPoint()) && OnClick) OnClick();
            pressedInside_ = false;
            if (std::exchange(eraserDown_, false) && OnEraser) OnEraser(false);
            return;
        }
        default:
            return;
    }
}
