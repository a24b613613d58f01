// A seeded random teaching session on a headless toolbar and surface: every tool,
// strokes anywhere (edges, outside the picture, zero length), undo and redo bursts,
// zoom and pan, board pages, bad numbers in every option box, colours and widths,
// panel buttons, keys, switching off and on. After every step the invariants are
// checked, not just survival. Built with AddressSanitizer and UBSan by the test
// script, so a memory fault anywhere in the session stops it.
//
// PEMBLO_SOAK_SECONDS (default 30) bounds the run, PEMBLO_SOAK_SEED replays one,
// PEMBLO_SOAK_STEPS bounds it by steps instead (for replaying up to a failure).

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QSpinBox>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <random>
#include <thread>
#include <vector>

#include "about/AboutBox.h"
#include "boards/BoardForms.h"
#include "boards/Boards.h"
#include "platform/FileWorker.h"
#include "platform/IniFile.h"
#include "platform/Random.h"
#include "platform/Screen.h"
#include "platform/ScriptedDialogs.h"
#include "platform/Ticks.h"
#include "surface/DrawingSurface.h"
#include "surface/Keys.h"
#include "toolbar/ToolbarWindow.h"
#include "tools/Tool.h"

namespace {

constexpr int kW = 1024;
constexpr int kH = 768;

QImage Desktop() {
    QImage image(kW, kH, QImage::Format_RGB32);
    for (int y = 0; y < kH; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < kW; ++x) line[x] = qRgb(x & 0xFF, (y * 3) & 0xFF, (x ^ y) & 0xFF);
    }
    return image;
}

long EnvNumber(const char* name, long fallback) {
    bool ok = false;
    const long value = qEnvironmentVariable(name).toLong(&ok);
    return ok ? value : fallback;
}

// What a teacher might type into a number box, good and bad.
const char* const kTypedNumbers[] = {"",
                                     "abc",
                                     "-1",
                                     "0",
                                     "1",
                                     "3",
                                     "7",
                                     "12",
                                     "250",
                                     "251",
                                     "999",
                                     "100000",
                                     "2147483647",
                                     "2147483648",
                                     "-2147483648",
                                     "3.5",
                                     " 7",
                                     "1e9",
                                     "\xef\xbc\x91\xef\xbc\x92",
                                     "0x10",
                                     "--",
                                     "99999999999999999999"};

// Pen widths chosen from the toolbar's width box.
const char* const kTypedWidths[] = {"1", "2", "4", "9", "17", "0", "-5", "abc", "", "250", "1000"};

// Codes with a tool behind them, straight from the registry.
std::vector<int> RegisteredCodes() {
    std::vector<int> codes;
    for (int code = 0; code < 9000; ++code)
        if (ToolFor(code)) codes.push_back(code);
    return codes;
}

class Soak {
public:
    explicit Soak(unsigned seed) : seed_(seed), rng_(seed), codes_(RegisteredCodes()) {}

    // Plays steps until the time or the step bound; returns the number of steps.
    long Run(double seconds, long maxSteps) {
        const auto start = std::chrono::steady_clock::now();
        SwitchOn();
        while (!::testing::Test::HasFailure()) {
            if (maxSteps > 0
                    ? step_ >= maxSteps
                    : std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >=
                          seconds)
                break;
            ++step_;
            stepStarted_.store(step_);
            Step();
            if (trace_)
                std::printf("step %ld: %s; tool %d, history %d, redo %d%s\n", step_, action_,
                            MainToolbar->CurrentTool, MainToolbar->HistoryCount, MainToolbar->RedoCount,
                            detail_.c_str());
            detail_.clear();
            CheckCounts();
            if (step_ % 200 == 0) dialogs_.ClearRecords();
        }
        return step_;
    }

    long CurrentStep() const { return step_; }
    // Pictures left differing from the newest state after a figure was dropped.
    long residues_ = 0;
    std::string firstResidue_;
    std::atomic<long> stepStarted_{0};

    ScriptedDialogs dialogs_;
    QString saveFolder_;

private:
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    bool Chance(int percent) { return Pick(100) < percent; }
    template <typename T, size_t N>
    const T& PickOf(const T (&items)[N]) {
        return items[Pick(int(N))];
    }

