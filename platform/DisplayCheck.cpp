#include "platform/DisplayCheck.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace {

bool Empty(const char* s) { return s == nullptr || *s == '\0'; }

// Qt's platform name is what comes before its options (after ':'). A list of
// fallbacks (separated by ';') lets Qt try another platform when X is not there.
bool OnXcb(const char* qpaPlatform) {
    if (Empty(qpaPlatform)) return true;
    if (std::strchr(qpaPlatform, ';') != nullptr) return false;
    const char* colon = std::strchr(qpaPlatform, ':');
    const size_t length = colon != nullptr ? size_t(colon - qpaPlatform) : std::strlen(qpaPlatform);
    return length == 3 && std::strncmp(qpaPlatform, "xcb", 3) == 0;
}

bool XServerAnswers(const char* display) {
    xcb_connection_t* connection = xcb_connect(display, nullptr);
    const bool answers = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return answers;
}

}  // namespace

std::optional<std::string> NoDisplayMessage(const char* qpaPlatform, const char* display,
                                            const char* waylandDisplay) {
    if (!OnXcb(qpaPlatform)) return std::nullopt;
    if (Empty(display)) {
        // On a Wayland desktop the program runs through XWayland, which sets DISPLAY.
        if (!Empty(waylandDisplay))
            return "Pemblo 需要图形桌面：这个 Wayland 桌面没有 XWayland 显示（DISPLAY）。"
                   "Pemblo needs a graphical desktop: this Wayland desktop offers no XWayland display "
                   "(DISPLAY).";
        return "Pemblo 需要图形桌面：没有可用的显示（DISPLAY）。"
               "Pemblo needs a graphical desktop: no display available (DISPLAY).";
    }
    if (XServerAnswers(display)) return std::nullopt;
    return std::string("Pemblo 需要图形桌面：无法连接显示 ") + display + "（DISPLAY）。" +
           "Pemblo needs a graphical desktop: display " + display + " cannot be reached (DISPLAY).";
}

std::optional<std::string> NoDisplayMessage() {
    return NoDisplayMessage(std::getenv("QT_QPA_PLATFORM"), std::getenv("DISPLAY"),
                            std::getenv("WAYLAND_DISPLAY"));
}
