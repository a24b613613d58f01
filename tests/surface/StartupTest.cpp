// Start-up, switching the pointer on and off, the start button and "option.ini".

#include <QDir>
#include <QFile>
#include <QKeyEvent>

#include "SurfaceFixture.h"

using StartupTest = SurfaceFixture;

// The capture is both the picture on show and history state 1. With just that one state there is
// nothing earlier to go back to, which is why undo is off although HistoryCount is 1 and not 0.
TEST_F(StartupTest, SwitchOnShowsTheCaptureWithUndoDisabled) {
    SwitchOn();
    EXPECT_EQ(Picture(), DesktopPattern());
    EXPECT_EQ(CurrentSurface->Image2->Picture().Image(), DesktopPattern());
    EXPECT_TRUE(MainToolbar->PointerOn);
    EXPECT_EQ(MainToolbar->StartCaption(), QStringLiteral("关\n闭"));
    EXPECT_FALSE(MainToolbar->UndoEnabled());
    EXPECT_FALSE(MainToolbar->RedoEnabled());
    EXPECT_EQ(MainToolbar->HistoryCount, 1);
    EXPECT_EQ(MainToolbar->History.Picture(1), DesktopPattern());
    EXPECT_EQ(MainToolbar->AlphaBlendValue, 220);
    EXPECT_TRUE(MainToolbar->Panel6->isVisible());
    EXPECT_FALSE(MainToolbar->Timer3->isActive());
    EXPECT_EQ(CurrentSurface->Image1->geometry(), QRect(0, 0, 1024, 768));
    EXPECT_TRUE(dialogs.Messages().isEmpty());
}

// Blue, tool 2 and a recorded stroke are left behind on purpose before switching off. The second
// switch-on must put back red, tool 1 and a history of one state, so nothing of the first session
// shows through.
TEST_F(StartupTest, SecondSwitchOnStartsAfreshFromANewCapture) {
    SwitchOn();
    MainToolbar->PenColor = clBlue;
    Stroke(1);
    MainToolbar->CurrentTool = 2;
    SwitchOff();
    EXPECT_EQ(CurrentSurface, nullptr);
    EXPECT_FALSE(MainToolbar->PointerOn);
    EXPECT_EQ(MainToolbar->StartCaption(), QStringLiteral("启\n动"));
    EXPECT_TRUE(MainToolbar->Timer1->isActive());
    // The interval is checked as a range, at least 90000 ms and less than 120000 ms, so no single
    // value in it may be relied on.
    EXPECT_GE(MainToolbar->Timer3->interval(), 90000);
    EXPECT_LT(MainToolbar->Timer3->interval(), 120000);

    // The seed 77 changes the red and green of the pattern: pixel (0,0) becomes (77,77,0) instead
    // of (0,0,0). A surface that still used the first capture would fail the comparison.
    const QImage newDesktop = DesktopPattern(1024, 768, 77);
    Screen::InjectSource(newDesktop);
    SwitchOn();
    EXPECT_EQ(Picture(), newDesktop);
    EXPECT_EQ(MainToolbar->CurrentTool, 1);
    EXPECT_EQ(MainToolbar->PenColor, clRed);
    EXPECT_FALSE(MainToolbar->UndoEnabled());
    EXPECT_EQ(MainToolbar->HistoryCount, 1);
}

// Up to 9 px on both axes is still a click, while 10 px on either axis is a drag. The rows share
// one toolbar, so the state carries over: the first switches on, the second off, and the three
// drags leave it off.
TEST_F(StartupTest, StartButtonTellsAClickFromADrag) {
    struct Case {
        int dx, dy;
        bool toggles;
    };
    for (const Case c : {Case{9, 9, true}, Case{-9, 0, true}, Case{10, 0, false}, Case{0, 10, false},
                         Case{0, -12, false}}) {
        SCOPED_TRACE(testing::Message() << "moved " << c.dx << "," << c.dy);
        const bool wasOn = MainToolbar->PointerOn;
        // The start point is worked out again in each round, because switching on or off changes
        // the width of the toolbar and with it the left side.
        const QPoint start(MainToolbar->Left() + 20, MainToolbar->Top() + 10);
        MainToolbar->BitBtn1MouseDown(Qt::LeftButton, start);
        MainToolbar->SpeedButton1MouseMove(start + QPoint(c.dx, c.dy));
        MainToolbar->SpeedButton1MouseUp(start + QPoint(c.dx, c.dy));
        // Switching off leaves the surface to a deferred delete, and no event loop runs here, so
        // the delete is carried out by hand before the next round.
        FlushDeletes();
        EXPECT_EQ(MainToolbar->PointerOn, c.toggles ? !wasOn : wasOn);
        EXPECT_FALSE(MainToolbar->ToolbarDragging);
        EXPECT_EQ(MainToolbar->Left(), 1024 - MainToolbar->width());
    }
}

