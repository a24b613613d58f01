#pragma once
// A system-wide hot key. On X11 it is a passive key grab on the root window with a
// native event filter; elsewhere registration fails, which callers ignore.

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

constexpr unsigned MOD_ALT = 0x0001;
constexpr unsigned MOD_CONTROL = 0x0002;
constexpr unsigned MOD_SHIFT = 0x0004;
constexpr unsigned MOD_WIN = 0x0008;
constexpr unsigned VK_F1 = 112;
constexpr unsigned VK_F8 = 119;

// A combination RegisterHotKey takes: modifiers and a virtual-key code (F1..F24 are
// 112..135, digits and letters their upper-case character codes).
struct KeyCombination {
    unsigned modifiers = 0;
    unsigned vk = 0;
    bool operator==(const KeyCombination&) const = default;
};

// A key as the teacher writes it in option.ini, in Qt's key-sequence form ("Alt+F8",
// "Ctrl+F9", "Ctrl+Shift+P"). nullopt, with *why in Chinese words for the teacher, for
// what cannot serve as the program's key: no key, several keys in turn, a key the grab
// cannot name, or a letter or digit without Ctrl, Alt or Meta (it would be taken from
// every program's typing).
std::optional<KeyCombination> ParseHotKey(const QString& text, QString* why);
// The combination written back the way the teacher would write it ("Alt+F8").
QString HotKeyText(KeyCombination key);

// True where RegisterHotKey can grab keys at all (on X11, or in test mode): there a
// refusal means another program holds the combination.
bool HotKeysGrabbable();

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
