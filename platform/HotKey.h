#pragma once
// A system-wide hot key. On X11 it is a passive key grab on the root window with a
// native event filter; elsewhere registration fails, which callers ignore.

#include <QString>
#include <cstdint>
#include <functional>

constexpr unsigned MOD_ALT = 0x0001;
constexpr unsigned MOD_CONTROL = 0x0002;
constexpr unsigned MOD_SHIFT = 0x0004;
constexpr unsigned VK_F8 = 119;

// Atoms from a private table: the same name gives the same value, always >= 0xC000.
// Names compare without regard to case; an atom is freed when every add of it has been
// matched by a delete. An empty name gives 0.
int GlobalAddAtom(const QString& name);
void GlobalDeleteAtom(int atom);

// onHotKey(id, vk) is called on the GUI thread each time the combination is pressed,
// whichever window has the focus. Returns false when the key cannot be grabbed (not on
// X11, or another program holds the combination); the id is then not registered.
// A key press is delivered through the event queue, not from inside the X event's
// dispatch. Registering an id again with the same keys keeps the grab and only takes
// the new callback; the same keys under a second id are refused.
bool RegisterHotKey(int id, unsigned modifiers, unsigned vk,
                    std::function<void(int id, unsigned vk)> onHotKey);
bool UnregisterHotKey(int id);
// Test seam: delivers the hot key as the window system would, but at once rather than
// through the event queue. Does nothing for an id that is not registered.
void SimulateHotKey(int id);
// Test seam: while on, RegisterHotKey records the callback and succeeds without
// grabbing anything, so headless tests can register and then SimulateHotKey.
void SetHotKeyTestMode(bool on);

// Tells a key's first press from the presses its auto-repeat adds while it is held, so a
// held hot key acts once. Servers report a repeat either as a press alone or as a
// release and a press of the same time; both are repeats. Times are the server's
// milliseconds (they wrap).
class HeldKey {
public:
    // True for a press to act on.
    bool Press(std::uint32_t time);
    void Release(std::uint32_t time);
    bool Held() const { return held_; }

private:
    // A press this long after the last one seen, with no release between, follows a
    // release that never reached us: it is a new press, not a repeat.
    static constexpr std::uint32_t kStaleMs = 2000;
    bool held_ = false;
    bool released_ = false;
    std::uint32_t lastPress_ = 0;
    std::uint32_t lastRelease_ = 0;
};
