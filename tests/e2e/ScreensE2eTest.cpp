// Screens other than the one 1024 × 768 desktop at scale 1: a panel scaled to 200 %,
// and a projector beside the teacher's screen. Each test has an X server of its own,
// shaped for it; the desktop there is the root window's background, set to the pattern,
// and the test reads that server's screen through a connection of its own.

#include <unistd.h>
#include <xcb/xcb.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "Harness.h"
#include "OwnServer.h"

using namespace e2e;

namespace {

class OwnScreen : public OwnServer {
protected:
    void TearDown() override {
        StopProgram();
        OwnServer::TearDown();
    }


    // The desktop: the pattern, moved right by shift, as the root window's background.
    void ShowPattern(int shift = 0) {
        QImage desktop(size_, QImage::Format_RGB32);
        for (int y = 0; y < size_.height(); ++y)
            for (int x = 0; x < size_.width(); ++x) desktop.setPixel(x, y, Pattern(x - shift, y));
        const xcb_pixmap_t pixmap = xcb_generate_id(x_);
        xcb_create_pixmap(x_, root_->root_depth, pixmap, root_->root, uint16_t(size_.width()),
                          uint16_t(size_.height()));
        const xcb_gcontext_t gc = xcb_generate_id(x_);
        xcb_create_gc(x_, gc, pixmap, 0, nullptr);
        constexpr int kBand = 64;
        for (int top = 0; top < size_.height(); top += kBand) {
            const int rows = std::min(kBand, size_.height() - top);
            xcb_put_image(x_, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, uint16_t(size_.width()), uint16_t(rows),
                          0, int16_t(top), 0, root_->root_depth, uint32_t(size_.width() * rows * 4),
                          desktop.constScanLine(top));
        }
        xcb_change_window_attributes(x_, root_->root, XCB_CW_BACK_PIXMAP, &pixmap);
        xcb_clear_area(x_, 0, root_->root, 0, 0, 0, 0);
        xcb_free_gc(x_, gc);
        xcb_free_pixmap(x_, pixmap);
        free(xcb_get_input_focus_reply(x_, xcb_get_input_focus(x_), nullptr));  // all of it done
    }

    // Pixels (every one) in region that differ from the pattern moved right by shift,
    // outside excluded.
    static int Wrong(const QImage& screen, const QRect& region, const QRect& excluded = {}, int shift = 0) {
        int bad = 0;
        for (int y = region.top(); y <= region.bottom(); ++y)
            for (int x = region.left(); x <= region.right(); ++x)
                if (!excluded.contains(x, y) && screen.pixel(x, y) != Pattern(x - shift, y)) ++bad;
        return bad;
    }

    void StartProgram(const QMap<QString, QString>& extraEnv, const QByteArray& ini = {}) {
        ASSERT_TRUE(dir_.isValid());
        const QString copy = dir_.filePath(QStringLiteral("pemblo"));
        if (!QFile::exists(copy)) {
            ASSERT_TRUE(QFile::copy(pembloBinary, copy));
        }
        if (!ini.isEmpty()) {
            QFile file(dir_.filePath(QStringLiteral("option.ini")));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(ini);
        }
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display_);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("PEMBLO_CHECK_HISTORY"), QStringLiteral("1"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), dir_.filePath(QStringLiteral("data")));
        // Each run is its own instance, not a message to one still going.
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir_.path());
        for (auto it = extraEnv.begin(); it != extraEnv.end(); ++it) env.insert(it.key(), it.value());
        program_.setProcessEnvironment(env);
        program_.setProcessChannelMode(QProcess::ForwardedChannels);
        program_.start(copy, {});
        ASSERT_TRUE(program_.waitForStarted());
        ASSERT_TRUE(WaitFor([&] {
            return !On(QStringLiteral("xdotool"),
                       {"search", "--onlyvisible", "--name", QStringLiteral("电子教鞭")})
                        .trimmed()
                        .isEmpty();
        })) << "toolbar window never shown";
        ASSERT_TRUE(WaitFor([&] {
            const QRect bar = Toolbar() & QRect(QPoint(0, 0), size_);
            return !bar.isEmpty() && Wrong(Grab(), bar) > 0;
        })) << "toolbar window never painted";
        Pump(300);
    }

    void StopProgram() {
        if (program_.state() == QProcess::NotRunning) return;
        program_.terminate();
        if (!program_.waitForFinished(5000)) program_.kill();
    }

    // Clicks the start button (16, 0, 21 × 46 in the toolbar's own units) and waits until
    // the tool panel is out; the toolbar's place then.
    QRect SwitchOn(double scale) {
        const QRect docked = Toolbar();
        ClickAt(docked.topLeft() + QPoint(int((16 + 10) * scale), int(20 * scale)));
        EXPECT_TRUE(WaitFor([&] { return Toolbar().width() > 200 * scale; }))
            << "the pointer did not switch on";
        return Settled();
    }

    QProcess program_;
    QTemporaryDir dir_;
};

constexpr QRgb kRed = qRgb(255, 0, 0);

