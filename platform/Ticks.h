#pragma once
// The millisecond tick count and the short busy wait that lets a hidden window
// leave the screen before a capture.

#include <cstdint>
#include <functional>

std::uint64_t GetTickCount();
// Waits until the tick count has advanced by at least ms. Window-system requests
// are flushed and non-input events processed meanwhile, so a window hidden just
// before is really gone; user input waits until afterwards.
void BusyWait(int ms);
// Test seam: replaces the tick source (nullptr restores the real clock).
void SetTickSource(std::function<std::uint64_t()> source);
