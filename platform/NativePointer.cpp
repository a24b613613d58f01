#include "platform/NativePointer.h"

#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QRect>
#include <QScreen>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/X11Screen.h"

namespace NativePointer {
namespace {

// A handful is enough: Qt delivers a pointer event within the same turn of the event
// loop that read it, after at most the few others read with it.
constexpr int kKept = 16;
struct Noted {
    std::array<QPoint, kKept> at{};
    int count = 0;
    int next = 0;
};
Noted& Recent() {
    static Noted noted;
    return noted;
}

class PointerFilter : public QAbstractNativeEventFilter {
public:
    explicit PointerFilter(int xinputOpcode) : xinput_(xinputOpcode) {}
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "xcb_generic_event_t") return false;
        if (const std::optional<QPoint> pixel = RootPixel(message, xinput_)) Note(*pixel);
        return false;
    }

private:
    int xinput_;
};

int XInputOpcode(xcb_connection_t* connection) {
    // The reply belongs to xcb.
    const xcb_query_extension_reply_t* reply = xcb_get_extension_data(connection, &xcb_input_id);
    return reply && reply->present ? reply->major_opcode : -1;
}

// XInput's places are 16.16 fixed point; a touch may lie between pixels, and stands on
// the one it lies in.
int PixelOf(xcb_input_fp1616_t fixed) { return int(std::floor(fixed / 65536.0)); }

}  // namespace

void Watch() {
    static PointerFilter* filter = nullptr;
    if (filter || !QCoreApplication::instance()) return;
    xcb_connection_t* connection = X11Screen::Connection();
    if (!connection) return;
    filter = new PointerFilter(XInputOpcode(connection));
    QCoreApplication::instance()->installNativeEventFilter(filter);
}

std::optional<QPoint> RootPixel(const void* xcbEvent, int xinputOpcode) {
    const auto* event = static_cast<const xcb_generic_event_t*>(xcbEvent);
    const int type = event->response_type & 0x7F;
    if (type == XCB_BUTTON_PRESS || type == XCB_BUTTON_RELEASE || type == XCB_MOTION_NOTIFY) {
        // The three share their layout up to the root position.
        const auto* e = reinterpret_cast<const xcb_button_press_event_t*>(event);
        return QPoint(e->root_x, e->root_y);
    }
    if (type != XCB_GE_GENERIC || xinputOpcode < 0) return std::nullopt;
    const auto* ge = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
    if (ge->extension != xinputOpcode) return std::nullopt;
    switch (ge->event_type) {
        // A pen's events are the pointer's, from its own device.
        case XCB_INPUT_BUTTON_PRESS:
        case XCB_INPUT_BUTTON_RELEASE:
        case XCB_INPUT_MOTION: {
            const auto* e = reinterpret_cast<const xcb_input_button_press_event_t*>(event);
            return QPoint(PixelOf(e->root_x), PixelOf(e->root_y));
        }
        case XCB_INPUT_TOUCH_BEGIN:
        case XCB_INPUT_TOUCH_UPDATE:
        case XCB_INPUT_TOUCH_END: {
            const auto* e = reinterpret_cast<const xcb_input_touch_begin_event_t*>(event);
            return QPoint(PixelOf(e->root_x), PixelOf(e->root_y));
        }
        default:
            return std::nullopt;
    }
}

void Note(const QPoint& rootPixels) {
    Noted& noted = Recent();
    noted.at[noted.next] = rootPixels;
    noted.next = (noted.next + 1) % kKept;
    noted.count = std::min(noted.count + 1, kKept);
}

std::optional<QPoint> OnScreen(const QPoint& global, const QScreen* screen) {
    if (!screen) return std::nullopt;
    // Qt keeps a screen's top-left corner in the window system's pixels and divides
    // only the distance from it by the scale.
    const QPoint origin = screen->geometry().topLeft();
    const double ratio = screen->devicePixelRatio();
    const Noted& noted = Recent();
    for (int i = 1; i <= noted.count; ++i) {
        const QPoint pixels = noted.at[(noted.next - i + kKept) % kKept] - origin;
        const QPoint units = global - origin;
        // Qt rounds pixels / ratio to the nearest unit.
        if (std::abs(pixels.x() / ratio - units.x()) <= 0.5 &&
            std::abs(pixels.y() / ratio - units.y()) <= 0.5)
            return pixels;
    }
    return std::nullopt;
}

QPoint OnScreen(const QPointF& global, const QScreen* screen) {
    if (!screen) return OnScreen(global, QPoint(), 1.0);
    return OnScreen(global, screen->geometry().topLeft(), screen->devicePixelRatio());
}

QPoint OnScreen(const QPointF& global, const QPoint& origin, double ratio) {
    const QPointF place = QPointF(origin) + (global - QPointF(origin)) * ratio;
    // Qt divided the window system's pixels by the ratio: a whole pixel may come back a
    // hair below itself.
    constexpr double kHair = 1e-6;
    const QPoint named(int(std::floor(place.x() + kHair)), int(std::floor(place.y() + kHair)));
    if (ratio == 1.0) return named - origin;
    // A noted pixel within a desktop unit of Qt's place is the one the window system
    // gave: Qt may have rounded its place on the way.
    const Noted& noted = Recent();
    for (int i = 1; i <= noted.count; ++i) {
        const QPoint pixels = noted.at[(noted.next - i + kKept) % kKept];
        if (std::abs(pixels.x() - place.x()) < ratio && std::abs(pixels.y() - place.y()) < ratio)
            return pixels - origin;
    }
    return named - origin;
}

}  // namespace NativePointer
