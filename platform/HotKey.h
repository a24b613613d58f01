#pragma once
// A system-wide hot key. On X11 it is a passive key grab on the root window with a
// native event filter; elsewhere registration fails, which callers ignore.

#include <QString>
#include <functional>

constexpr unsigned MOD_ALT = 0x0001;
constexpr unsigned MOD_CONTROL = 0x0002;
constexpr unsigned MOD_SHIFT = 0x0004;
constexpr unsigned VK_F8 = 119;

// Atoms from a private table: the same name gives the same value, always >= 0xC000.
int GlobalAddAtom(const QString& name);
void GlobalDeleteAtom(int atom);

// onHotKey(id, vk) is called on the GUI thread each time the combination is pressed,
// whichever window has the focus. Returns false when the key cannot be grabbed.
bool RegisterHotKey(int id, unsigned modifiers, unsigned vk, std::function<void(int id, unsigned vk)> onHotKey);
bool UnregisterHotKey(int id);
// Test seam: delivers the hot key as the window system would.
void SimulateHotKey(int id);
