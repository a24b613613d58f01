// Which starts the display check stops: only those on the xcb platform with no X server
// to show on; every other platform, and a list of fallbacks, is left to Qt.

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <string>

#include "platform/DisplayCheck.h"

namespace {

// A display name no X server answers on.
std::string DeadDisplay() {
    for (int n = 97; n < 400; ++n) {
        const std::string name = ":" + std::to_string(n);
        xcb_connection_t* c = xcb_connect(name.c_str(), nullptr);
        const bool dead = xcb_connection_has_error(c) != 0;
        xcb_disconnect(c);
        if (dead) return name;
    }
    return {};
}

TEST(DisplayCheck, StopsOnlyXcbStartsWithNoServer) {
    const std::string dead = DeadDisplay();
    ASSERT_FALSE(dead.empty());
    struct Case {
        const char* platform;
        const char* display;
        const char* wayland;
        const char* says;  // nullptr: the start goes on
    };
    const Case cases[] = {
        // Qt's default here is xcb.
        {nullptr, nullptr, nullptr,
         "没有可用的显示（DISPLAY）。Pemblo needs a graphical desktop: no display available"},
        {"", "", nullptr, "no display available"},
        {"xcb", nullptr, nullptr, "no display available"},
        {"xcb:nomitshm", nullptr, nullptr, "no display available"},
        {"xcb", dead.c_str(), nullptr, "cannot be reached"},
        {nullptr, nullptr, "wayland-0", "XWayland"},
        {"xcb", nullptr, "", "no display available"},
        {"xcb", dead.c_str(), "wayland-0", "cannot be reached"},
        // Not xcb, or xcb with somewhere to fall back to: Qt decides.
        {"offscreen", nullptr, nullptr, nullptr},
        {"offscreen:configfile=screens.json", dead.c_str(), nullptr, nullptr},
        {"minimal", "", nullptr, nullptr},
        {"wayland", nullptr, "wayland-0", nullptr},
        {"xcb;offscreen", nullptr, nullptr, nullptr},
        {"xcbx", nullptr, nullptr, nullptr},
        {"xc", nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.platform ? c.platform : "(unset)") + " / " +
                     (c.display ? c.display : "(unset)") + " / " + (c.wayland ? c.wayland : "(unset)"));
        const auto message = NoDisplayMessage(c.platform, c.display, c.wayland);
        if (c.says == nullptr) {
            EXPECT_FALSE(message.has_value()) << *message;
            continue;
        }
        ASSERT_TRUE(message.has_value());
        EXPECT_EQ(message->rfind("Pemblo 需要图形桌面：", 0), 0u) << *message;
        EXPECT_NE(message->find("Pemblo needs a graphical desktop: "), std::string::npos) << *message;
        EXPECT_NE(message->find(c.says), std::string::npos) << *message;
        // A line of its own: the caller adds the newline.
        EXPECT_EQ(message->find('\n'), std::string::npos) << *message;
    }
}

TEST(DisplayCheck, NamesTheDisplayThatDoesNotAnswer) {
    const std::string dead = DeadDisplay();
    ASSERT_FALSE(dead.empty());
    const auto message = NoDisplayMessage("xcb", dead.c_str(), nullptr);
    ASSERT_TRUE(message.has_value());
    EXPECT_NE(message->find("无法连接显示 " + dead + "（DISPLAY）"), std::string::npos) << *message;
    EXPECT_NE(message->find("display " + dead + " cannot be reached"), std::string::npos) << *message;
}

}  // namespace
