#pragma once
// A picture control: shows its TBitmap stretched into the widget's geometry and
// forwards press, move and release in its own coordinates. Drawing on the picture
// repaints only the damaged rectangle, mapped through the current stretch.

#include <QElapsedTimer>
#include <QPointF>
#include <QTimer>
#include <QWidget>
#include <cmath>
#include <functional>
#include <vector>

#include "graphics/TBitmap.h"

class QTabletEvent;
class QTouchEvent;

class TImage : public QWidget {
    Q_OBJECT
public:
    explicit TImage(QWidget* parent = nullptr);

    TBitmap& Picture() { return picture_; }
    const TBitmap& Picture() const { return picture_; }
    TCanvas& Canvas() { return picture_.Canvas(); }

    // Off: the picture is drawn at its own size from the top-left corner.
    bool Stretch = true;

    // Picture pixels per unit of the window system's desktop. On a screen scaled to 200 %
    // the surface's picture shows the screen's own pixels one to one, so a unit of the
    // desktop holds two of them. The geometry below, the pointer positions handed on and
    // the picture all count in these pixels; the widget itself lies in desktop units.
    double PixelRatio = 1.0;

    // Geometry in pixels of the parent, as the forms speak of it.
    int Left() const { return ToPixels(x()); }
    int Top() const { return ToPixels(y()); }
    int Width() const { return ToPixels(width()); }
    int Height() const { return ToPixels(height()); }
    void SetLeft(int v) { move(ToUnits(v), y()); }
    void SetTop(int v) { move(x(), ToUnits(v)); }
    void SetBounds(int left, int top, int w, int h) {
        setGeometry(ToUnits(left), ToUnits(top), ToUnits(w), ToUnits(h));
    }
    int ToPixels(int units) const { return PixelRatio == 1.0 ? units : int(std::lround(units * PixelRatio)); }
    int ToUnits(int pixels) const {
        return PixelRatio == 1.0 ? pixels : int(std::lround(pixels / PixelRatio));
    }

    using MouseHandler = std::function<void(Qt::MouseButton, Qt::KeyboardModifiers, int x, int y)>;
    MouseHandler OnMouseDown;
    MouseHandler OnMouseMove;
    MouseHandler OnMouseUp;
    std::function<void()> OnClick;
    std::function<void()> OnDblClick;
    // Touch and pen, for the drawing surface's picture only: any other control leaves
    // them to Qt, which makes a tap or a pen's touch a click.
    // One finger, a pen's tip or its eraser end: press, moves and release as the left
    // button's; a pen's side button as the right one's.
    void AcceptPenAndTouch();
    // Within OnMouseDown and the rest of its stroke: the press came from a finger.
    bool TouchStroke() const { return touch_ == Touch::Stroke; }
    // A second finger landed (or the window system took the touches back): a stroke
    // the first finger began is to go as if it never was. No release follows it, and
    // nothing more comes of the touch until every finger has lifted.
    std::function<void()> OnGestureBegin;
    // Two fingers or more: their centre in pixels of the window (which stays put while
    // the picture moves under the fingers) and their spread (mean distance from the
    // centre) in pixels; restart when the set of fingers changed, so their places are
    // not to be compared with the last ones.
    std::function<void(QPointF centre, double spread, bool restart)> OnGesture;
    // A pen's eraser end touched (true, before its press) or lifted (false, after its
    // release).
    std::function<void(bool touching)> OnEraser;
    // Called once, after the next paint has been handed to the window system.
    std::function<void()> AfterNextPaint;

    // How many paints so far have covered the whole widget, and who wants to hear of each.
    quint64 WholePaints() const { return wholePaints_; }
    std::function<void()> OnWholePaint;

    // Widget rectangle (in desktop units) that shows the given picture rectangle.
    QRect PictureToWidget(const QRect& r) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;
    void tabletEvent(QTabletEvent* event) override;

private:
    // Damage is shown at the end of the event loop's turn, so the newest point reaches the
    // screen at once while the program keeps up. Only under load (paints, or the events
    // waiting before them, eat a good part of a frame) is it held to once a display frame:
    // a pointer sends events faster than the screen shows them, and each paint costs a
    // trip to the window system.
    void ShowDamage(const QRect& widgetRect);
    void FlushDamage();
    // Paints one rectangle of the exposed region.
    void PaintArea(QPainter& p, const QRect& area);
    QPoint PointerAt(const QMouseEvent& event) const;
    // A touch's or pen's place, given in fractions of a desktop unit, in pixels.
    QPoint PixelAt(const QPointF& position, const QPointF& global) const;
    void TouchEvent(QTouchEvent* event);

    TBitmap picture_;
    std::vector<QRect> pendingDamage_;  // pieces, so a thin figure across the screen repaints what it covers
    QTimer frameTimer_;
    QElapsedTimer sinceLastPaint_;
    QElapsedTimer sinceDamage_;  // from the first damage waiting to the paint request
    qint64 delayNs_ = 0;         // the wait chosen for the paint waiting
    qint64 lastPaintNs_ = 0;     // what the last paint cost, with the events before it
    bool pressedInside_ = false;
    bool penAndTouch_ = false;
    // What the fingers on the picture are doing.
    enum class Touch { None, Stroke, Gesture };
    Touch touch_ = Touch::None;
    int strokeFinger_ = -1;
    QPoint strokeAt_;
    int gestureFingers_ = 0;
    // The pen's button held on the picture (none while it hovers), and which end.
    Qt::MouseButton penButton_ = Qt::NoButton;  // as handed on
    Qt::MouseButton penHeld_ = Qt::NoButton;    // as the pen reported it
    bool eraserDown_ = false;
    quint64 wholePaints_ = 0;
};
