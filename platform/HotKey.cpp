/*
 * Keeps two process-wide tables, one of counted names and one of hot keys, and turns presses of
 * registered combinations into callbacks. Registration translates a key to a keycode, grabs it on
 * each X root window and records it; the event filter, installed while some key is grabbed,
 * matches incoming presses and queues the callback. Text parsing yields the same modifier and key
 * codes that registration takes. The tables have no lock, so calls belong on one thread, the one
 * that dispatches the X events.
 */
#include "platform/HotKey.h"
#include "platform/X11Screen.h"

#include <qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHash>
#include <QKeySequence>
#include <QMetaObject>
#include <cstdlib>
#include <map>
#include <vector>

// ---- Atoms -------------------------------------------------------------------

namespace {

// A table value: the number handed out for a name and how many adds are still unmatched by a
// delete.
struct AtomEntry {
    int atom;
    int references;
};

// Atom names compare without regard to case, as the program's atom names always did.
QHash<QString, AtomEntry>& Atoms() {
    static QHash<QString, AtomEntry> atoms;
    return atoms;
}

// Both ends are inclusive, which leaves 16384 values; 0 lies outside the range and can therefore
// mean failure.
constexpr int kFirstAtom = 0xC000;
constexpr int kLastAtom = 0xFFFF;

}  // namespace

// Gives 0 for an empty name, one longer than 255 UTF-16 units, or a full table. Adding "Key" and
// then "KEY" yields one number with a count of 2.
int GlobalAddAtom(const QString& name) {
    if (name.isEmpty() || name.size() > 255) return 0;
    const QString key = name.toCaseFolded();
    auto& atoms = Atoms();
    if (auto it = atoms.find(key); it != atoms.end()) {
        ++it->references;
        return it->atom;
    }
    // Smallest free value, so a deleted atom's number can come back, as it would.
    for (int atom = kFirstAtom; atom <= kLastAtom; ++atom) {
        bool used = false;
        // Entries are hashed by name, not number, so finding a free value scans the table once per
        // candidate.
        for (const AtomEntry& e : atoms) used = used || e.atom == atom;
        if (!used) {
            atoms.insert(key, {atom, 1});
            return atom;
        }
    }
    return 0;
}

void GlobalDeleteAtom(int atom) {
    auto& atoms = Atoms();
    for (auto it = atoms.begin(); it != atoms.end(); ++it) {
        if (it->atom != atom) continue;
        // Erasing invalidates the iterator, so the loop must be left right after. A number that is
        // not in the table changes nothing.
        if (--it->references <= 0) atoms.erase(it);
        return;
    }
}

// ---- Held keys -----------------------------------------------------------------

bool HeldKey::Press(std::uint32_t time) {
    // Two kinds of repeat. Held since 1000, a press at 1500 is 500 ms later and repeats; one at
    // 3600 after 1500 is 2100 ms later and counts as new. A release and a press both at 1500 also
    // repeat. The unsigned difference survives the clock's wrap: from 0xFFFFFF00 to 0x100 is 512
    // ms. released_ keeps the initial lastRelease_ of 0 from matching a first press at time 0.
    const bool repeat = (held_ && std::uint32_t(time - lastPress_) < kStaleMs) ||
                        (!held_ && released_ && time == lastRelease_);
    held_ = true;
    // Repeats move this time too, so the stale limit measures the gap between presses, not how
    // long the key has been down.
    lastPress_ = time;
    return !repeat;
}

void HeldKey::Release(std::uint32_t time) {
    held_ = false;
    released_ = true;
    lastRelease_ = time;
}

// ---- Hot keys ------------------------------------------------------------------