    std::string Where() const {
        char text[160];
        std::snprintf(text, sizeof text, "seed %u, step %ld (%s; tool %d)", seed_, step_, action_,
                      MainToolbar ? MainToolbar->CurrentTool : -1);
        return text;
    }

    DrawingSurface& Surface() { return *CurrentSurface; }

    void SwitchOn() {
        unrecordedEdges_ = false;
        MainToolbar->jiaobianstart();
        ASSERT_NE(CurrentSurface, nullptr) << Where();
    }

    void SwitchOff() {
        MainToolbar->jiaobianend();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A point anywhere: inside, on the edges, or off the picture.
    QPoint AnyPoint() {
        switch (Pick(8)) {
            case 0:
                return {Pick(3) - 1, Pick(kH)};
            case 1:
                return {Pick(kW), Pick(3) - 1};
            case 2:
                return {kW - 1 + Pick(3) - 1, Pick(kH)};
            case 3:
                return {Pick(kW), kH - 1 + Pick(3) - 1};
            case 4:
                return {Pick(kW + 400) - 200, Pick(kH + 400) - 200};
            default:
                return {1 + Pick(kW - 2), 1 + Pick(kH - 2)};
        }
    }

    void Step() {
        NoteUnrecorded();
        if (!CurrentSurface) {
            action_ = "switch on";
            SwitchOn();
            return;
        }
        const int roll = Pick(1000);
        if (roll < 420) return Stroke();
        if (roll < 520) return ChooseTool();
        if (roll < 570) return UndoRedoBurst();
        if (roll < 600) return RoundTrip();
        if (roll < 650) return TypeIntoOptionBoxes();
        if (roll < 700) return ClickPanelButton();
        if (roll < 740) return Zoom();
        if (roll < 780) return Boards();
        if (roll < 820) return ColourAndWidth();
        if (roll < 850) return MenuSetting();
        if (roll < 880) return Keys();
        if (roll < 895) return ClearAll();
        if (roll < 910) return ToggleDrawMode();
        if (roll < 920) return Files();
        if (roll < 925) return SwitchOffAndOn();
        return Stroke();
    }

    void Stroke() {
        action_ = "stroke";
        const Qt::MouseButton button = Chance(90) ? Qt::LeftButton : Qt::RightButton;
        const Qt::KeyboardModifiers mods = Chance(15) ? Qt::ShiftModifier : Qt::NoModifier;
        QPoint p = AnyPoint();
        if (trace_) detail_ += " press " + Text(p);
        Surface().Image1MouseDown(button, mods, p.x(), p.y());
        // A press in the move state, or on the top row or left column, runs the tool's
        // press (a centre dot, a polygon vertex) but the frame records no step for it:
        // those pixels join the history with the next recorded step.
        if (!MainToolbar->DrawMode || Surface().PressPoint.X == 0 || Surface().PressPoint.Y == 0)
            unrecordedEdges_ = true;
        NoteUnrecorded();
        const int moves = Pick(10);
        for (int i = 0; i < moves && CurrentSurface; ++i) {
            if (!Chance(20)) p = Chance(60) ? p + QPoint(Pick(81) - 40, Pick(81) - 40) : AnyPoint();
            if (trace_) detail_ += " move " + Text(p);
            Surface().Image1MouseMove(mods, p.x(), p.y());
        }
        if (!CurrentSurface) return;
        NoteUnrecorded();
        if (Chance(10)) {
            // The teacher changes tool in the middle of a drag (a key), then lets go:
            // once released, nothing of the dropped figure's preview may remain.
            ChooseTool(false);
            action_ = "stroke, tool changed mid-drag";
            if (!CurrentSurface) return;
            Surface().Image1MouseUp(button, mods, p.x(), p.y());
            NoteUnrecorded();
            CheckAtRest("after a release that followed a tool change");
            return;
        }
        Surface().Image1MouseUp(button, mods, p.x(), p.y());
        NoteUnrecorded();
    }

    // A multi-click figure under way (the polygon, the right-angle polyline) records
    // nothing until it is complete, and keeps the parts already drawn when it is given
    // up: those join the history with the next recorded step. Until then the picture
    // may rightly differ from the newest state; previews are still checked wherever a
    // figure records as it goes.
    void NoteUnrecorded() {
        if (CurrentSurface && !Surface().RecordHistory) unrecordedEdges_ = true;
    }

    static std::string Text(QPoint p) { return std::to_string(p.x()) + "," + std::to_string(p.y()); }

    // A tool change drops any half-built figure: the picture is then exactly the
    // newest recorded state, with no preview or construction mark left on it.
    void ChooseTool(bool check = true) {
        action_ = "choose tool";
        const int code = Chance(10) ? MainToolbar->CurrentTool : codes_[size_t(Pick(int(codes_.size())))];
        if (trace_) detail_ += " from tool " + std::to_string(MainToolbar->CurrentTool);
        MainToolbar->ChooseTool(code);
        if (Chance(50)) MainToolbar->SyncToolPanels();
        if (check) CheckAtRest("after a tool change");
    }

    void CheckAtRest(const char* when) {
        if (!CurrentSurface || Surface().ButtonDown) return;
        ToolbarWindow& t = *MainToolbar;
        if (t.History.Empty(t.HistoryCount)) return;
        const QImage& recorded = t.History.Picture(t.HistoryCount);
        const QImage& shown = Surface().Picture().Image();
        ASSERT_EQ(shown.size(), recorded.size()) << Where();
        if (shown == recorded) {
            unrecordedEdges_ = false;
            return;
        }
        if (unrecordedEdges_) return;
        std::string finding = "picture differs from history slot " + std::to_string(t.HistoryCount) + " " +
                              when + " at " + Where() + "; first difference " +
                              FirstDifference(shown, recorded);
        if (strict_) {
            ADD_FAILURE() << finding;
            return;
        }
        if (residues_++ == 0) firstResidue_ = finding;
        // Reported once; the next recorded step takes the residue into the history.
        unrecordedEdges_ = true;
    }

    static std::string FirstDifference(const QImage& a, const QImage& b) {
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                if (a.pixel(x, y) != b.pixel(x, y))
                    return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
        return "none";
    }

    void UndoRedoBurst() {
        action_ = "undo/redo burst";
        QToolButton* button = Chance(50) ? MainToolbar->SpeedButton23 : MainToolbar->SpeedButton79;
        const int n = 1 + Pick(25);
        const int countBefore = MainToolbar->HistoryCount;
        for (int i = 0; i < n && CurrentSurface; ++i) button->click();
        // Only a step that happened drops a half-built figure.
        if (MainToolbar->HistoryCount != countBefore) {
            unrecordedEdges_ = false;
            CheckAtRest("after undo or redo");
        }
    }

    // Undo all the way, then redo all the way, through the toolbar's buttons: every
    // state on the way is the one recorded, the bottom is the first slot's picture and
    // the top is the picture from before the undos.
    void RoundTrip() {
        action_ = "undo all, redo all";
        ToolbarWindow& t = *MainToolbar;
        t.ChooseTool(t.CurrentTool);  // drops a half-built figure, as a teacher's undo would
        CheckAtRest("before the undos");
        if (::testing::Test::HasFailure()) return;
        // Pixels not yet recorded are not a state: the first undo rightly takes them away,
        // and redo brings back the newest recorded state.
        const QImage before = t.History.Empty(t.HistoryCount) ? Surface().Picture().Image().copy()
                                                              : t.History.Picture(t.HistoryCount);
        const int at = t.HistoryCount;
        const int redoable = t.RedoCount;
        // Redo goes on past where the undos started, through states undone before.
        const int top = at + redoable;
        std::vector<QImage> recorded(size_t(top + 1));
        for (int k = 0; k <= top; ++k)
            if (!t.History.Empty(k)) recorded[size_t(k)] = t.History.Picture(k);

        int guard = 0;
        while (t.SpeedButton23->isEnabled() && guard++ < 40) {
            const int from = t.HistoryCount;
            t.SpeedButton23->click();
            if (t.HistoryCount == from) break;
            ASSERT_EQ(t.HistoryCount, from - 1) << Where();
            ASSERT_FALSE(recorded[size_t(t.HistoryCount)].isNull())
                << "undo onto an empty slot at " << Where();
            ASSERT_TRUE(Surface().Picture().Image() == recorded[size_t(t.HistoryCount)])
                << "undo to slot " << t.HistoryCount << " shows another picture at " << Where();
        }
        const int bottom = t.HistoryCount;
        if (bottom != at) {
            ASSERT_TRUE(Surface().Picture().Image() == recorded[size_t(bottom)]) << Where();
        }
        ASSERT_EQ(t.RedoCount, top - bottom) << Where();
        ASSERT_TRUE(recorded[size_t(at)].isNull() || recorded[size_t(at)] == before) << Where();

        guard = 0;
        while (t.SpeedButton79->isEnabled() && guard++ < 40) {
            const int from = t.HistoryCount;
            t.SpeedButton79->click();
            ASSERT_EQ(t.HistoryCount, from + 1) << Where();
            ASSERT_LE(t.HistoryCount, top) << Where();
            ASSERT_TRUE(Surface().Picture().Image() == recorded[size_t(t.HistoryCount)])
                << "redo to slot " << t.HistoryCount << " shows another picture at " << Where();
        }
        ASSERT_EQ(t.HistoryCount, top) << "redo did not come back to the top at " << Where();
        ASSERT_EQ(t.RedoCount, 0) << Where();
        // With no step taken, unrecorded pixels rightly stay on the picture.
        if (redoable == 0 && bottom != at) {
            ASSERT_TRUE(Surface().Picture().Image() == before)
                << "redo all the way lost the picture at " << Where();
        }
    }

    // Every number box the surface shows for the current tool, found by walking its
    // children: a bad number must never crash, hang or corrupt the history.
    void TypeIntoOptionBoxes() {
        action_ = "type into option boxes";
        Surface().ShowToolPanels(MainToolbar->CurrentTool);
        for (QLineEdit* edit : Surface().findChildren<QLineEdit*>()) {
            if (!edit->isVisibleTo(&Surface()) || Chance(30)) continue;
            if (qobject_cast<QComboBox*>(edit->parentWidget()) ||
                qobject_cast<QSpinBox*>(edit->parentWidget()))
                continue;
            edit->setText(QString::fromUtf8(PickOf(kTypedNumbers)));
            emit edit->textEdited(edit->text());
        }
        for (QComboBox* box : Surface().findChildren<QComboBox*>()) {
            if (!box->isVisibleTo(&Surface()) || Chance(30)) continue;
            if (box->isEditable() && Chance(70)) {
                box->setEditText(QString::fromUtf8(PickOf(kTypedNumbers)));
                if (box->lineEdit()) emit box->lineEdit()->textEdited(box->currentText());
            } else if (box->count() > 0) {
                box->setCurrentIndex(Pick(box->count()));
                emit box->activated(box->currentIndex());
            }
        }
        for (QSpinBox* spin : Surface().findChildren<QSpinBox*>()) {
            if (!spin->isVisibleTo(&Surface()) || Chance(30)) continue;
            spin->setValue(spin->minimum() + Pick(std::max(1, spin->maximum() - spin->minimum() + 1)));
        }
        // Then use the tool with whatever the boxes now hold.
        Stroke();
        action_ = "stroke after typing into option boxes";
    }

    // Any button the surface shows: the text box's confirm, the selection's
    // operations, the page bar. Dialogs they open are answered by the script.
    void ClickPanelButton() {
        action_ = "click a panel button";
        std::vector<QAbstractButton*> shown;
        for (QAbstractButton* b : Surface().findChildren<QAbstractButton*>())
            if (b->isVisibleTo(&Surface()) && b->isEnabled()) shown.push_back(b);
        if (shown.empty()) return Stroke();
        QAbstractButton* b = shown[size_t(Pick(int(shown.size())))];
        if (!b->toolTip().isEmpty() || !b->text().isEmpty()) {
            static thread_local std::string name;
            name = "click " + (b->toolTip().isEmpty() ? b->text() : b->toolTip()).toStdString();
            action_ = name.c_str();
        }
        b->click();
    }

    void Zoom() {
        action_ = "zoom or pan";
        ToolbarWindow& t = *MainToolbar;
        switch (Pick(6)) {
            case 0:
                t.SpeedButton3->click();
                break;
            case 1:
                t.SpeedButton4->click();
                break;
            case 2:
                t.SpeedButton77->click();
                break;
            case 3:
                t.FormMouseWheel(Chance(50) ? 120 : -120);
                break;
            default: {
                const int keys[] = {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, VK_ADD, VK_SUBTRACT};
                Surface().FormKeyDown(PickOf(keys));
            }
        }
    }

    void Boards() {
        action_ = "board";
        ToolbarWindow& t = *MainToolbar;
        const QString mode = Surface().SurfaceMode;
        const int pages = t.WhiteboardPage * 10 + t.BlackboardPage;
        switch (Pick(6)) {
            case 0:
                OpenWhiteboard(Surface(), t);
                break;
            case 1:
                OpenBlackboard(Surface(), t);
                break;
            case 2:
                Surface().SpeedButton6->click();
                break;
            case 3:
                Surface().SpeedButton5->click();
                break;
            default:
                Surface().SpeedButton4->click();
                break;
        }
        // A board or page change starts the history afresh from the picture shown.
        if (Surface().SurfaceMode != mode || t.WhiteboardPage * 10 + t.BlackboardPage != pages) {
            unrecordedEdges_ = false;
            CheckAtRest("after a board or page change");
        }
    }

    void ColourAndWidth() {
        action_ = "colour or width";
        ToolbarWindow& t = *MainToolbar;
        switch (Pick(6)) {
            case 0:
                t.ApplyColor(TColor(Pick(0x1000000)));
                break;
            case 1:
                t.Image1Click();
                break;
            case 2:
                dialogs_.AnswerColor(Chance(50) ? std::optional<TColor>(TColor(Pick(0x1000000)))
                                                : std::nullopt);
                t.Image1DblClick();
                break;
            case 3:
                (Chance(50) ? t.UpDown1Up : t.UpDown1Down)->click();
                break;
            default:
                t.ComboBox1->setEditText(QString::fromUtf8(PickOf(kTypedWidths)));
                emit t.ComboBox1->lineEdit()->textEdited(t.ComboBox1->currentText());
        }
    }

    void MenuSetting() {
        action_ = "settings menu";
        ToolbarWindow& t = *MainToolbar;
        QAction* const items[] = {t.N3,  t.N4,  t.N5,  t.N8,  t.N15, t.N16, t.N12, t.N13, t.N14,
                                  t.N10, t.N17, t.N19, t.N20, t.N21, t.N22, t.N23, t.N24, t.N25};
        QAction* item = PickOf(items);
        if (item->isEnabled()) item->trigger();
    }

    void Keys() {
        action_ = "key";
        const char* const letters[] = {"1", "2", "3", "5", "9", "r", "g", "b", "y", "k", "w",
                                       "l", "c", "e", "t", "s", "z", "x", "q", "a", "f", "p"};
        const int tool = MainToolbar->CurrentTool;
        MainToolbar->CharacterKey(QString::fromLatin1(PickOf(letters)), Chance(70));
        if (MainToolbar->CurrentTool != tool) CheckAtRest("after a tool key");
    }

    void ClearAll() {
        action_ = "clear all";
        MainToolbar->SpeedButton5->click();
    }

    void ToggleDrawMode() {
        action_ = "drawing/move state";
        MainToolbar->SpeedButton2->click();
    }

    // Save the picture to a file and open it again; sometimes the teacher cancels.
    void Files() {
        action_ = "save or open";
        const QString name =
            saveFolder_ + QStringLiteral("/soak%1.%2").arg(Pick(3)).arg(Chance(50) ? "png" : "bmp");
        if (Chance(50)) {
            dialogs_.AnswerSaveFileName(Chance(80) ? std::optional<QString>(name) : std::nullopt);
            MainToolbar->SpeedButton15Click();
        } else {
            dialogs_.AnswerOpenFileName(Chance(80) ? std::optional<QString>(name) : std::nullopt);
            MainToolbar->SpeedButton17Click();
        }
        // Encoded, decoded and written off the GUI thread: the step ends when it is done.
        FileWorker::WaitIdle();
    }

    void SwitchOffAndOn() {
        action_ = "switch off and on";
        SwitchOff();
        EXPECT_EQ(CurrentSurface, nullptr) << Where();
        EXPECT_EQ(MainToolbar->History.Bytes(), 0) << "history kept pictures after switch-off at " << Where();
        if (Chance(80)) SwitchOn();
    }

    void CheckCounts() {
        if (::testing::Test::HasFailure()) return;
        ToolbarWindow& t = *MainToolbar;
        ASSERT_GE(t.HistoryCount, 0) << Where();
        ASSERT_LE(t.HistoryCount, 20) << Where();
        ASSERT_GE(t.RedoCount, 0) << Where();
        ASSERT_LE(t.HistoryCount + t.RedoCount, 20) << Where();
        ASSERT_EQ(t.PointerOn, CurrentSurface != nullptr) << Where();
        if (!CurrentSurface) return;
        ASSERT_EQ(Surface().Picture().Width(), kW) << Where();
        ASSERT_EQ(Surface().Picture().Height(), kH) << Where();
        ASSERT_EQ(t.RedoEnabled(), t.RedoCount > 0) << Where();
        for (int k = 1; k <= t.HistoryCount + t.RedoCount; ++k)
            if (t.History.Empty(k) && k >= 2)
                FAIL() << "history slot " << k << " holds no picture at " << Where();
    }

    unsigned seed_;
    std::mt19937 rng_;
    std::vector<int> codes_;
    long step_ = 0;
    const char* action_ = "start";
    bool unrecordedEdges_ = false;
    // PEMBLO_SOAK_TRACE=1 prints every step, for reading a replayed failure.
    bool trace_ = qEnvironmentVariableIsSet("PEMBLO_SOAK_TRACE");
    // A leftover preview fails the run; PEMBLO_SOAK_LENIENT=1 only counts them and
    // prints the first, for hunting several at once.
    bool strict_ = !qEnvironmentVariableIsSet("PEMBLO_SOAK_LENIENT");
    std::string detail_;
};

class SoakTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(iniDir_.isValid());
        SetIniFolder(iniDir_.path());
        Screen::InjectSource(Desktop());
        SetTickSource([this] { return tick_ += 60; });
    }
    void TearDown() override {
        delete MainToolbar;
        delete aboutBox;
        delete blackboardForm;
        delete whiteboardForm;
        MainToolbar = nullptr;
        aboutBox = nullptr;
        blackboardForm = nullptr;
        whiteboardForm = nullptr;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Dialogs::Install(nullptr);
        SetTickSource(nullptr);
        Screen::ClearInjectedSource();
        SetIniFolder(QString());
    }

    QTemporaryDir iniDir_;
    std::uint64_t tick_ = 0;
};

