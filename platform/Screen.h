#pragma once
// The primary screen: its size and a capture of what it shows. Tests inject a
// source image, which then stands for the screen (its size is the screen size).

#include <QImage>
#include <QSize>

namespace Screen {
int Width();
int Height();
QSize Size();
// The primary screen as a Format_RGB32 image of Size(). On a platform that cannot
// grab the screen (Wayland, offscreen) it returns a null image and the caller says so.
QImage Capture();
// Test seam: from now on Capture() returns a copy of image and Size() its size.
void InjectSource(const QImage& image);
void ClearInjectedSource();
bool HasInjectedSource();
}  // namespace Screen
