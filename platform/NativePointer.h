#pragma once
// Where the pointer really is, in the window system's own pixels. At a desktop scale
// of 200 % Qt hands widgets the pointer in whole desktop units, two pixels each: a
// line could then only start on every other pixel, never under the pointer when it
// stands on an odd one. On X11 the pointer events carry the pixel itself; this keeps
// the last few of them: the core pointer's, and XInput 2's pointer, pen and touch
// events.

#include <QPoint>
#include <QPointF>
#include <optional>

class QScreen;

namespace NativePointer {
// From now on (idempotent) the pointer's press, move and release events, and the
// touches', are noted as they arrive. Does nothing off X11.
void Watch();
// The pointer's place in pixels of the screen (its top-left is 0, 0), from the newest
// noted event that Qt's rounded place in desktop units (global) agrees with; none
// when no noted event does (the event came another way, or is too old).
std::optional<QPoint> OnScreen(const QPoint& global, const QScreen* screen);
// The same for a touch or a pen, whose place Qt gives in fractions of a unit: the
// noted pixel that place lies in when there is one, else the pixel it names itself.
// Never none, so a touch that came another way still draws.
QPoint OnScreen(const QPointF& global, const QScreen* screen);
// The same for a screen whose top-left lies at origin (in the window system's pixels,
// as Qt keeps it) and whose desktop units hold ratio pixels each.
QPoint OnScreen(const QPointF& global, const QPoint& origin, double ratio);
// Test seam: notes an event at the given place in the window system's pixels, as an
// X event would.
void Note(const QPoint& rootPixels);
// The root-window pixel a pointer, pen or touch event of the X server names (an
// xcb_generic_event_t as xcb delivers it; xinputOpcode is XInput's major opcode, or
// -1 when the server has none); none for any other event.
std::optional<QPoint> RootPixel(const void* xcbEvent, int xinputOpcode);
}  // namespace NativePointer