namespace {

bool hotKeyTestMode = false;

// One registration. keycode and xModifiers are filled in by Grab and kept, so that Ungrab names
// exactly what was grabbed even if the keyboard mapping changes later.
struct HotKey {
    unsigned modifiers = 0;
    unsigned vk = 0;
    std::function<void(int, unsigned)> onHotKey;
    // Stays false for a key registered in test mode: the filter skips it and unregistering sends
    // nothing to the server.
    bool grabbed = false;
    HeldKey held;
    xcb_keycode_t keycode = 0;
    std::uint16_t xModifiers = 0;
};

std::map<int, HotKey>& HotKeys() {
    static std::map<int, HotKey> keys;
    return keys;
}

// The modifiers that tell one combination from another; NumLock (Mod2) and CapsLock
// (Lock) are left out so the key works whatever the lock keys are set to.
constexpr std::uint16_t kRelevantModifiers =
    XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;
// A grab matches the modifier state exactly, so each lock combination needs its own. Alt+F8 is
// grabbed with masks 0x08, 0x18, 0x0A and 0x1A.
constexpr std::uint16_t kLockVariants[] = {0, XCB_MOD_MASK_2, XCB_MOD_MASK_LOCK,
                                           XCB_MOD_MASK_2 | XCB_MOD_MASK_LOCK};

// The two sets of bits differ, so they cannot be passed through: MOD_ALT is 1 but Mod1 is 8, and
// MOD_SHIFT is 4 but X's Shift is 1.
std::uint16_t XModifiers(unsigned modifiers) {
    std::uint16_t mask = 0;
    if (modifiers & MOD_ALT) mask |= XCB_MOD_MASK_1;
    if (modifiers & MOD_CONTROL) mask |= XCB_MOD_MASK_CONTROL;
    if (modifiers & MOD_SHIFT) mask |= XCB_MOD_MASK_SHIFT;
    if (modifiers & MOD_WIN) mask |= XCB_MOD_MASK_4;
    return mask;
}

// Keysym of a virtual-key code: F1..F24, digits and letters; 0 for keys we do not map.
std::uint32_t KeysymOf(unsigned vk) {
    // F8 is 119, which gives 0xFFBE + 7 = 0xFFC5.
    if (vk >= 112 && vk <= 135) return 0xFFBE + (vk - 112);  // XK_F1 onwards
    if (vk >= '0' && vk <= '9') return vk;
    // Letters go to the lower-case keysym, the one an unshifted key carries: 'P' (80) becomes 'p'
    // (112).
    if (vk >= 'A' && vk <= 'Z') return vk - 'A' + 'a';
    return 0;
}

xcb_connection_t* X11Connection() { return X11Screen::Connection(); }

std::vector<xcb_window_t> RootWindows(xcb_connection_t* c) {
    std::vector<xcb_window_t> roots;
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(c)); it.rem; xcb_screen_next(&it))
        roots.push_back(it.data->root);
    return roots;
}

// Asks the server for the whole keyboard mapping, waits for the reply, and takes the lowest
// keycode carrying the keysym in any column. 0 means none or no reply; X keycodes start at 8, so
// it is never a real one.
xcb_keycode_t KeycodeOf(xcb_connection_t* c, std::uint32_t keysym) {
    const xcb_setup_t* setup = xcb_get_setup(c);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    auto cookie = xcb_get_keyboard_mapping(c, setup->min_keycode, std::uint8_t(count));
    xcb_get_keyboard_mapping_reply_t* reply = xcb_get_keyboard_mapping_reply(c, cookie, nullptr);
    if (!reply) return 0;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply);
    const int perCode = reply->keysyms_per_keycode;
    xcb_keycode_t found = 0;
    for (int i = 0; i < count && !found; ++i)
        for (int j = 0; j < perCode && !found; ++j)
            if (syms[i * perCode + j] == keysym) found = xcb_keycode_t(setup->min_keycode + i);
    // syms points into the reply, so it can be freed only after the search.
    free(reply);
    return found;
}

void Ungrab(xcb_connection_t* c, const HotKey& key) {
    for (xcb_window_t root : RootWindows(c))
        for (std::uint16_t lock : kLockVariants) xcb_ungrab_key(c, key.keycode, root, key.xModifiers | lock);
    // xcb buffers requests; without the flush the combination could stay taken until something
    // else is sent.
    xcb_flush(c);
}

