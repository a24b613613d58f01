#pragma once
// Direct X11 reads of the screen, faster than going through a QPixmap: the root window
// through MIT-SHM where the server offers it (the socket otherwise), and a check that a
// window the program hid is really off the screen.

#include <QImage>
#include <QRect>

struct xcb_connection_t;

namespace X11Screen {
// The program's X connection; null off X11 (offscreen, Wayland).
xcb_connection_t* Connection();
// Running on an X11 display.
bool Available();
// The whole root window as an opaque RGB32 image; null when the display is not the
// usual 24-bit true colour, or the read failed.
QImage CaptureRoot();
// True once the server confirms the window is unmapped and a compositor has taken it
// off the screen (within limitMs): seen when area no longer shows covered (what the
// window showed there), or, without those, after the frame or two a compositor needs.
// False when that cannot be known (no compositor: the windows beneath repaint in their
// own time), and the caller waits the old way.
bool WaitUnmapped(unsigned long window, int limitMs, const QRect& area = {}, const QImage& covered = {});
// True when no shown window but the root lies within area: what a hidden window
// uncovered there the server has already painted with the root's background, so the
// screen as read now is the screen as it stays.
bool OnlyRootBeneath(const QRect& area);
// The part of the screen within area (clipped to it), read through the socket: for small
// areas; null when it cannot be read.
QImage CaptureArea(const QRect& area);
// Without a compositor, a hidden window's pixels stay on the screen until the windows
// beneath repaint, and nothing says when they have. Watches area until it no longer
// shows covered (what the window looked like there) and has settled; false when that
// did not happen within limitMs.
bool WaitUncovered(const QRect& area, const QImage& covered, int limitMs);
}  // namespace X11Screen
