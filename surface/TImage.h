#pragma once
// A picture control: shows its TBitmap stretched into the widget's geometry and
// forwards press, move and release in its own coordinates. Drawing on the picture
// repaints only the damaged rectangle, mapped through the current stretch.

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "graphics/TBitmap.h"

class TImage : public QWidget {
    Q_OBJECT
public:
    explicit TImage(QWidget* parent = nullptr);

    TBitmap& Picture() { return picture_; }
    const TBitmap& Picture() const { return picture_; }
    TCanvas& Canvas() { return picture_.Canvas(); }

    // Off: the picture is drawn at its own size from the top-left corner.
    bool Stretch = true;

    // Geometry in pixels of the parent, as the forms speak of it.
    int Left() const { return x(); }
    int Top() const { return y(); }
    int Width() const { return width(); }
    int Height() const { return height(); }
    void SetLeft(int v) { move(v, y()); }
    void SetTop(int v) { move(x(), v); }
    void SetBounds(int left, int top, int w, int h) { setGeometry(left, top, w, h); }

    using MouseHandler = std::function<void(Qt::MouseButton, Qt::KeyboardModifiers, int x, int y)>;
    MouseHandler OnMouseDown;
    MouseHandler OnMouseMove;
    MouseHandler OnMouseUp;
    std::function<void()> OnClick;
    std::function<void()> OnDblClick;
    // Called once, after the next paint has been handed to the window system.
    std::function<void()> AfterNextPaint;

    // How many paints so far have covered the whole widget, and who wants to hear of each.
    quint64 WholePaints() const { return wholePaints_; }
    std::function<void()> OnWholePaint;

    // Widget rectangle that shows the given picture rectangle.
    QRect PictureToWidget(const QRect& r) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    // Damage is shown at most once a display frame: a pointer sends events faster than
    // the screen shows them, and each paint costs a trip to the window system.
    void ShowDamage(const QRect& widgetRect);
    void FlushDamage();

    TBitmap picture_;
    QRect pendingDamage_;
    QTimer frameTimer_;
    QElapsedTimer sinceLastPaint_;
    bool pressedInside_ = false;
    quint64 wholePaints_ = 0;
};
