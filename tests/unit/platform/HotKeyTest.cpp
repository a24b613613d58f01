/*
 * Exercises the hot key functions without an X server: atom numbers, registration and delivery,
 * the filter for held keys, and the parsing of written key combinations. Registration succeeds
 * here only after SetHotKeyTestMode(true), and SimulateHotKey then plays the key press, running
 * the callback before it returns. The atoms, the registrations and the mode are reached through
 * free functions and outlive a single test, so a test that changes them puts them back.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <vector>

#include "platform/HotKey.h"

namespace {

TEST(AtomTest, SameNameSameAtomOthersDiffer) {
    const int a = GlobalAddAtom("MyHotKey");
    const int again = GlobalAddAtom("myhotkey");
    const int b = GlobalAddAtom("OtherKey");
    EXPECT_GE(a, 0xC000);
    EXPECT_GE(b, 0xC000);
    EXPECT_EQ(a, again) << "atom names ignore case";
    EXPECT_NE(a, b);
    EXPECT_EQ(GlobalAddAtom(""), 0);
    // a and again are one atom added twice, so both deletes are needed to free it.
    GlobalDeleteAtom(a);
    GlobalDeleteAtom(again);
    GlobalDeleteAtom(b);
}

TEST(AtomTest, AtomLivesUntilEveryAddIsDeleted) {
    const int first = GlobalAddAtom("Counted");
    GlobalAddAtom("Counted");
    GlobalDeleteAtom(first);
    // This check is itself an add: two adds less one delete leave one, and this makes two again,
    // hence the two deletes below.
    EXPECT_EQ(GlobalAddAtom("Counted"), first) << "one add is still outstanding";
    GlobalDeleteAtom(first);
    GlobalDeleteAtom(first);
    // Freed: the number is the smallest free one again and goes to the next new name.
    const int next = GlobalAddAtom("Successor");
    EXPECT_EQ(next, first);
    GlobalDeleteAtom(next);
}

struct Call {
    int id;
    unsigned vk;
};

TEST(HotKeyTest, WithoutX11RegistrationFailsAndNothingIsDelivered) {
    // The expectations below hold only where no key can be grabbed, so on xcb the test stops here.
    ASSERT_NE(QGuiApplication::platformName(), "xcb") << "run this program on the offscreen platform";
    std::vector<Call> calls;
    EXPECT_FALSE(RegisterHotKey(5, MOD_ALT, VK_F8, [&](int id, unsigned vk) { calls.push_back({id, vk}); }));
    SimulateHotKey(5);
    EXPECT_TRUE(calls.empty()) << "a failed registration leaves nothing registered";
    EXPECT_FALSE(UnregisterHotKey(5));
}

// Test mode lets registrations succeed offscreen. It must be on before a test registers anything,
// so SetUp turns it on.
class HotKeyTestMode : public ::testing::Test {
protected:
    void SetUp() override { SetHotKeyTestMode(true); }
    void TearDown() override {
        // These are the ids the tests below use. The result is ignored because a test may have
        // left some unregistered. None may outlive the test, as the callbacks refer to the fixture
        // or to a test's locals.
        for (int id : {1, 2, 3}) UnregisterHotKey(id);
        SetHotKeyTestMode(false);
    }
    std::function<void(int, unsigned)> Recorder() {
        return [this](int id, unsigned vk) { calls_.push_back({id, vk}); };
    }
    std::vector<Call> calls_;
};

TEST_F(HotKeyTestMode, SimulatedPressReachesTheRegisteredCallback) {
    ASSERT_TRUE(RegisterHotKey(1, MOD_ALT, VK_F8, Recorder()));
    SimulateHotKey(1);
    SimulateHotKey(2);  // not registered
    ASSERT_EQ(calls_.size(), 1u);
    EXPECT_EQ(calls_[0].id, 1);
    EXPECT_EQ(calls_[0].vk, VK_F8);

    EXPECT_TRUE(UnregisterHotKey(1));
    EXPECT_FALSE(UnregisterHotKey(1));
    SimulateHotKey(1);
    EXPECT_EQ(calls_.size(), 1u);
}

TEST_F(HotKeyTestMode, ReRegisteringAnIdKeepsOneRegistrationWithTheNewCallback) {
    int oldCalls = 0;
    ASSERT_TRUE(RegisterHotKey(1, MOD_ALT, VK_F8, [&](int, unsigned) { ++oldCalls; }));
    ASSERT_TRUE(RegisterHotKey(1, MOD_ALT, VK_F8, Recorder()));
    SimulateHotKey(1);
    EXPECT_EQ(oldCalls, 0);
    EXPECT_EQ(calls_.size(), 1u);
    EXPECT_TRUE(UnregisterHotKey(1));
    EXPECT_FALSE(UnregisterHotKey(1)) << "one unregister removes it";
}

TEST_F(HotKeyTestMode, ACombinationBelongsToOneId) {
    ASSERT_TRUE(RegisterHotKey(1, MOD_ALT, VK_F8, Recorder()));
    // Id 1 holds Alt+F8, so id 2 is refused. Id 3 gets the same F8 because its modifiers differ.
    EXPECT_FALSE(RegisterHotKey(2, MOD_ALT, VK_F8, Recorder()));
    EXPECT_TRUE(RegisterHotKey(3, MOD_ALT | MOD_SHIFT, VK_F8, Recorder()));
    // Moving id 1 to other keys frees Alt+F8.
    ASSERT_TRUE(RegisterHotKey(1, MOD_CONTROL, VK_F8, Recorder()));
    EXPECT_TRUE(RegisterHotKey(2, MOD_ALT, VK_F8, Recorder()));
}

TEST_F(HotKeyTestMode, CallbackMayUnregisterItsOwnKey) {
    int calls = 0;
    ASSERT_TRUE(RegisterHotKey(1, MOD_ALT, VK_F8, [&](int id, unsigned) {
        ++calls;
        // This removes the registration whose callback is still running. Delivery has to survive
        // that, and the second press then finds nothing, so calls stays 1.
        UnregisterHotKey(id);
    }));
    SimulateHotKey(1);
    SimulateHotKey(1);
    EXPECT_EQ(calls, 1);
}

}  // namespace

TEST(HeldKeyTest, ActsOnTheFirstPressOfEachHoldOnly) {
    struct Event {
        bool press;
        std::uint32_t time;
        bool acts;  // for presses
    };
    struct Case {
        const char* name;
        std::vector<Event> events;
    };
    // A press 660 after the last one (100 to 760) still belongs to the hold, but one 4900 later
    // starts a new hold even without a release. A release and press of equal time are a repeat,
    // while a press 40 after its release acts. Across the wrap, 0x00000100 minus 0xFFFFFF00 is
    // 0x200 in 32-bit unsigned arithmetic, a gap of 512 and so still a repeat.
    const Case cases[] = {
        {"repeats as presses alone", {{true, 100, true}, {true, 760, false}, {true, 800, false}, {false, 900, false},
                                      {true, 1500, true}}},
        {"repeats as a release and a press of one time",
         {{true, 100, true}, {false, 760, false}, {true, 760, false}, {false, 800, false}, {true, 800, false},
          {false, 950, false}, {true, 990, true}}},
        {"a release never seen, then a press much later", {{true, 100, true}, {true, 5000, true}}},
        {"the server's clock wraps while held",
         {{true, 0xFFFFFF00u, true}, {true, 0x00000100u, false}, {false, 0x00000200u, false},
          {true, 0x00000300u, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The answer to a press depends on the events before it, so each case starts with a fresh
        // key.
        HeldKey key;
        for (const Event& e : c.events) {
            if (e.press)
                EXPECT_EQ(key.Press(e.time), e.acts) << "press at " << e.time;
            else
                key.Release(e.time);
        }
    }
}

namespace {

// The keys a teacher may write as hotkey=, and what they become.
TEST(ParseHotKeyTest, KeysTheGrabCanTake) {
    struct Case {
        const char* text;
        KeyCombination key;
    };
    // Function keys count up from F1 at 112, so F9 is 112 + 8 = 120 and F24 is 135. Letters and
    // digits are their own character codes. Letter case and outer blanks do not matter.
    for (const Case& c : {
             Case{"Alt+F8", {MOD_ALT, VK_F8}},
             Case{"Ctrl+F9", {MOD_CONTROL, 120}},
             Case{" ctrl+shift+f12 ", {MOD_CONTROL | MOD_SHIFT, 123}},
             Case{"F1", {0, 112}},
             Case{"Shift+F24", {MOD_SHIFT, 135}},
             Case{"Ctrl+Alt+P", {MOD_CONTROL | MOD_ALT, 'P'}},
             Case{"Meta+7", {MOD_WIN, '7'}},
             Case{"Alt+0", {MOD_ALT, '0'}},
         }) {
        SCOPED_TRACE(c.text);
        QString why;
        const auto key = ParseHotKey(QString::fromLatin1(c.text), &why);
        ASSERT_TRUE(key.has_value()) << why.toStdString();
        EXPECT_EQ(key->modifiers, c.key.modifiers);
        EXPECT_EQ(key->vk, c.key.vk);
        // Written back, it reads as the same key.
        EXPECT_EQ(ParseHotKey(HotKeyText(*key), nullptr), key) << HotKeyText(*key).toStdString();
    }
    EXPECT_EQ(HotKeyText({MOD_ALT, VK_F8}), "Alt+F8");
    EXPECT_EQ(HotKeyText({MOD_CONTROL | MOD_SHIFT, 'P'}), "Ctrl+Shift+P");
}

TEST(ParseHotKeyTest, WhatCannotServeIsRefusedWithAReason) {
    // A letter or digit alone or with only Shift is refused, though F1 alone passes above. F99
    // lies beyond F24, and two combinations in one text are not split.
    for (const char* text : {"", "   ", "Alt+", "Ctrl+F9, Ctrl+F10", "P", "Shift+P", "7", "Alt+Space",
                             "Ctrl+Esc", "Alt+F99", "Hyper+F8", "Ctrl+é", "nonsense text"}) {
        SCOPED_TRACE(text);
        QString why;
        EXPECT_EQ(ParseHotKey(QString::fromUtf8(text), &why), std::nullopt);
        EXPECT_FALSE(why.isEmpty());
        // The reason is for the teacher: in Chinese.
        bool chinese = false;
        // One character of the CJK Unified Ideographs block is enough, so a reason may also quote
        // key names in Latin letters.
        for (QChar ch : why) chinese = chinese || (ch.unicode() >= 0x4E00 && ch.unicode() <= 0x9FFF);
        EXPECT_TRUE(chinese) << why.toStdString();
    }
}

TEST(HotKeyModeTest, GrabbingIsPossibleOnlyOnX11OrInTestMode) {
    // This program runs offscreen: no X server to grab from.
    EXPECT_FALSE(HotKeysGrabbable());
    SetHotKeyTestMode(true);
    EXPECT_TRUE(HotKeysGrabbable());
    // The mode holds for the whole program, and other tests expect it off.
    SetHotKeyTestMode(false);
}

}  // namespace
