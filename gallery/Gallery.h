#pragma once
// The clip-art gallery on the drawing surface: PageControl1 with its four tabs of
// pictures and Panel1 below it with the stamp size, a hint and a close button. A
// picture dragged out of the gallery and dropped on the surface is stamped into the
// picture at the drop place, its white background left out; the stamp is one step of
// the undo history. The gallery's height on the screen is kept in "lessontimer.ini".

#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QPoint>
#include <QRadioButton>
#include <QRect>
#include <QScrollArea>
#include <QToolButton>
#include <QWidget>
#include <vector>

#include "gallery/GalleryCatalog.h"

class DrawingSurface;

// One picture of the gallery: its thumbnail, with the picture's name as its hint.
class GalleryPicture : public QWidget {
    Q_OBJECT
public:
    GalleryPicture(DrawingSurface& surface, const GalleryPictureInfo& info, QWidget* parent);
    const GalleryPictureInfo& Info() const { return info_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    DrawingSurface& surface_;
    const GalleryPictureInfo& info_;
    QImage thumbnail_;  // drawn on first paint: a tab never looked at costs nothing
};

// The floating copy that follows the pointer while a picture is dragged out.
class FloatingPicture : public QWidget {
    Q_OBJECT
public:
    explicit FloatingPicture(QWidget* parent);
    // The picture at the copy's size, its white background made see-through.
    void SetPicture(const GalleryPictureInfo& info, QSize size);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage image_;
};

// The gallery's controls and drag state, made with the surface's first use of the
// gallery and gone with the surface.
struct GalleryState {
    explicit GalleryState(DrawingSurface& surface);

    QWidget* TabSheet1;  // 电学, in ScrollBox2
    QWidget* TabSheet4;  // 光学
    QWidget* TabSheet5;  // 力学, in ScrollBox3
    QWidget* TabSheet8;  // 热学
    QScrollArea* ScrollBox2;
    QScrollArea* ScrollBox3;
    QRadioButton* RadioButton0;  // 很小 ×0.5
    QRadioButton* RadioButton1;  // 小 ×0.8
    QRadioButton* RadioButton2;  // 中 ×1
    QRadioButton* RadioButton3;  // 大 ×1.5
    QRadioButton* RadioButton4;  // 很大 ×2
    QLabel* Label2;              // hint; a handle for moving the panel
    QLabel* Label4;              // hint; a handle for moving the panel
    QToolButton* SpeedButton3;   // 关闭
    FloatingPicture* Image000;   // the floating copy during a drag
    std::vector<GalleryPicture*> Pictures;

    bool GalleryDragging = false;
    QPoint GalleryPress;
    bool PictureDragging = false;
    QPoint PicturePress;
    bool GalleryPanelDragging = false;
    QPoint PanelPress;
};

// Builds the gallery on a new surface and puts it where the surface's show puts it:
// at the right edge, at the height kept in "lessontimer.ini".
void AttachGallery(DrawingSurface& surface);
void PlaceGallery(DrawingSurface& surface);
// The toolbar's 物理图库: shows or hides gallery and panel together.
void ToggleGallery(DrawingSurface& surface);
// 关闭 on the panel.
void CloseGallery(DrawingSurface& surface);
// The thumbnail of a picture by its control name; nullptr when there is none.
GalleryPicture* FindGalleryPicture(DrawingSurface& surface, const QString& name);
// The checked size factor; 0 when no size is checked.
double StampFactor(const GalleryState& state);

// Pointer events. The tab strip's are in PageControl1's coordinates, the panel's in
// Panel1's, a picture's in the picture's own (it keeps the pointer while the button
// is held, so these may lie outside it).
void PageControl1MouseDown(DrawingSurface& surface, int X, int Y);
void PageControl1MouseMove(DrawingSurface& surface, int X, int Y);
void PageControl1MouseUp(DrawingSurface& surface);
void Panel1MouseDown(DrawingSurface& surface, int X, int Y);
void Panel1MouseMove(DrawingSurface& surface, int X, int Y);
void Panel1MouseUp(DrawingSurface& surface);
void Image100MouseDown(DrawingSurface& surface, GalleryPicture& picture, int X, int Y);
void Image100MouseMove(DrawingSurface& surface, GalleryPicture& picture, int X, int Y);
void Image100MouseUp(DrawingSurface& surface, GalleryPicture& picture, int X, int Y);

// Where a floating copy at copy (surface coordinates) lands in picture pixels,
// through the current zoom and pan of Image1.
QRect StampRect(DrawingSurface& surface, const QRect& copy);
// Stamps the picture into the surface's picture within target, white left out; only
// the part of target inside the picture is drawn. False when nothing of it shows.
bool StampPicture(DrawingSurface& surface, const GalleryPictureInfo& info, const QRect& target);
