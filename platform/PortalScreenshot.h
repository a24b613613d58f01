#pragma once
// The screen of a Wayland session, taken through the desktop portal
// (org.freedesktop.portal.Screenshot, without asking the user): under XWayland a grab
// of the X root window shows only the X11 windows, black everywhere else.

#include <QImage>
#include <QString>

namespace PortalScreenshot {
// The desktop session is Wayland (the program itself runs under XWayland).
bool WaylandSession();
// The whole desktop as the compositor shows it, as an opaque RGB32 image; null when
// no portal answers within timeoutMs or the user or the portal refuses, with the
// reason in error.
QImage Capture(QString* error = nullptr, int timeoutMs = 10000);
}  // namespace PortalScreenshot