// Grabs every lock variant on every root; all or nothing.
bool Grab(xcb_connection_t* c, HotKey& key) {
    const std::uint32_t keysym = KeysymOf(key.vk);
    if (!keysym) return false;
    key.keycode = KeycodeOf(c, keysym);
    if (!key.keycode) return false;
    key.xModifiers = XModifiers(key.modifiers);
    // All requests go out before the first answer is awaited, which spares a wait per grab.
    std::vector<xcb_void_cookie_t> cookies;
    for (xcb_window_t root : RootWindows(c))
        for (std::uint16_t lock : kLockVariants)
            cookies.push_back(xcb_grab_key_checked(c, 1, root, key.xModifiers | lock, key.keycode,
                                                   XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    bool ok = true;
    // Every cookie is checked even after a refusal, so that no error is left over to surface in
    // the event queue. The caller owns each error and frees it.
    for (xcb_void_cookie_t cookie : cookies) {
        if (xcb_generic_error_t* error = xcb_request_check(c, cookie)) {
            ok = false;
            free(error);
        }
    }
    // Another client holding the combination refuses some variants; drop the rest
    // so no half-working grab lingers.
    if (!ok) Ungrab(c, key);
    return ok;
}

// Sees every X event before Qt does; a press of a grabbed combination becomes a call
// of its hot key's callback and goes no further.
class HotKeyFilter : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "xcb_generic_event_t") return false;
        auto* event = static_cast<xcb_generic_event_t*>(message);
        // The top bit only marks events sent by another client; without the mask those would match
        // no type.
        const int type = event->response_type & 0x7F;
        if (type == XCB_KEY_RELEASE) {
            // Whatever the modifiers are by now: Alt may have been let go first.
            auto* release = reinterpret_cast<xcb_key_release_event_t*>(event);
            bool ours = false;
            // No early exit: Alt+F8 and Ctrl+F8 share a keycode, and both may be marked as held.
            for (auto& [id, key] : HotKeys())
                if (key.grabbed && release->detail == key.keycode && key.held.Held()) {
                    key.held.Release(release->time);
                    ours = true;
                }
            return ours;
        }
        if (type != XCB_KEY_PRESS) return false;
        auto* press = reinterpret_cast<xcb_key_press_event_t*>(event);
        for (auto& [id, key] : HotKeys()) {
            if (!key.grabbed || press->detail != key.keycode) continue;
            // With NumLock on, Alt+F8 arrives as 0x18; masking with 0x4D leaves 0x08, which
            // matches.
            if ((press->state & kRelevantModifiers) != key.xModifiers) continue;
            // Held down, the key repeats 25 times a second: it toggles once.
            if (!key.held.Press(press->time)) return true;
            // Queued: the callback shows and hides windows and runs event loops of its
            // own, which must not happen inside the dispatch of this X event.
            const int hotKeyId = id;
            QMetaObject::invokeMethod(
                qApp,
                [hotKeyId] {
                    // Looked up again by id, because the key may have been unregistered while the
                    // call was queued.
                    auto it = HotKeys().find(hotKeyId);
                    if (it != HotKeys().end() && it->second.onHotKey) {
                        // A copy, so the function stays alive if it unregisters its own key.
                        auto callback = it->second.onHotKey;
                        callback(hotKeyId, it->second.vk);
                    }
                },
                Qt::QueuedConnection);
            return true;
        }
        return false;
    }
};

HotKeyFilter* installedFilter = nullptr;

// Brings the filter in line with the table, so it must follow each change to it. Without an
// application object nothing is installed until a later change calls this again.
void UpdateFilter() {
    bool anyGrabbed = false;
    for (const auto& entry : HotKeys()) anyGrabbed = anyGrabbed || entry.second.grabbed;
    if (anyGrabbed && !installedFilter && QCoreApplication::instance()) {
        installedFilter = new HotKeyFilter;
        QCoreApplication::instance()->installNativeEventFilter(installedFilter);
    } else if (!anyGrabbed && installedFilter) {
        if (QCoreApplication::instance())
            QCoreApplication::instance()->removeNativeEventFilter(installedFilter);
        // Installing does not hand over ownership, so the filter is deleted here once removed.
        delete installedFilter;
        installedFilter = nullptr;
    }
}

}  // namespace

bool RegisterHotKey(int id, unsigned modifiers, unsigned vk,
                    std::function<void(int id, unsigned vk)> onHotKey) {
    auto& keys = HotKeys();
    if (auto it = keys.find(id); it != keys.end()) {
        // The same registration again (the toolbar registers on every show): keep the grab.
        if (it->second.modifiers == modifiers && it->second.vk == vk) {
            // The held state stays as well, so re-registering while the key is down does not make
            // its repeats fire.
            it->second.onHotKey = std::move(onHotKey);
            return true;
        }
        // The old keys are given up before the new ones are tried; if those are refused, the id
        // ends up unregistered.
        UnregisterHotKey(id);
    }
    // The server would not catch this: it refuses only combinations grabbed by other clients.
    for (const auto& [otherId, other] : keys)
        if (other.modifiers == modifiers && other.vk == vk) return false;  // combination taken

    HotKey key;
    key.modifiers = modifiers;
    key.vk = vk;
    key.onHotKey = std::move(onHotKey);
    if (!hotKeyTestMode) {
        xcb_connection_t* c = X11Connection();
        if (!c || !Grab(c, key)) return false;
        key.grabbed = true;
    }
    keys[id] = std::move(key);
    UpdateFilter();
    return true;
}

