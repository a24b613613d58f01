#include "platform/NativePointer.h"

#include <xcb/xcb.h>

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

// XInput 2 device events: press 4, release 5, motion 6. In xcb's layout the root
// position (16.16 fixed point) follows the full sequence number, at byte 36.
constexpr int kXiButtonPress = 4;
constexpr int kXiMotion = 6;
constexpr int kXiRootX = 36;

class PointerFilter : public QAbstractNativeEventFilter {
public:
    explicit PointerFilter(int xinputOpcode) : xinput_(xinputOpcode) {}
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "xcb_generic_event_t") return false;
        auto* event = static_cast<xcb_generic_event_t*>(message);
        const int type = event->response_type & 0x7F;
        if (type == XCB_BUTTON_PRESS || type == XCB_BUTTON_RELEASE || type == XCB_MOTION_NOTIFY) {
            // The three share their layout up to the root position.
            auto* e = reinterpret_cast<xcb_button_press_event_t*>(event);
            Note(QPoint(e->root_x, e->root_y));
        } else if (type == XCB_GE_GENERIC && xinput_ >= 0) {
            auto* ge = reinterpret_cast<xcb_ge_generic_event_t*>(event);
            if (ge->extension != xinput_) return false;
            if (ge->event_type < kXiButtonPress || ge->event_type > kXiMotion) return false;
            const auto* bytes = reinterpret_cast<const unsigned char*>(event);
            qint32 x = 0, y = 0;
            std::memcpy(&x, bytes + kXiRootX, 4);
            std::memcpy(&y, bytes + kXiRootX + 4, 4);
            Note(QPoint(int(std::floor(x / 65536.0)), int(std::floor(y / 65536.0))));
        }
        return false;
    }

private:
    int xinput_;
};

int XInputOpcode(xcb_connection_t* connection) {
    static const char kName[] = "XInputExtension";
    xcb_query_extension_reply_t* reply = xcb_query_extension_reply(
        connection, xcb_query_extension(connection, sizeof kName - 1, kName), nullptr);
    const int opcode = reply && reply->present ? reply->major_opcode : -1;
    free(reply);
    return opcode;
}

}  // namespace

void Watch() {
    static PointerFilter* filter = nullptr;
    if (filter || !QCoreApplication::instance()) return;
    xcb_connection_t* connection = X11Screen::Connection();
    if (!connection) return;
    filter = new PointerFilter(XInputOpcode(connection));
    QCoreApplication::instance()->installNativeEventFilter(filter);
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

}  // namespace NativePointer
