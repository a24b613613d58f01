#pragma once
// Where the pointer really is, in the window system's own pixels. At a desktop scale
// of 200 % Qt hands widgets the pointer in whole desktop units, two pixels each: a
// line could then only start on every other pixel, never under the pointer when it
// stands on an odd one. On X11 the pointer events carry the pixel itself; this keeps
// the last few of them.

#include <QPoint>
#include <optional>

class QScreen;

namespace NativePointer {
// From now on (idempotent) the pointer's press, move and release events are noted as
// they arrive. Does nothing off X11.
void Watch();
// The pointer's place in pixels of the screen (its top-left is 0, 0), from the newest
// noted event that Qt's rounded place in desktop units (global) agrees with; none
// when no noted event does (the event came another way, or is too old).
std::optional<QPoint> OnScreen(const QPoint& global, const QScreen* screen);
// Test seam: notes an event at the given place in the window system's pixels, as an
// X event would.
void Note(const QPoint& rootPixels);
}  // namespace NativePointer
