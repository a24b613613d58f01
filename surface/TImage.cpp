#include "surface/TImage.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <cmath>

TImage::TImage(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    picture_.Canvas().OnDamage = [this](const QRect& r) { update(PictureToWidget(r)); };
}

QRect TImage::PictureToWidget(const QRect& r) const {
    if (!Stretch || picture_.Empty() || (width() == picture_.Width() && height() == picture_.Height()))
        return r;
    const double sx = double(width()) / picture_.Width();
    const double sy = double(height()) / picture_.Height();
    // Widen by a pixel: nearest-neighbour scaling may reach a neighbouring column.
    const int l = int(std::floor(r.left() * sx)) - 1;
    const int t = int(std::floor(r.top() * sy)) - 1;
    const int rr = int(std::ceil((r.right() + 1) * sx)) + 1;
    const int b = int(std::ceil((r.bottom() + 1) * sy)) + 1;
    return QRect(QPoint(l, t), QPoint(rr, b)).intersected(rect());
}

void TImage::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    const QRect area = event->rect();
    if (picture_.Empty()) {
        p.fillRect(area, Qt::white);
        return;
    }
    const QImage& img = picture_.Image();
    if (!Stretch) {
        p.fillRect(area, palette().window());
        p.drawImage(area.topLeft(), img, area);
        return;
    }
    if (width() == img.width() && height() == img.height()) {
        p.drawImage(area.topLeft(), img, area);
        return;
    }
    // Scaled: draw only the source rectangle behind the exposed area.
    const double sx = double(img.width()) / width();
    const double sy = double(img.height()) / height();
    const int sl = std::max(0, int(std::floor(area.left() * sx)));
    const int st = std::max(0, int(std::floor(area.top() * sy)));
    const int sr = std::min(img.width(), int(std::ceil((area.right() + 1) * sx)));
    const int sb = std::min(img.height(), int(std::ceil((area.bottom() + 1) * sy)));
    if (sr <= sl || sb <= st) return;
    const QRectF target(sl / sx, st / sy, (sr - sl) / sx, (sb - st) / sy);
    p.setClipRect(area);
    p.drawImage(target, img, QRect(sl, st, sr - sl, sb - st));
}

void TImage::mousePressEvent(QMouseEvent* event) {
    pressedInside_ = true;
    if (OnMouseDown) {
        const QPoint pos = event->position().toPoint();
        OnMouseDown(event->button(), event->modifiers(), pos.x(), pos.y());
    }
}

void TImage::mouseMoveEvent(QMouseEvent* event) {
    if (OnMouseMove) {
        const QPoint pos = event->position().toPoint();
        OnMouseMove(event->buttons() & Qt::LeftButton ? Qt::LeftButton : Qt::NoButton, event->modifiers(),
                    pos.x(), pos.y());
    }
}

void TImage::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    if (OnMouseUp) OnMouseUp(event->button(), event->modifiers(), pos.x(), pos.y());
    if (pressedInside_ && rect().contains(pos) && OnClick) OnClick();
    pressedInside_ = false;
}

void TImage::mouseDoubleClickEvent(QMouseEvent* event) {
    if (OnDblClick)
        OnDblClick();
    else
        mousePressEvent(event);
}
