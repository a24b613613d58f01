// The real program under a seeded stream of real input for a bounded time: drags on
// the frozen desktop, the tool panel's buttons, undo and redo, the boards and their
// page bar, digit and arrow keys, and Alt+F8 off and on. Throughout, the program
// stays alive, the X server answers, and Alt+F8 switches within two seconds.
// PEMBLO_E2E_SOAK_SECONDS (default 60) bounds it, PEMBLO_SOAK_SEED replays one.

#include <QElapsedTimer>
#include <random>

#include "Harness.h"

using namespace e2e;

namespace {

constexpr int kPanelLeft = 38;  // the tool panel inside the toolbar
const QRect kPageBar((kW - 290) / 2, kH - 48, 290, 48);

// Places in the tool panel that act on the drawing and open no dialog or menu: the
// tool buttons and drop-downs, clear-all, undo and redo, the marks and the zoom
// buttons, the two boards.
const QPoint kPanelButtons[] = {
    {41, 19}, {69, 19}, {94, 19}, {13, 41}, {41, 41},  {69, 41},  {94, 41},  {41, 62},  {69, 62},  {94, 62},
    {13, 85}, {41, 86}, {69, 86}, {94, 85}, {116, 19}, {116, 41}, {116, 62}, {116, 85}, {143, 12}, {143, 38},
};
const char* const kKeys[] = {"1", "2", "3", "5", "8", "Up", "Down", "Left", "Right", "plus", "minus"};

bool PointerOn() { return ToolbarRect().width() > 200; }

class SoakE2e : public Pemblo {
protected:
    // Alt+F8 must switch the pointer within two seconds, whichever way.
    void ToggleTwice(const std::string& where) {
        Xdo({"key", "alt+F8"});
        ASSERT_TRUE(WaitFor([] { return !PointerOn(); }, 2000)) << "Alt+F8 did not switch off at " << where;
        Xdo({"key", "alt+F8"});
        ASSERT_TRUE(WaitFor(PointerOn, 2000)) << "Alt+F8 did not switch on at " << where;
        Pump(300);
    }
    void ExpectAlive(const std::string& where) {
        ASSERT_EQ(program_.state(), QProcess::Running) << "the program ended at " << where;
        ASSERT_FALSE(e2e::Run(QStringLiteral("xdotool"), {"getmouselocation"}).isEmpty())
            << "the X server does not answer at " << where;
    }
};

TEST_F(SoakE2e, SeededRealInputKeepsTheProgramAnswering) {
    bool ok = false;
    const unsigned seed = qEnvironmentVariable("PEMBLO_SOAK_SEED").toUInt(&ok);
    const unsigned used = ok ? seed : std::random_device{}() & 0x7FFFFFFF;
    const int seconds = qEnvironmentVariableIntValue("PEMBLO_E2E_SOAK_SECONDS", &ok);
    const int limit = ok && seconds > 0 ? seconds : 60;
    std::printf("e2e soak: seed %u, %d s\n", used, limit);
    std::mt19937 rng(used);
    const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };

    SwitchOn();
    QElapsedTimer clock;
    clock.start();
    int step = 0;
    while (clock.elapsed() < limit * 1000 && !HasFailure()) {
        ++step;
        const std::string where = "seed " + std::to_string(used) + ", step " + std::to_string(step);
        if (!PointerOn()) {
            Xdo({"key", "alt+F8"});
            WaitFor(PointerOn, 2000);
        }
        const QRect bar = ToolbarRect();
        const int roll = pick(20);
        if (roll < 9) {
            // A drag anywhere left of the toolbar, sometimes of no length at all.
            const QPoint from(1 + pick(bar.left() - 2), 1 + pick(kH - 60));
            const QPoint to = pick(5) == 0 ? from : QPoint(1 + pick(bar.left() - 2), 1 + pick(kH - 60));
            DragOnScreen(from, to, 1 + pick(6));
        } else if (roll < 14) {
            const QPoint p = kPanelButtons[pick(int(std::size(kPanelButtons)))];
            ClickAt(bar.topLeft() + QPoint(kPanelLeft, 0) + p);
        } else if (roll < 16) {
            const int x = kPageBar.left() + (pick(3) == 0 ? 28 : pick(2) ? 214 : 264);
            ClickAt({x, kPageBar.top() + 24});
        } else if (roll < 19) {
            Xdo({"key", kKeys[pick(int(std::size(kKeys)))]});
        } else {
            ToggleTwice(where);
        }
        Pump(60);
        if (step % 10 == 0) ExpectAlive(where);
    }
    ExpectAlive("the end");
    ToggleTwice("the end");
    std::printf("e2e soak: %d steps in %.1f s, seed %u%s\n", step, clock.elapsed() / 1000.0, used,
                HasFailure() ? " - FAILED, replay with this seed" : "");
}

}  // namespace
