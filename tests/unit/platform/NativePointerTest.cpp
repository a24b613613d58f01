// The pixel of the window system's pointer, pen and touch events, read from events
// laid out as libxcb-xinput lays them out; and the pixel a touch's fractional place
// stands on.
#include <gtest/gtest.h>
#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <cstring>
#include <vector>

#include "platform/NativePointer.h"

namespace {

constexpr int kXInput = 131;  // the major opcode the server gave XInput

xcb_input_fp1616_t Fixed(double v) { return xcb_input_fp1616_t(v * 65536.0); }

// An XInput 2 event as xcb delivers it: a generic event whose full sequence number xcb
// has moved in behind the first 32 bytes, root and event places in 16.16 fixed point.
// The event places are set apart from the root's, so reading the wrong field shows.
template <typename Event>
Event XiEvent(int type, double rootX, double rootY, int opcode = kXInput) {
    Event e;
    std::memset(&e, 0, sizeof e);
    e.response_type = XCB_GE_GENERIC;
    e.extension = uint8_t(opcode);
    e.event_type = uint16_t(type);
    e.full_sequence = 0xDEADBEEF;
    e.root_x = Fixed(rootX);
    e.root_y = Fixed(rootY);
    e.event_x = Fixed(rootX - 100);
    e.event_y = Fixed(rootY - 50);
    return e;
}

TEST(NativePointerTest, ReadsTheRootPixelOfEachPointerPenAndTouchEvent) {
    struct Case {
        const char* name;
        std::vector<unsigned char> bytes;
        std::optional<QPoint> expected;
    };
    auto bytesOf = [](const auto& e) {
        const auto* p = reinterpret_cast<const unsigned char*>(&e);
        return std::vector<unsigned char>(p, p + sizeof e);
    };
    xcb_button_press_event_t core;
    std::memset(&core, 0, sizeof core);
    core.response_type = XCB_BUTTON_PRESS;
    core.root_x = 301;
    core.root_y = 401;
    core.event_x = 1;
    core.event_y = 1;
    xcb_motion_notify_event_t coreMotion;
    std::memset(&coreMotion, 0, sizeof coreMotion);
    coreMotion.response_type = XCB_MOTION_NOTIFY | 0x80;  // sent by another client
    coreMotion.root_x = 7;
    coreMotion.root_y = 9;
    xcb_key_press_event_t key;
    std::memset(&key, 0, sizeof key);
    key.response_type = XCB_KEY_PRESS;
    key.root_x = 5;
    key.root_y = 5;

    using Pointer = xcb_input_button_press_event_t;
    using Touch = xcb_input_touch_begin_event_t;
    const Case cases[] = {
        {"core press", bytesOf(core), QPoint(301, 401)},
        {"core motion sent by a client", bytesOf(coreMotion), QPoint(7, 9)},
        {"key press", bytesOf(key), std::nullopt},
        {"pointer press", bytesOf(XiEvent<Pointer>(XCB_INPUT_BUTTON_PRESS, 301, 401)), QPoint(301, 401)},
        {"pen motion between pixels", bytesOf(XiEvent<Pointer>(XCB_INPUT_MOTION, 1919.75, 0.5)),
         QPoint(1919, 0)},
        {"pointer release", bytesOf(XiEvent<Pointer>(XCB_INPUT_BUTTON_RELEASE, 3839, 2159)),
         QPoint(3839, 2159)},
        {"touch begin", bytesOf(XiEvent<Touch>(XCB_INPUT_TOUCH_BEGIN, 640.5, 360.25)), QPoint(640, 360)},
        {"touch update", bytesOf(XiEvent<Touch>(XCB_INPUT_TOUCH_UPDATE, 641, 361)), QPoint(641, 361)},
        {"touch end", bytesOf(XiEvent<Touch>(XCB_INPUT_TOUCH_END, 2, 3)), QPoint(2, 3)},
        // A screen to the left of the primary one has negative places.
        {"touch left of the primary screen", bytesOf(XiEvent<Touch>(XCB_INPUT_TOUCH_BEGIN, -10.5, 4)),
         QPoint(-11, 4)},
        {"XInput enter", bytesOf(XiEvent<Pointer>(XCB_INPUT_ENTER, 10, 10)), std::nullopt},
        {"raw motion", bytesOf(XiEvent<Pointer>(XCB_INPUT_RAW_MOTION, 10, 10)), std::nullopt},
        {"touch ownership", bytesOf(XiEvent<Touch>(XCB_INPUT_TOUCH_OWNERSHIP, 10, 10)), std::nullopt},
        {"another extension's generic event",
         bytesOf(XiEvent<Pointer>(XCB_INPUT_MOTION, 10, 10, kXInput + 1)), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NativePointer::RootPixel(c.bytes.data(), kXInput), c.expected) << c.name;
    // A server without XInput: its generic events are never read as XInput's.
    const Pointer motion = XiEvent<Pointer>(XCB_INPUT_MOTION, 10, 10);
    EXPECT_EQ(NativePointer::RootPixel(&motion, -1), std::nullopt);
}

// A touch's place comes in fractions of a desktop unit; it stands on the pixel it lies
// in, and a noted pixel of the window system within a unit of it is taken over it.
TEST(NativePointerTest, ATouchStandsOnThePixelItsPlaceLiesIn) {
    const QPoint origin(1920, 0);  // a second screen, right of a 1920-pixel one
    // At 100 %: the place itself, whatever was noted.
    NativePointer::Note(QPoint(5000, 5000));
    EXPECT_EQ(NativePointer::OnScreen(QPointF(2020.75, 10.5), origin, 1.0), QPoint(100, 10));
    // At 200 %: pixel 301 is unit 150.5 past the origin.
    EXPECT_EQ(NativePointer::OnScreen(QPointF(1920 + 150.5, 200.5), origin, 2.0), QPoint(301, 401));
    // At 150 % a whole pixel divided by the ratio and multiplied back stays itself.
    for (int pixel : {1, 301, 1001, 2999})
        EXPECT_EQ(NativePointer::OnScreen(QPointF(1920 + pixel / 1.5, pixel / 1.5), origin, 1.5),
                  QPoint(pixel, pixel))
            << pixel;
    // Qt rounded a pen's place to whole units: the window system's noted pixel wins.
    NativePointer::Note(origin + QPoint(303, 401));
    EXPECT_EQ(NativePointer::OnScreen(QPointF(1920 + 151, 200), origin, 2.0), QPoint(303, 401));
    // Nothing noted near it: the place's own pixel, never none.
    EXPECT_EQ(NativePointer::OnScreen(QPointF(1920 + 10, 10), origin, 2.0), QPoint(20, 20));
    EXPECT_EQ(NativePointer::OnScreen(QPointF(7.5, 8.25), nullptr), QPoint(7, 8));
}

}  // namespace
