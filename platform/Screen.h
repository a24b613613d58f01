#pragma once
// The screen the program works on (the one the toolbar is on; the primary one until
// the toolbar says otherwise): where it lies, its size and a capture of what it shows.
// Tests inject a source image, which then stands for the screen (its size is the
// screen size, at one pixel per unit).
//
// Two units: windows are placed in the desktop's units (Area, Width, Height), which at
// a scale of 200 % are two pixels wide; the picture works in the screen's own pixels
// (Size, Capture), so nothing frozen is blurred.

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

class QScreen;

namespace Screen {
// The screen in desktop units, in desktop coordinates (its left and top are 0 on the
// primary screen).
QRect Area();
int Width();
int Height();
// The screen in its own pixels: the size of the picture.
QSize Size();
// Pixels per desktop unit.
double PixelRatio();
// A rectangle of the screen given in desktop coordinates, in the window system's own
// pixels (what X11 reads).
QRect InPixels(const QRect& desktop);
// The screen as a Format_RGB32 image of Size(). On a platform that cannot grab the
// screen (offscreen, or Wayland without a portal) it returns a null image and the
// caller says so.
QImage Capture();
// Capture() just after a window covering `covered` (in pixels, where it showed `window`)
// was hidden, with no compositor: the windows beneath repaint that part in their own
// time. The whole screen is read at once and only that part waits: read again after the
// whole read, unchanged and no longer the window, it is taken as it is; else it is
// watched until it settles (within limitMs) and put into the picture. Null when the
// screen cannot be read this way; the caller then waits and reads as before.
QImage CaptureUncovered(const QRect& covered, const QImage& window, int limitMs);

// Chooses the screen by name; an empty or unknown name chooses the primary screen.
// False when the name was not found.
bool Choose(const QString& name);
// The name of the screen in use; empty without screens.
QString Name();
// The Qt screen chosen (the primary one by default); null without screens.
QScreen* Current();
// The screen whose area contains the point (desktop coordinates); null outside all.
QScreen* At(const QPoint& point);

// Test seam: from now on Capture() returns a copy of image and Size() its size.
void InjectSource(const QImage& image);
void ClearInjectedSource();
bool HasInjectedSource();
}  // namespace Screen