// Only the vertical part of the drag counts: of (-30, 50) the toolbar takes the 50 and stays at
// the right edge. The movement is past the click limit, so the release must not switch the pointer
// on.
TEST_F(StartupTest, DraggingTheStartButtonMovesTheToolbarVertically) {
    const int top = MainToolbar->Top();
    const QPoint start(MainToolbar->Left() + 20, top + 10);
    MainToolbar->BitBtn1MouseDown(Qt::LeftButton, start);
    MainToolbar->SpeedButton1MouseMove(start + QPoint(-30, 50));
    MainToolbar->SpeedButton1MouseUp(start + QPoint(-30, 50));
    EXPECT_EQ(MainToolbar->Top(), top + 50);
    EXPECT_EQ(MainToolbar->Left(), 1024 - MainToolbar->width());
    EXPECT_FALSE(MainToolbar->PointerOn);
}

// The first Esc goes to the toolbar while no surface exists and must change nothing. The second
// goes to the surface itself, which has to switch off the pointer that owns it.
TEST_F(StartupTest, EscSwitchesThePointerOffOnlyWhileItIsOn) {
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(MainToolbar, &esc);
    EXPECT_FALSE(MainToolbar->PointerOn);

    SwitchOn();
    QCoreApplication::sendEvent(CurrentSurface, &esc);
    FlushDeletes();
    EXPECT_FALSE(MainToolbar->PointerOn);
    EXPECT_EQ(CurrentSurface, nullptr);
}

TEST_F(StartupTest, ExitWhileOnClosesTheSurfaceAndWritesTheToolbarTop) {
    SwitchOn();
    MainToolbar->SetTop(300);
    MainToolbar->N1Click();
    FlushDeletes();
    EXPECT_EQ(CurrentSurface, nullptr);
    EXPECT_FALSE(MainToolbar->PointerOn);
    // The default of -1 makes a missing file or key show up as a failure instead of passing for a
    // saved place.
    EXPECT_EQ(TIniFile(QStringLiteral("option.ini")).ReadInteger(QStringLiteral("option"), QStringLiteral("top"), -1),
              300);

    StopProgram();
    StartProgram();
    EXPECT_EQ(MainToolbar->Top(), 300);
    EXPECT_EQ(MainToolbar->Left(), 1024 - 15 - 21);
}

// Each content must lead to half the screen height, 384, without a message. The empty array stands
// for no file at all, since nothing is written for it. The third array is given its length because
// it begins with a zero byte, at which a plain C string would end.
TEST_F(StartupTest, MissingOrGarbledOptionFileGivesTheDefaultTop) {
    const QString path = iniDir_.filePath(QStringLiteral("option.ini"));
    for (const QByteArray& content :
         {QByteArray(), QByteArray("[option]\ntop=abc\n"), QByteArray("\x00\xff\xfe garbage [[[ ===\n\x01", 20),
          QByteArray("[other]\ntop=5\n")}) {
        StopProgram();
        QFile::remove(path);
        if (!content.isEmpty()) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        StartProgram();
        EXPECT_EQ(MainToolbar->Top(), 768 / 2) << content.toStdString();
    }
    EXPECT_TRUE(dialogs.Messages().isEmpty());
}

TEST_F(StartupTest, UnwritableOptionFileIsIgnoredSilently) {
    // A folder where the file should be cannot be written as a file.
    ASSERT_TRUE(QDir(iniDir_.path()).mkdir(QStringLiteral("option.ini")));
    // The failed save at closing must stay silent, and the next start finds nothing to read, so it
    // gives 384 and not the 123 set here.
    MainToolbar->SetTop(123);
    MainToolbar->close();
    EXPECT_TRUE(dialogs.Messages().isEmpty());
    StopProgram();
    StartProgram();
    EXPECT_EQ(MainToolbar->Top(), 768 / 2);
}

// At 4K each paint of the frozen screen costs a screen-sized copy: the surface becoming
// active or inactive (a click on the toolbar) must not repaint it.
TEST_F(StartupTest, ActivationChangesDoNotRepaintTheFrozenScreen) {
    SwitchOn();
    // Qt repaints a widget at an activation change when these differ.
    for (QWidget* w : {static_cast<QWidget*>(CurrentSurface), static_cast<QWidget*>(CurrentSurface->Image1)})
        EXPECT_TRUE(w->palette().isEqual(QPalette::Active, QPalette::Inactive))
            << w->metaObject()->className();
}
