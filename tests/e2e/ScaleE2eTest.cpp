// The teacher's interface size (option.ini's scale=, the settings menu's 界面大小) on
// large panels: each test has an X server of its own, of the panel's size, read back
// through a connection of its own. The frozen desktop there is the server's black root.

#include <unistd.h>
#include <xcb/xcb.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Harness.h"
#include "OwnServer.h"

using namespace e2e;

namespace {

constexpr QRgb kRed = qRgb(255, 0, 0);

// Places in the toolbar's own units (its plain size): the start button, the line tool,
// and the openers of the pop-outs.
constexpr QPoint kStart(16 + 10, 20);
constexpr QPoint kLineTool(38 + 28 + 10, 24 + 10);
struct Opener {
    const char* what;
    QPoint at;
    bool menu;  // closed with Escape, not by a second click
};
constexpr Opener kOpeners[] = {
    {"▲ palette", {38 + 179 + 6, 11}, false},    {"eraser ▼", {38 + 17 + 5, 73 + 13}, false},
    {"ellipse ▼", {38 + 71 + 5, 2 + 10}, false}, {"◆ figure panel", {16 + 10, 72 + 13}, false},
    {"settings menu", {38 + 14, 20}, true},
};
// 物理图库 (SpeedButton22 in the tool panel); the gallery, 297 × 345, opens 10 units
// from the screen's right edge, at the top without a remembered place.
constexpr QPoint kGallery(38 + 160 + 24, 74 + 11);
constexpr QSize kGallerySize(297, 345);
// The selection tool, and the panel a selection shows.
constexpr QPoint kSelectionTool(38 + 82 + 12, 73 + 12);
constexpr QSize kSelectionPanel(249, 67);
// 界面大小 from the top of the settings menu: 自动隐藏, four line styles, 混色模式,
// 角度磁吸, 显示提示信息, 填充模式, 界面大小. Counted from the top, what is added near
// the bottom does not move it.
constexpr int kSizeItemDowns = 10;
// Its items: 跟随系统, 100%, 150%, 200%, 300%.
constexpr int kSizeItems = 5;

class ScaledPanel : public OwnServer {
protected:
    void TearDown() override {
        StopProgram();
        OwnServer::TearDown();
    }


