// The toolbar among several screens, on the offscreen platform given three: LAPTOP
// (1024 × 768, the primary one), PROJECTOR (1280 × 720 to its right) and PANEL (at
// scale 2, 1920 × 1080 units beyond that).

#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>

#include "platform/IniFile.h"
#include "platform/NativePointer.h"
#include "platform/Screen.h"
#include "toolbar/ToolbarWindow.h"

namespace {

class ScreensTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(QGuiApplication::screens().size(), 3) << "the offscreen platform was not given its screens";
        ASSERT_TRUE(dir_.isValid());
        SetIniFolder(dir_.path());
    }
    void TearDown() override {
        Stop();
        Screen::Choose(QString());
        SetIniFolder(QString());
    }

    void WriteIni(const QByteArray& text) {
        QFile ini(dir_.filePath(QStringLiteral("option.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(text);
    }
    QString ReadIni() {
        QFile ini(dir_.filePath(QStringLiteral("option.ini")));
        return ini.open(QIODevice::ReadOnly) ? QString::fromUtf8(ini.readAll()) : QString();
    }
    void Start() {
        MainToolbar = new ToolbarWindow();
        MainToolbar->show();
    }
    // As the teacher closes it: what it remembers is written.
    void Close() {
        MainToolbar->close();
        Stop();
    }
    void Stop() {
        delete MainToolbar;
        MainToolbar = nullptr;
    }
    static QRect Placed() {
        return QRect(MainToolbar->Left(), MainToolbar->Top(), MainToolbar->width(), MainToolbar->height());
    }

    QTemporaryDir dir_;
};

TEST_F(ScreensTest, TheRememberedScreenAndHeightPlaceTheToolbarAndAnythingElseFallsBackToThePrimary) {
    struct Case {
        const char* ini;
        const char* screen;  // where it must stand
        int right;           // that screen's right edge
        int top;             // -1: the lowest place on that screen
    };
    for (const Case c : {Case{"[option]\nscreen=PROJECTOR\ntop=200\n", "PROJECTOR", 2304, 200},
                         Case{"[option]\ntop=200\n", "LAPTOP", 1024, 200},
                         Case{"[option]\nscreen=GONE\ntop=300\n", "LAPTOP", 1024, 300},
                         Case{"[option]\nscreen=\x01\xfe\xff,;=\ntop=300\n", "LAPTOP", 1024, 300},
                         Case{"[option]\nscreen=\ntop=300\n", "LAPTOP", 1024, 300},
                         Case{"[option]\nscreen=PROJECTOR\ntop=5000\n", "PROJECTOR", 2304, -1},
                         Case{"[option]\nscreen=projector\ntop=100\n", "LAPTOP", 1024, 100},
                         Case{"\x89PNG\r\n\x1a\n\xff\xfe", "LAPTOP", 1024, 384}}) {
        SCOPED_TRACE(c.ini);
        WriteIni(c.ini);
        Start();
        EXPECT_EQ(Screen::Name(), QString::fromLatin1(c.screen));
        const QRect placed = Placed();
        // Docked at the right edge of its screen, inside it.
        EXPECT_LE(placed.right(), c.right);
        EXPECT_GE(placed.right(), c.right - 60);
        const QRect area = Screen::Area();
        EXPECT_TRUE(area.contains(placed.topLeft()));
        EXPECT_EQ(placed.top(), c.top < 0 ? area.bottom() + 1 - placed.height() : c.top);
        Stop();
    }
}

TEST_F(ScreensTest, ClosedOnTheProjectorItStartsThereAgain) {
    WriteIni("[option]\nscreen=PROJECTOR\ntop=150\n");
    Start();
    const QRect first = Placed();
    Close();
    const QString ini = ReadIni();
    EXPECT_TRUE(ini.contains(QStringLiteral("screen=PROJECTOR"))) << ini.toStdString();
    EXPECT_TRUE(ini.contains(QStringLiteral("top=150"))) << ini.toStdString();
    Screen::Choose(QString());
    Start();
    EXPECT_EQ(Screen::Name(), QStringLiteral("PROJECTOR"));
    EXPECT_EQ(Placed(), first);
}

TEST_F(ScreensTest, DraggedOntoAnotherScreenItDocksThereAndIsRememberedThere) {
    WriteIni("[option]\ntop=300\n");
    Start();
    ASSERT_EQ(Screen::Name(), QStringLiteral("LAPTOP"));
    // Through the start button's handle: press on it, move onto the projector, let go.
    const QPoint press(MainToolbar->Left() + 20, MainToolbar->Top() + 20);
    MainToolbar->BitBtn1MouseDown(Qt::LeftButton, press);
    for (int i = 1; i <= 5; ++i)
        MainToolbar->SpeedButton1MouseMove(press + (QPoint(1700, 250) - press) * i / 5);
    MainToolbar->SpeedButton1MouseUp(QPoint(1700, 250));
    EXPECT_EQ(Screen::Name(), QStringLiteral("PROJECTOR"));
    EXPECT_EQ(MainToolbar->Left() + MainToolbar->width(), 2304) << "docked at the projector's right edge";
    EXPECT_EQ(MainToolbar->Top(), 250 - 20);
    Close();
    const QString ini = ReadIni();
    EXPECT_TRUE(ini.contains(QStringLiteral("screen=PROJECTOR"))) << ini.toStdString();
    EXPECT_TRUE(ini.contains(QStringLiteral("top=230"))) << ini.toStdString();

    // A drag that stays on the screen keeps it.
    Screen::Choose(QString());
    Start();
    const QPoint again(MainToolbar->Left() + 20, MainToolbar->Top() + 20);
    MainToolbar->BitBtn1MouseDown(Qt::LeftButton, again);
    MainToolbar->SpeedButton1MouseMove(again + QPoint(-400, 100));
    MainToolbar->SpeedButton1MouseUp(again + QPoint(-400, 100));
    EXPECT_EQ(Screen::Name(), QStringLiteral("PROJECTOR"));
    EXPECT_EQ(MainToolbar->Left() + MainToolbar->width(), 2304);
}

TEST_F(ScreensTest, AScaledScreenCountsItsPictureInItsOwnPixels) {
    ASSERT_TRUE(Screen::Choose(QStringLiteral("PANEL")));
    EXPECT_EQ(Screen::PixelRatio(), 2.0);
    // The offscreen platform counts a screen's size in desktop units already.
    EXPECT_EQ(Screen::Area().size(), QSize(1920, 1080));
    EXPECT_EQ(Screen::Width(), 1920);
    EXPECT_EQ(Screen::Size(), QSize(3840, 2160));

    ASSERT_TRUE(Screen::Choose(QStringLiteral("PROJECTOR")));
    EXPECT_EQ(Screen::PixelRatio(), 1.0);
    EXPECT_EQ(Screen::Area(), QRect(1024, 0, 1280, 720));
    EXPECT_EQ(Screen::Size(), QSize(1280, 720));
    EXPECT_FALSE(Screen::Choose(QStringLiteral("GONE")));
    EXPECT_EQ(Screen::Name(), QStringLiteral("LAPTOP"));
}

TEST_F(ScreensTest, ThePointersPixelIsTheNewestNotedOneThatQtsRoundedPlaceAgreesWith) {
    ASSERT_TRUE(Screen::Choose(QStringLiteral("PANEL")));
    QScreen* panel = Screen::Current();
    const QPoint origin = panel->geometry().topLeft();
    // An odd pixel: Qt says unit 151 (150.5 rounded up), the pixel is 301.
    NativePointer::Note(origin + QPoint(301, 401));
    EXPECT_EQ(NativePointer::OnScreen(origin + QPoint(151, 201), panel), QPoint(301, 401));
    // A newer event elsewhere does not take its place; the newest agreeing one counts.
    NativePointer::Note(origin + QPoint(900, 900));
    EXPECT_EQ(NativePointer::OnScreen(origin + QPoint(151, 201), panel), QPoint(301, 401));
    NativePointer::Note(origin + QPoint(302, 401));
    EXPECT_EQ(NativePointer::OnScreen(origin + QPoint(151, 201), panel), QPoint(302, 401));
    // No noted event near Qt's place: none, and the caller falls back to Qt's.
    EXPECT_EQ(NativePointer::OnScreen(origin + QPoint(10, 10), panel), std::nullopt);
    // Far back events are forgotten.
    for (int i = 0; i < 40; ++i) NativePointer::Note(origin + QPoint(1000 + i, 1000));
    EXPECT_EQ(NativePointer::OnScreen(origin + QPoint(151, 201), panel), std::nullopt);
    EXPECT_EQ(NativePointer::OnScreen(origin + QPoint(151, 201), nullptr), std::nullopt);
}

}  // namespace
