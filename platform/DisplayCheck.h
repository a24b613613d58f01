#pragma once
// Whether the program has a desktop to show on, asked before Qt starts: Qt's xcb
// plugin ends a program with no X server by aborting, after advice to reinstall that
// helps nobody. Only the xcb platform is asked about; any other one (the tests'
// offscreen platform, say) is Qt's own business.

#include <optional>
#include <string>

// qpaPlatform: QT_QPA_PLATFORM's value; display: DISPLAY's value; waylandDisplay:
// WAYLAND_DISPLAY's value (each null when unset). Returns the one line to print when
// the program cannot show itself, or nothing when it can (or is not on xcb).
std::optional<std::string> NoDisplayMessage(const char* qpaPlatform, const char* display,
                                            const char* waylandDisplay);

// The same for this process's environment.
std::optional<std::string> NoDisplayMessage();
