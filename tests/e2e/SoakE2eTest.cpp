// The real program under a seeded stream of real input for a bounded time: drags on
// the frozen desktop, the tool panel's buttons, undo and redo, the boards and their
// page bar, digit and arrow keys, Alt+F8 off and on, and the dialogs and messages
// (open, save, help, a bad width), answered and cancelled, now and then with Alt+F8
// pressed while they wait. Throughout, the program stays alive, the X server answers,
// no dialog is left behind, and Alt+F8 switches within two seconds.
// PEMBLO_E2E_SOAK_SECONDS (default 60) bounds it, PEMBLO_SOAK_SEED replays one.

#include <QElapsedTimer>
#include <QFile>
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

QPoint PanelPoint(QPoint inPanel) { return ToolbarRect().topLeft() + QPoint(kPanelLeft, 0) + inPanel; }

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
    // Opens one of the program's dialogs or messages by real clicks and keys, and
    // answers it one of the ways a teacher would.
    void DialogStep(const std::function<int(int)>& pick, int step, const std::string& where) {
        const QSet<QString> before = VisibleWindows();
        QString fileAnswer;
        const int which = pick(4);
        if (which == 0) {
            ClickAt(PanelPoint({143, 60}));  // open
            const QString answers[] = {QString(), dir_.filePath("apparatus.png"), dir_.filePath("broken.png"),
                                       dir_.filePath("missing.png")};
            fileAnswer = answers[pick(4)];
        } else if (which == 1) {
            ClickAt(PanelPoint({143, 85}));  // save
            const char* const endings[] = {"", ".png", ".bmp", ".jpg", ".jpeg"};
            if (pick(3) != 0)
                fileAnswer = dir_.filePath(QStringLiteral("soak%1%2").arg(step).arg(endings[pick(5)]));
        } else if (which == 2) {
            ClickAt(PanelPoint({14, 20}));  // settings menu; "帮助" is the second item from the bottom
            Xdo({"key", "Up"});
            Xdo({"key", "Up"});
            Xdo({"key", "Return"});
        } else {
            // A bad number in the width box: a message as it is typed.
            ClickAt(PanelPoint({160 + 15, 26 + 12}));
            Xdo({"key", "ctrl+a"});
            const char* const bad[] = {"4x", "-3", "999999999999", "４５"};
            Xdo({"type", bad[pick(4)]});
        }
        const QString dialog = WaitForNewWindow(before, QString(), 3000);
        if (qEnvironmentVariableIsSet("PEMBLO_SOAK_TRACE"))
            std::printf("%s: dialog step %d (%s), answer '%s'\n", where.c_str(), which,
                        dialog.isEmpty() ? "none came" : "shown", qPrintable(fileAnswer));
        if (!dialog.isEmpty() && pick(3) == 0) {
            // The hot key while a dialog waits must neither crash nor lose it.
            Xdo({"key", "alt+F8"});
            Pump(300);
        }
        if (!dialog.isEmpty() && which <= 1 && !fileAnswer.isEmpty()) AnswerFileDialog(dialog, fileAnswer);
        CloseNewWindows(before, where);
        if (which == 1 && !dialog.isEmpty() && !fileAnswer.isEmpty()) {
            EXPECT_TRUE(QFile::exists(fileAnswer) || QFile::exists(fileAnswer + ".jpg"))
                << "saving as " << qPrintable(fileAnswer) << " wrote nothing, at " << where;
        }
        if (which == 3) {
            // Back to a good width, so the next drags draw instead of complaining.
            ClickAt(PanelPoint({160 + 15, 26 + 12}));
            Xdo({"key", "ctrl+a"});
            Xdo({"type", "3"});
            CloseNewWindows(before, where);
            // Back to the picture, as a teacher does after typing a width: otherwise the
            // keys of later steps go on into the box, and the message for a box holding
            // no number comes at the next click on the toolbar, where nothing answers it.
            ClickAt({kW / 3, kH / 2});
            CloseNewWindows(before, where);
        }
    }
    // Answers whatever new window stands (messages take Return, a dialog that stays
    // Escape) until none is left; one that never goes is a failure.
    void CloseNewWindows(const QSet<QString>& before, const std::string& where) {
        for (int round = 0; round < 8; ++round) {
            Pump(200);
            // The newest window first: a message over a dialog blocks the dialog's keys.
            QString newest;
            for (const QString& id : VisibleWindows())
                if (!before.contains(id) && (newest.isEmpty() || id.toULongLong() > newest.toULongLong()))
                    newest = id;
            if (newest.isEmpty()) return;
            Xdo({"windowfocus", "--sync", newest});
            Xdo({"key", round % 2 ? "Escape" : "Return"});
            WaitFor([&] { return WindowGone(newest); }, 1500);
        }
        const QSet<QString> left = VisibleWindows() - before;
        EXPECT_TRUE(left.isEmpty()) << "a dialog or message stayed open at " << where;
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

    // Pictures for the open dialog: a good one and a broken one.
    QImage picture(120, 80, QImage::Format_RGB32);
    picture.fill(qRgb(30, 140, 200));
    ASSERT_TRUE(picture.save(dir_.filePath("apparatus.png")));
    QFile broken(dir_.filePath("broken.png"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("\x89PNG\r\n\x1a\n not a picture after all");
    broken.close();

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
        const int roll = pick(22);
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
            // Keys go where the focus is: after the width box was used, into it, where a
            // key that leaves no number in it brings the program's message; the teacher
            // answers it.
            const QSet<QString> before = VisibleWindows();
            Xdo({"key", kKeys[pick(int(std::size(kKeys)))]});
            CloseNewWindows(before, where);
        } else if (roll < 20) {
            ToggleTwice(where);
        } else {
            DialogStep(pick, step, where);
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