bool UnregisterHotKey(int id) {
    auto& keys = HotKeys();
    auto it = keys.find(id);
    if (it == keys.end()) return false;
    if (it->second.grabbed) {
        if (xcb_connection_t* c = X11Connection()) Ungrab(c, it->second);
    }
    keys.erase(it);
    // After the erase, so that removing the last grabbed key also removes the filter.
    UpdateFilter();
    return true;
}

void SimulateHotKey(int id) {
    auto it = HotKeys().find(id);
    if (it == HotKeys().end() || !it->second.onHotKey) return;
    // A copy: the callback may unregister or re-register this very hot key.
    auto callback = it->second.onHotKey;
    callback(id, it->second.vk);
}

// Affects later registrations only; keys already grabbed stay grabbed.
void SetHotKeyTestMode(bool on) { hotKeyTestMode = on; }

bool HotKeysGrabbable() { return hotKeyTestMode || X11Connection(); }

// ---- Keys from text --------------------------------------------------------------

std::optional<KeyCombination> ParseHotKey(const QString& text, QString* why) {
    auto refuse = [why](const QString& reason) -> std::optional<KeyCombination> {
        if (why) *why = reason;
        return std::nullopt;
    };
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return refuse(QStringLiteral("没有写出按键"));
    const QKeySequence sequence = QKeySequence::fromString(trimmed, QKeySequence::PortableText);
    if (sequence.isEmpty() || sequence[0].key() == Qt::Key_unknown)
        return refuse(QStringLiteral("认不出这个按键"));
    // "Ctrl+K, Ctrl+C" parses as two combinations and is refused here.
    if (sequence.count() > 1) return refuse(QStringLiteral("只能是一个组合键，不能是先后几个按键"));
    const QKeyCombination combination = sequence[0];
    const Qt::KeyboardModifiers mods = combination.keyboardModifiers();
    // Catches what else Qt can parse, such as the keypad modifier.
    if (mods & ~(Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::MetaModifier))
        return refuse(QStringLiteral("只能用 Ctrl、Alt、Shift、Meta 这几个修饰键"));
    KeyCombination key;
    if (mods & Qt::AltModifier) key.modifiers |= MOD_ALT;
    if (mods & Qt::ControlModifier) key.modifiers |= MOD_CONTROL;
    if (mods & Qt::ShiftModifier) key.modifiers |= MOD_SHIFT;
    if (mods & Qt::MetaModifier) key.modifiers |= MOD_WIN;
    const int k = combination.key();
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24) {
        // F8 is 7 past F1, giving 119. Returning here lets function keys stand without a modifier.
        key.vk = VK_F1 + unsigned(k - Qt::Key_F1);
        return key;
    }
    const bool letter = k >= Qt::Key_A && k <= Qt::Key_Z;
    const bool digit = k >= Qt::Key_0 && k <= Qt::Key_9;
    if (!letter && !digit) return refuse(QStringLiteral("只能用功能键 F1~F24、字母或数字"));
    // Shift alone is not enough, since Shift+P is ordinary typing of a capital.
    if (!(key.modifiers & (MOD_ALT | MOD_CONTROL | MOD_WIN)))
        return refuse(QStringLiteral("字母和数字须与 Ctrl、Alt 或 Meta 一起按，否则打字时也会触发"));
    key.vk = unsigned(k);  // Qt's codes for A..Z and 0..9 are their characters, as the VK codes
    return key;
}

// The modifier order is fixed, so "Shift+Ctrl+P" comes back as "Ctrl+Shift+P". Codes outside
// F1..F24 are written as their character, which suits the letters and digits ParseHotKey yields.
QString HotKeyText(KeyCombination key) {
    QString text;
    if (key.modifiers & MOD_CONTROL) text += QStringLiteral("Ctrl+");
    if (key.modifiers & MOD_ALT) text += QStringLiteral("Alt+");
    if (key.modifiers & MOD_SHIFT) text += QStringLiteral("Shift+");
    if (key.modifiers & MOD_WIN) text += QStringLiteral("Meta+");
    if (key.vk >= VK_F1 && key.vk <= VK_F1 + 23)
        text += QStringLiteral("F%1").arg(key.vk - VK_F1 + 1);
    else
        text += QChar(char16_t(key.vk));
    return text;
}