TEST_F(SoakTest, RandomSessionKeepsEveryInvariant) {
    const unsigned seed = unsigned(EnvNumber("PEMBLO_SOAK_SEED", long(std::random_device{}() & 0x7FFFFFFF)));
    const double seconds = double(EnvNumber("PEMBLO_SOAK_SECONDS", 30));
    const long maxSteps = EnvNumber("PEMBLO_SOAK_STEPS", 0);
    std::printf("soak: seed %u (replay with PEMBLO_SOAK_SEED=%u)\n", seed, seed);
    std::fflush(stdout);
    RandSeed(seed);

    Soak soak(seed);
    soak.saveFolder_ = iniDir_.path();
    Dialogs::Install(&soak.dialogs_);
    MainToolbar = new ToolbarWindow();
    whiteboardForm = new WhiteboardForm();
    blackboardForm = new BlackboardForm();
    aboutBox = new AboutBox();
    MainToolbar->show();

    // A step that never ends is a fault too: name it and stop.
    std::atomic<bool> done{false};
    std::thread watchdog([&] {
        const long limit = EnvNumber("PEMBLO_SOAK_STEP_LIMIT", 60);
        long seen = -1;
        auto since = std::chrono::steady_clock::now();
        while (!done.load()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            const long now = soak.stepStarted_.load();
            if (now != seen) {
                seen = now;
                since = std::chrono::steady_clock::now();
            } else if (std::chrono::steady_clock::now() - since > std::chrono::seconds(limit)) {
                std::fprintf(stderr, "soak: step %ld of seed %u has run for over %ld s\n", now, seed, limit);
                std::fflush(stderr);
                std::abort();
            }
        }
    });

    const auto start = std::chrono::steady_clock::now();
    const long steps = soak.Run(seconds, maxSteps);
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    done = true;
    watchdog.join();
    std::printf("soak: %ld steps in %.1f s, seed %u%s\n", steps, took, seed,
                HasFailure() ? " - FAILED, replay with this seed" : "");
    if (soak.residues_ > 0)
        std::printf("soak: %ld leftover previews; first: %s\n",
                    soak.residues_, soak.firstResidue_.c_str());
}

}  // namespace