    // A program of its own folder, with option.ini holding ini.
    void StartProgram(const QByteArray& ini) {
        ASSERT_TRUE(dir_.isValid());
        const QString copy = dir_.filePath(QStringLiteral("pemblo"));
        if (!QFile::exists(copy)) {
            ASSERT_TRUE(QFile::copy(pembloBinary, copy));
        }
        QFile file(dir_.filePath(QStringLiteral("option.ini")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(ini);
        file.close();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display_);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("PEMBLO_CHECK_HISTORY"), QStringLiteral("1"));
        for (const char* folder : {"home", "data", "config", "runtime"}) QDir(dir_.path()).mkpath(folder);
        QFile::setPermissions(dir_.filePath(QStringLiteral("runtime")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        env.insert(QStringLiteral("HOME"), dir_.filePath(QStringLiteral("home")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), dir_.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir_.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir_.filePath(QStringLiteral("runtime")));
        program_.setProcessEnvironment(env);
        program_.setProcessChannelMode(QProcess::ForwardedOutputChannel);
        program_.setStandardErrorFile(dir_.filePath(QStringLiteral("stderr.log")));
        program_.start(copy, {});
        ASSERT_TRUE(program_.waitForStarted());
        WaitForToolbar();
    }
    void WaitForToolbar() {
        ASSERT_TRUE(WaitFor([&] { return Toolbar().isValid(); })) << "toolbar window never shown";
        // Painted, not just mapped: something not black where it stands.
        ASSERT_TRUE(WaitFor([&] {
            const QRect bar = Toolbar() & QRect(QPoint(0, 0), size_);
            if (bar.isEmpty()) return false;
            const QImage shot = Grab();
            for (int y = bar.top(); y <= bar.bottom(); y += 2)
                for (int x = bar.left(); x <= bar.right(); x += 2)
                    if (shot.pixel(x, y) != qRgb(0, 0, 0)) return true;
            return false;
        })) << "toolbar window never painted";
        Pump(300);
    }
    void StopProgram() {
        if (program_.state() == QProcess::NotRunning) return;
        program_.terminate();
        if (!program_.waitForFinished(5000)) program_.kill();
    }
    QString Messages() const {
        QFile log(dir_.filePath(QStringLiteral("stderr.log")));
        return log.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(log.readAll()) : QString();
    }


    // The start button at scale k; the toolbar once the tool panel is out.
    QRect SwitchOn(double k) {
        const QRect docked = Settled();
        ClickAt(docked.topLeft() + kStart * k);
        EXPECT_TRUE(WaitFor([&] { return Toolbar().width() > 200 * k; })) << "the pointer did not switch on";
        return Settled();
    }

    // What a click at p opens: the part of the screen that changed, once it is still.
    // The pointer rests over p first, so its hover look is in the picture before; not
    // over a menu's item, where resting opens its submenu already.
    QRect Opened(QPoint p, bool restFirst = true) {
        if (restFirst) {
            MoveTo(p);
            Pump(300);
        }
        const QImage before = Grab();
        ClickAt(p);
        QRect changed;
        WaitFor(
            [&] {
                changed = ChangedArea(before, Grab());
                return changed.width() > 25 && changed.height() > 25;
            },
            5000);
        Pump(300);
        lastBefore_ = before;
        return ChangedArea(before, Grab());
    }
    // Waits until the screen is as it was before the last Opened, but for a button's
    // size at scale k, with the pointer back over the opener at p.
    bool ClosedAgain(double k, QPoint p) {
        MoveTo(p);
        QRect left;
        const bool closed = WaitFor(
            [&] {
                left = ChangedArea(lastBefore_, Grab());
                return !left.isValid() || (left.width() <= 30 * k && left.height() <= 50 * k);
            },
            5000);
        if (!closed && qEnvironmentVariableIsSet("PEMBLO_E2E_DUMP")) {
            lastBefore_.save(QStringLiteral("/tmp/e2e_scale_before.png"));
            Grab().save(QStringLiteral("/tmp/e2e_scale_left.png"));
        }
        EXPECT_TRUE(closed) << "left changed: " << left.x() << "," << left.y() << " " << left.width() << "x"
                            << left.height();
        return closed;
    }
    // Lights a menu item with Down keys and gives its place.
    QRect LitByDowns(int downs) {
        const QImage before = Grab();
        for (int i = 0; i < downs; ++i) Xdo({"key", "Down"});
        Pump(300);
        return ChangedArea(before, Grab());
    }

    // Opens every pop-out at scale k by a real click at its scaled place and closes it
    // again. Each opened part, relative to the toolbar's top left, with the 界面大小
    // submenu last; every one of them and the toolbar wholly on the screen.
    std::vector<QRect> PopOuts(double k) {
        std::vector<QRect> opened;
        const QRect bar = SwitchOn(k);
        EXPECT_TRUE(Screen().contains(bar)) << "switched on partly off the screen";
        for (const Opener& o : kOpeners) {
            SCOPED_TRACE(o.what);
            const QRect part = Opened(Toolbar().topLeft() + o.at * k);
            EXPECT_TRUE(part.width() > 25 * k && part.height() > 25 * k) << "nothing opened";
            EXPECT_TRUE(Screen().contains(Toolbar())) << "the toolbar went past the screen's edge";
            opened.push_back(part.translated(-bar.topLeft()));
            if (o.menu) {
                // The size submenu, opened by a click on its item.
                const QImage closed = lastBefore_;
                const QRect item = LitByDowns(kSizeItemDowns);
                EXPECT_TRUE(item.height() > 10 && item.height() < 40 * k) << "no lit item";
                const QRect submenu = Opened(item.center(), false);
                EXPECT_TRUE(submenu.height() > kSizeItems * 15 * k) << "the submenu did not open";
                EXPECT_TRUE(Screen().contains(submenu)) << "the submenu went past the screen's edge";
                opened.push_back(submenu.translated(-bar.topLeft()));
                Xdo({"key", "Escape"});
                Xdo({"key", "Escape"});
                lastBefore_ = closed;
            } else {
                ClickAt(Toolbar().topLeft() + o.at * k);
            }
            EXPECT_TRUE(ClosedAgain(k, Toolbar().topLeft() + o.at * k)) << "it did not close again";
        }
        // The gallery stands by the screen's edge, not the toolbar's: wholly on the screen
        // at its scaled size (what changed runs from its top left to 物理图库's press).
        const QRect gallery = Opened(Toolbar().topLeft() + kGallery * k);
        EXPECT_NEAR(gallery.left(), size_.width() - (kGallerySize.width() + 10) * k, 2 * k) << "物理图库";
        EXPECT_EQ(gallery.top(), 0) << "物理图库";
        EXPECT_LE(gallery.right(), size_.width() - 10 * k) << "物理图库";
        ClickAt(Toolbar().topLeft() + kGallery * k);
        EXPECT_TRUE(ClosedAgain(k, Toolbar().topLeft() + kGallery * k))
            << "物理图库 did not close the gallery";
        return opened;
    }

    // Red pixels of column x between top and bottom.
    int RedInColumn(int x, int top, int bottom) {
        const QImage shot = Grab();
        int n = 0;
        for (int y = top; y <= bottom; ++y) n += shot.pixel(x, y) == kRed;
        return n;
    }

    static QByteArray Ini(int percent) { return "[option]\nscale=" + QByteArray::number(percent) + "\n"; }

    QProcess program_;
    QTemporaryDir dir_;
    QImage lastBefore_;
};

// On a 4K panel at 200 %: the toolbar twice its size and on the screen, a width-4 stroke
// 8 pixels thick with the pen and with the line tool chosen where it is.
TEST_F(ScaledPanel, At200OnA4kPanelTheToolbarIsLargeAndAWidth4StrokeIs8PixelsThick) {
    StartServer(QSize(3840, 2160));
    StartProgram(Ini(200));
    const QRect docked = Settled();
    EXPECT_NEAR(docked.width(), 2 * 37, 2);
    // Docked, its outer frame may lie a unit past the edge, as at 100 %.
    EXPECT_TRUE(Screen().adjusted(0, 0, 2, 0).contains(docked)) << docked.x() << " " << docked.width();

    const QRect bar = SwitchOn(2);
    EXPECT_GE(bar.width(), 500);
    EXPECT_TRUE(Screen().contains(bar))
        << bar.x() << "," << bar.y() << " " << bar.width() << "x" << bar.height();
    EXPECT_GE(bar.right(), 3839 - 2) << "docked at the right edge";

    // The freehand pen, chosen at the switch-on.
    Drag(QPoint(1000, 600), QPoint(1600, 600));
    ASSERT_TRUE(WaitFor([&] { return RedInColumn(1300, 560, 640) > 0; })) << "nothing drawn";
    EXPECT_EQ(RedInColumn(1300, 560, 640), 8);
    // The line tool, clicked at its place at 200 %.
    ClickAt(bar.topLeft() + kLineTool * 2);
    Pump(300);
    Drag(QPoint(1000, 900), QPoint(1600, 900));
    ASSERT_TRUE(WaitFor([&] { return RedInColumn(1300, 860, 940) > 0; })) << "no line";
    EXPECT_EQ(RedInColumn(1300, 860, 940), 8);
    if (qEnvironmentVariableIsSet("PEMBLO_E2E_DUMP")) Grab().save(QStringLiteral("/tmp/e2e_scale200_4k.png"));
}

// Every pop-out opens at its scaled place and size: at 200 % and 300 % each lies where
// it lies at 100 %, measured from the toolbar, times the scale.
TEST_F(ScaledPanel, EveryPopOutOpensAtItsScaledPlaceOnA4kPanel) {
    StartServer(QSize(3840, 2160));
    StartProgram(Ini(100));
    const std::vector<QRect> plain = PopOuts(1);
    for (const int k : {2, 3}) {
        SCOPED_TRACE(k);
        StopProgram();
        StartProgram(Ini(100 * k));
        const std::vector<QRect> scaled = PopOuts(k);
        ASSERT_EQ(scaled.size(), plain.size());
        for (size_t i = 0; i < plain.size(); ++i) {
            SCOPED_TRACE(i);
            // Within a few pixels a unit: fonts and frames round differently.
            const int slack = 12 * k;
            EXPECT_NEAR(scaled[i].x(), plain[i].x() * k, slack);
            // The submenu opens beside its item unless it would pass the screen's foot;
            // then Qt lifts it (PopOuts checks it stays on the screen).
            if (i + 1 == plain.size()) {
                EXPECT_LE(scaled[i].y(), plain[i].y() * k + slack);
            } else {
                EXPECT_NEAR(scaled[i].y(), plain[i].y() * k, slack);
            }
            EXPECT_NEAR(scaled[i].width(), plain[i].width() * k, slack + plain[i].width() * k / 10);
            EXPECT_NEAR(scaled[i].height(), plain[i].height() * k, slack + plain[i].height() * k / 10);
        }
    }
}

// A 1080p screen at 200 % and 300 %: every control still on the screen.
TEST_F(ScaledPanel, OnA1080pScreenEveryPopOutStaysOnTheScreenAt200And300) {
    StartServer(QSize(1920, 1080));
    for (const int k : {2, 3}) {
        SCOPED_TRACE(k);
        StartProgram(Ini(100 * k));
        EXPECT_EQ(PopOuts(k).size(), std::size(kOpeners) + 1);
        // A selection at the bottom left: its panel (249 × 67) is placed above it, held
        // at the screen's left edge at 300 %, and shows whole.
        ClickAt(Toolbar().topLeft() + kSelectionTool * k);
        Pump(300);
        MoveTo(QPoint(900, 100));
        Pump(300);
        const QImage before = Grab();
        Drag(QPoint(40, 700), QPoint(500, 1040));
        QRect changed;
        EXPECT_TRUE(WaitFor([&] {
            changed = ChangedArea(before, Grab());
            return changed.width() >= kSelectionPanel.width() * k - 4 * k;
        })) << "no selection panel: "
            << changed.width();
        // Centred under the selection where that leaves it on the screen (at 200 %).
        EXPECT_NEAR(changed.left(), k * std::max(0, (40 / k + 500 / k) / 2 - kSelectionPanel.width() / 2),
                    2 * k);
        EXPECT_LE(changed.top(), 700 - kSelectionPanel.height() * k)
            << "the panel is not above the selection";
        EXPECT_TRUE(Screen().contains(Toolbar()));
        StopProgram();
    }
}

// 界面大小 by real clicks while drawing: the program says the change comes at the
// switch-off, and then starts again at the new size, in the same process, at the same
// height on the screen, with the single-instance lock and the autosave folder its own.
TEST_F(ScaledPanel, TheSizeMenuStartsTheProgramAgainAtTheNewSize) {
    StartServer(QSize(3840, 2160));
    StartProgram(Ini(200));
    const qint64 pid = program_.processId();
    const QRect bar = SwitchOn(2);
    ClickAt(bar.topLeft() + kOpeners[4].at * 2);  // the settings menu
    Pump(500);
    const QRect item = LitByDowns(kSizeItemDowns);
    ASSERT_TRUE(item.isValid()) << "no lit item";
    const QRect submenu = Opened(item.center(), false);
    ASSERT_GT(submenu.height(), kSizeItems * 30);
    // 300 %, the last of the five rows.
    ClickAt(QPoint(submenu.center().x(), submenu.top() + submenu.height() * 9 / 10));
    // The note that it comes at the switch-off, answered with Return.
    ASSERT_TRUE(WaitFor([&] {
        QFile ini(dir_.filePath(QStringLiteral("option.ini")));
        return ini.open(QIODevice::ReadOnly) && ini.readAll().contains("scale=300");
    })) << "the choice was not stored";
    Pump(800);
    EXPECT_TRUE(Screen().contains(Toolbar()));
    EXPECT_GE(Toolbar().width(), 500) << "the size changed under the drawing";
    Xdo({"key", "Return"});
    Pump(500);

    ClickAt(Toolbar().topLeft() + kStart * 2);  // 关闭
    ASSERT_TRUE(WaitFor(
        [&] {
            const QRect now = Toolbar();
            return std::abs(now.width() - 3 * 37) <= 3;
        },
        15000))
        << "not started again at 300 %: " << Toolbar().width();
    WaitForToolbar();
    EXPECT_EQ(program_.state(), QProcess::Running);
    EXPECT_EQ(program_.processId(), pid) << "started again in the same process";
    const QRect again = Settled();
    EXPECT_NEAR(again.y(), bar.y(), 3) << "not at the same height";
    EXPECT_TRUE(Screen().adjusted(0, 0, 3, 0).contains(again)) << again.x() << " " << again.width();
    EXPECT_FALSE(Messages().contains(QStringLiteral("in use by another Pemblo"))) << Messages().toStdString();
    EXPECT_FALSE(Messages().contains(QStringLiteral("cannot start again"))) << Messages().toStdString();

    // It works at 300 %: switched on, three times the plain width, and a width-4 stroke
    // is 12 pixels thick.
    const QRect big = SwitchOn(3);
    EXPECT_GE(big.width(), 750);
    EXPECT_TRUE(Screen().contains(big));
    Drag(QPoint(1000, 600), QPoint(1600, 600));
    ASSERT_TRUE(WaitFor([&] { return RedInColumn(1300, 540, 660) > 0; })) << "nothing drawn";
    EXPECT_EQ(RedInColumn(1300, 540, 660), 12);
}

}  // namespace

// An unusable scale= is said once at start and the desktop's size is kept.
class BadScaleValue : public Pemblo {
protected:
    void BeforeStart() override { WriteProgramFile(QStringLiteral("option.ini"), "[option]\nscale=huge\n"); }
};

TEST_F(BadScaleValue, IsSaidAndTheDesktopSizeIsKept) {
    const QRect docked = ToolbarRect();
    EXPECT_NEAR(docked.width(), 37, 2) << "not the desktop's size";
    // The message box, on top; answered with Return.
    QString id;
    ASSERT_TRUE(WaitFor([&] {
        id = e2e::Run(QStringLiteral("xdotool"), {"getwindowfocus"}).trimmed();
        const QRect focused =
            GeometryFromShell(e2e::Run(QStringLiteral("xdotool"), {"getwindowgeometry", "--shell", id}));
        return focused.width() > 200 && focused != ToolbarRect();
    })) << "no message";
    const QString name = e2e::Run(QStringLiteral("xdotool"), {"getwindowname", id});
    Xdo({"key", "Return"});
    EXPECT_TRUE(WaitFor([&] { return WindowGone(id); }, 5000)) << name.toStdString();
    const QRect bar = SwitchOn();
    EXPECT_TRUE(QRect(0, 0, kW, kH).contains(bar));
    EXPECT_LT(bar.width(), 400);
    EXPECT_EQ(program_.state(), QProcess::Running);
}
