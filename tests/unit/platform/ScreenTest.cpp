/*
 * Checks the screen's size and capture, first with an injected picture and then with the
 * platform's own screen, and the remembered cursor position. The injected picture is static state
 * that would otherwise reach later tests, so TearDown clears it.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

#include "platform/Cursor.h"
#include "platform/Screen.h"

namespace {

class ScreenTest : public ::testing::Test {
protected:
    void TearDown() override { Screen::ClearInjectedSource(); }
};

TEST_F(ScreenTest, InjectedSourceStandsForTheScreen) {
    QImage source(1024, 768, QImage::Format_ARGB32);
    source.fill(qRgb(10, 20, 30));
    // Opposite corners get their own colours, so a shifted, cropped or mirrored capture would
    // fail.
    source.setPixel(0, 0, qRgb(255, 0, 0));
    source.setPixel(1023, 767, qRgb(0, 0, 255));
    Screen::InjectSource(source);

    EXPECT_TRUE(Screen::HasInjectedSource());
    EXPECT_EQ(Screen::Size(), QSize(1024, 768));
    EXPECT_EQ(Screen::Width(), 1024);
    EXPECT_EQ(Screen::Height(), 768);

    source.setPixel(5, 5, qRgb(1, 1, 1));  // later changes of the source do not count
    const QImage shot = Screen::Capture();
    ASSERT_EQ(shot.size(), QSize(1024, 768));
    EXPECT_EQ(shot.format(), QImage::Format_RGB32);
    EXPECT_EQ(shot.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(shot.pixel(1023, 767), qRgb(0, 0, 255));
    EXPECT_EQ(shot.pixel(5, 5), qRgb(10, 20, 30));
}

TEST_F(ScreenTest, WithoutInjectionThePrimaryScreenCounts) {
    // The 8 by 8 picture is set only to be cleared again: if anything of it were left, the size
    // check below would show it.
    Screen::InjectSource(QImage(8, 8, QImage::Format_RGB32));
    Screen::ClearInjectedSource();
    EXPECT_FALSE(Screen::HasInjectedSource());
    ASSERT_NE(QGuiApplication::primaryScreen(), nullptr);
    EXPECT_EQ(Screen::Size(), QGuiApplication::primaryScreen()->geometry().size());

    // A headless platform has no desktop to show; the caller says so instead of drawing black.
    ASSERT_EQ(QGuiApplication::platformName(), "offscreen");
    EXPECT_TRUE(Screen::Capture().isNull());
}

TEST(CursorTest, RemembersTheLastRequestedPosition) {
    SetCursorPos(17, 42);
    // A second, different point shows that the newer request replaces the older one.
    SetCursorPos(300, 200);
    EXPECT_EQ(LastSetCursorPos(), QPoint(300, 200));
}

}  // namespace
