// Start-up, switching the pointer on and off, the start button and "option.ini".

#include <QDir>
#include <QFile>
#include <QKeyEvent>

#include "SurfaceFixture.h"

using StartupTest = SurfaceFixture;

TEST_F(StartupTest, SwitchOnShowsTheCaptureWithUndoDisabled) {
    SwitchOn();
    EXPECT_EQ(Picture(), DesktopPattern());
    EXPECT_EQ(Form11->Image2->Picture().Image(), DesktopPattern());
    EXPECT_TRUE(form9->PointerOn);
    EXPECT_EQ(form9->StartCaption(), QStringLiteral("关\n闭"));
    EXPECT_FALSE(form9->UndoEnabled());
    EXPECT_FALSE(form9->RedoEnabled());
    EXPECT_EQ(form9->HistoryCount, 1);
    EXPECT_EQ(form9->History[1].Image(), DesktopPattern());
    EXPECT_EQ(form9->AlphaBlendValue, 220);
    EXPECT_TRUE(form9->Panel6->isVisible());
    EXPECT_FALSE(form9->Timer3->isActive());
    EXPECT_EQ(Form11->Image1->geometry(), QRect(0, 0, 1024, 768));
    EXPECT_TRUE(dialogs.Messages().isEmpty());
}

TEST_F(StartupTest, SecondSwitchOnStartsAfreshFromANewCapture) {
    SwitchOn();
    form9->PenColor = clBlue;
    Stroke(1);
    form9->CurrentTool = 2;
    SwitchOff();
    EXPECT_EQ(Form11, nullptr);
    EXPECT_FALSE(form9->PointerOn);
    EXPECT_EQ(form9->StartCaption(), QStringLiteral("启\n动"));
    EXPECT_TRUE(form9->Timer1->isActive());
    EXPECT_GE(form9->Timer3->interval(), 90000);
    EXPECT_LT(form9->Timer3->interval(), 120000);

    const QImage newDesktop = DesktopPattern(1024, 768, 77);
    Screen::InjectSource(newDesktop);
    SwitchOn();
    EXPECT_EQ(Picture(), newDesktop);
    EXPECT_EQ(form9->CurrentTool, 1);
    EXPECT_EQ(form9->PenColor, clRed);
    EXPECT_FALSE(form9->UndoEnabled());
    EXPECT_EQ(form9->HistoryCount, 1);
}

TEST_F(StartupTest, StartButtonTellsAClickFromADrag) {
    struct Case {
        int dx, dy;
        bool toggles;
    };
    for (const Case c : {Case{9, 9, true}, Case{-9, 0, true}, Case{10, 0, false}, Case{0, 10, false},
                         Case{0, -12, false}}) {
        SCOPED_TRACE(testing::Message() << "moved " << c.dx << "," << c.dy);
        const bool wasOn = form9->PointerOn;
        const QPoint start(form9->Left() + 20, form9->Top() + 10);
        form9->BitBtn1MouseDown(Qt::LeftButton, start);
        form9->SpeedButton1MouseMove(start + QPoint(c.dx, c.dy));
        form9->SpeedButton1MouseUp(start + QPoint(c.dx, c.dy));
        FlushDeletes();
        EXPECT_EQ(form9->PointerOn, c.toggles ? !wasOn : wasOn);
        EXPECT_FALSE(form9->ToolbarDragging);
        EXPECT_EQ(form9->Left(), 1024 - form9->width());
    }
}

TEST_F(StartupTest, DraggingTheStartButtonMovesTheToolbarVertically) {
    const int top = form9->Top();
    const QPoint start(form9->Left() + 20, top + 10);
    form9->BitBtn1MouseDown(Qt::LeftButton, start);
    form9->SpeedButton1MouseMove(start + QPoint(-30, 50));
    form9->SpeedButton1MouseUp(start + QPoint(-30, 50));
    EXPECT_EQ(form9->Top(), top + 50);
    EXPECT_EQ(form9->Left(), 1024 - form9->width());
    EXPECT_FALSE(form9->PointerOn);
}

TEST_F(StartupTest, EscSwitchesThePointerOffOnlyWhileItIsOn) {
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(form9, &esc);
    EXPECT_FALSE(form9->PointerOn);

    SwitchOn();
    QCoreApplication::sendEvent(Form11, &esc);
    FlushDeletes();
    EXPECT_FALSE(form9->PointerOn);
    EXPECT_EQ(Form11, nullptr);
}

TEST_F(StartupTest, ExitWhileOnClosesTheSurfaceAndWritesTheToolbarTop) {
    SwitchOn();
    form9->SetTop(300);
    form9->N1Click();
    FlushDeletes();
    EXPECT_EQ(Form11, nullptr);
    EXPECT_FALSE(form9->PointerOn);
    EXPECT_EQ(TIniFile(QStringLiteral("option.ini")).ReadInteger(QStringLiteral("option"), QStringLiteral("top"), -1),
              300);

    StopProgram();
    StartProgram();
    EXPECT_EQ(form9->Top(), 300);
    EXPECT_EQ(form9->Left(), 1024 - 15 - 21);
}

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
        EXPECT_EQ(form9->Top(), 768 / 2) << content.toStdString();
    }
    EXPECT_TRUE(dialogs.Messages().isEmpty());
}

TEST_F(StartupTest, UnwritableOptionFileIsIgnoredSilently) {
    // A folder where the file should be cannot be written as a file.
    ASSERT_TRUE(QDir(iniDir_.path()).mkdir(QStringLiteral("option.ini")));
    form9->SetTop(123);
    form9->close();
    EXPECT_TRUE(dialogs.Messages().isEmpty());
    StopProgram();
    StartProgram();
    EXPECT_EQ(form9->Top(), 768 / 2);
}