// The red pixels of the screen within region.
QSet<QPair<int, int>> RedIn(const QImage& screen, const QRect& region) {
    QSet<QPair<int, int>> red;
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x)
            if (screen.pixel(x, y) == kRed) red.insert({x, y});
    return red;
}

TEST_F(OwnScreen, AtScaleTwoTheFrozenScreenIsItsOwnPixelsAndALineLandsUnderThePointer) {
    StartServer(QSize(2048, 1536));
    ShowPattern();

    // The toolbar's size at scale 1, switched on, for comparison.
    StartProgram({});
    const QRect plain = SwitchOn(1.0);
    StopProgram();

    StartProgram({{QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2")}});
    const QImage before = Grab();
    ASSERT_EQ(before.size(), QSize(2048, 1536));
    const QRect docked = Toolbar();
    EXPECT_EQ(Wrong(before, QRect(0, 0, 2048, 1536), docked), 0) << "the desktop is the pattern";

    const QRect toolbar = SwitchOn(2.0);
    // The toolbar and its panel are drawn at the desktop's scale: twice their plain size.
    EXPECT_NEAR(toolbar.width(), 2 * plain.width(), 6) << plain.width();
    EXPECT_NEAR(toolbar.height(), 2 * plain.height(), 6) << plain.height();
    EXPECT_GE(toolbar.right(), 2047 - 2) << "docked at the right edge";

    // The surface shows the screen as it was, pixel for pixel: no scaling, no blur.
    QImage on;
    ASSERT_TRUE(WaitFor([&] {
        on = Grab();
        return Wrong(on, QRect(0, 0, 2048, 1536), toolbar) == 0;
    })) << Wrong(on, QRect(0, 0, 2048, 1536), toolbar)
        << " pixels differ from the screen before";
    if (qEnvironmentVariableIsSet("PEMBLO_E2E_DUMP")) on.save(QStringLiteral("/tmp/e2e_scale2_on.png"));
    const QRect surface = WindowRect(QStringLiteral("Pemblo教学画板"));
    EXPECT_EQ(surface, QRect(0, 0, 2048, 1536));

    // The line tool (SpeedButton9 at (28, 24) in the tool panel at (38, 0)).
    ClickAt(toolbar.topLeft() + QPoint((38 + 28 + 10) * 2, (24 + 10) * 2));
    Pump(300);
    // One line between even screen pixels (whole desktop units) and one between odd ones
    // (half units): both must land under the pointer, the same line one pixel apart.
    Drag(QPoint(300, 600), QPoint(900, 600));
    Drag(QPoint(301, 801), QPoint(901, 801));
    QImage drawn;
    ASSERT_TRUE(WaitFor([&] {
        drawn = Grab();
        return drawn.pixel(600, 600) == kRed && drawn.pixel(601, 801) == kRed;
    })) << "the lines did not appear";
    if (qEnvironmentVariableIsSet("PEMBLO_E2E_DUMP")) drawn.save(QStringLiteral("/tmp/e2e_scale2_lines.png"));
    for (int x = 300; x < 900; ++x) ASSERT_EQ(drawn.pixel(x, 600), kRed) << x;
    for (int x = 301; x < 901; ++x) ASSERT_EQ(drawn.pixel(x, 801), kRed) << x;
    const QSet<QPair<int, int>> even = RedIn(drawn, QRect(280, 580, 640, 40));
    QSet<QPair<int, int>> odd;
    for (const auto& p : RedIn(drawn, QRect(281, 781, 640, 40))) odd.insert({p.first - 1, p.second - 201});
    EXPECT_EQ(even, odd) << "the odd line is not the even one moved by one pixel";
    // A line of width 4 along y = 600: rows 598 to 601, nothing beyond.
    for (const auto& p : even) {
        EXPECT_GE(p.second, 598);
        EXPECT_LE(p.second, 602);
    }
    // Away from the lines, the picture is still the screen.
    EXPECT_EQ(Wrong(drawn, QRect(0, 900, 2048, 636), toolbar), 0);
}

TEST_F(OwnScreen, OnTheSecondMonitorTheSurfaceCoversThatMonitorOnly) {
    StartServer(QSize(2048, 768));
    On(QStringLiteral("xrandr"), {"--setmonitor", "LEFT", "1024/270x768/203+0+0", "screen"});
    On(QStringLiteral("xrandr"), {"--setmonitor", "RIGHT", "1024/270x768/203+1024+0", "none"});
    ASSERT_TRUE(On(QStringLiteral("xrandr"), {"--listmonitors"}).contains("RIGHT"));
    ShowPattern();
    const QRect left(0, 0, 1024, 768), right(1024, 0, 1024, 768);

    // Started without a remembered screen: docked on the first monitor's right edge.
    StartProgram({});
    QRect docked = Settled();
    EXPECT_LT(docked.left(), 1024 - 30) << docked.x() << "," << docked.y();
    EXPECT_GE(docked.right(), 1023 - 2);
    EXPECT_LE(docked.right(), 1024);

    // Dragged by its start button onto the second monitor, it docks at that one's edge.
    Drag(docked.topLeft() + QPoint(26, 20), QPoint(1500, 300), 12);
    docked = Settled();
    EXPECT_GT(docked.left(), 1024 + 900) << docked.x() << "," << docked.y();
    EXPECT_GE(docked.right(), 2047 - 2);

    const QRect toolbar = SwitchOn(1.0);
    EXPECT_TRUE(right.contains(toolbar));
    EXPECT_EQ(WindowRect(QStringLiteral("Pemblo教学画板")), right) << "the surface covers the second monitor";

    // The desktop changes under the first monitor: it shows live, the second stays frozen.
    ShowPattern(7);
    QImage shown;
    ASSERT_TRUE(WaitFor([&] {
        shown = Grab();
        return Wrong(shown, left, {}, 7) == 0;
    })) << "the first monitor does not show the live desktop";
    EXPECT_EQ(Wrong(shown, right, toolbar), 0) << "the second monitor does not show its own frozen pixels";

    // The pointer maps onto the second monitor: a line lands under it.
    ClickAt(toolbar.topLeft() + QPoint(38 + 28 + 10, 24 + 10));
    Pump(300);
    Drag(QPoint(1200, 500), QPoint(1600, 500));
    ASSERT_TRUE(WaitFor([&] { return Grab().pixel(1400, 500) == kRed; })) << "the line did not appear";
    shown = Grab();
    if (qEnvironmentVariableIsSet("PEMBLO_E2E_DUMP")) shown.save(QStringLiteral("/tmp/e2e_monitors.png"));
    for (int x = 1200; x < 1600; x += 5) EXPECT_EQ(shown.pixel(x, 500), kRed) << x;
    EXPECT_EQ(Wrong(shown, left, {}, 7), 0);
}

TEST_F(OwnScreen, DockedAtTheFirstMonitorsEdgeNothingOfTheToolbarShowsOnTheSecond) {
    StartServer(QSize(2048, 768));
    On(QStringLiteral("xrandr"), {"--setmonitor", "LEFT", "1024/270x768/203+0+0", "screen"});
    On(QStringLiteral("xrandr"), {"--setmonitor", "RIGHT", "1024/270x768/203+1024+0", "none"});
    ShowPattern();
    StartProgram({});
    SwitchOn(1.0);
    // Switched off by Esc, it slides to the edge until only its strip shows.
    Xdo({"mousemove", "500", "400"});
    Xdo({"key", "Escape"});
    QRect docked;
    ASSERT_TRUE(WaitFor([&] {
        docked = Toolbar();
        return docked.width() < 100 && docked.left() >= 1024 - 16;
    })) << docked.x();
    docked = Settled();
    EXPECT_LT(docked.left(), 1024);
    EXPECT_GT(docked.right(), 1024) << "the window reaches past the edge, as docked on one screen";
    const QImage shown = Grab();
    EXPECT_GT(Wrong(shown, QRect(docked.left(), docked.top(), 1024 - docked.left(), docked.height())), 0)
        << "the strip shows on the first monitor";
    EXPECT_EQ(Wrong(shown, QRect(1024, 0, 1024, 768)), 0)
        << "part of the toolbar shows on the second monitor";
}

TEST_F(OwnScreen, TheRememberedScreenIsWhereTheToolbarStarts) {
    StartServer(QSize(2048, 768));
    On(QStringLiteral("xrandr"), {"--setmonitor", "LEFT", "1024/270x768/203+0+0", "screen"});
    On(QStringLiteral("xrandr"), {"--setmonitor", "RIGHT", "1024/270x768/203+1024+0", "none"});
    ShowPattern();
    StartProgram({}, "[option]\nscreen=RIGHT\ntop=200\n");
    const QRect docked = Settled();
    // Docked at the second monitor's right edge (as on one screen, a pixel may reach past it).
    EXPECT_GT(docked.left(), 1024 + 900) << docked.x() << "," << docked.y();
    EXPECT_GE(docked.right(), 2047 - 2);
    EXPECT_EQ(docked.top(), 200);
    const QRect toolbar = SwitchOn(1.0);
    EXPECT_EQ(WindowRect(QStringLiteral("Pemblo教学画板")), QRect(1024, 0, 1024, 768));
    EXPECT_EQ(Wrong(Grab(), QRect(1024, 0, 1024, 768), toolbar), 0);

    // Switched off, and the second monitor goes away: the toolbar comes to the first
    // one's edge, where it can be reached.
    Xdo({"mousemove", "1500", "400"});
    Xdo({"key", "Escape"});
    // Its slide to the edge over first, so that nothing but the change of screens moves it.
    ASSERT_TRUE(WaitFor([&] {
        const QRect bar = Toolbar();
        return bar.width() < 100 && bar.left() >= 2048 - 16;
    }));
    Settled();
    On(QStringLiteral("xrandr"), {"--delmonitor", "RIGHT"});
    QRect moved;
    EXPECT_TRUE(WaitFor([&] {
        moved = Toolbar();
        return moved.left() < 1024 && moved.right() >= 1023 - 2 && moved.right() <= 1024;
    })) << moved.x() << "," << moved.y();
}

}  // namespace
