#pragma once
// Builds the program's forms headless over an injected 1024 × 768 capture, with
// scripted dialogs, a fast tick source and INI files in a temporary folder.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include "about/AboutBox.h"
#include "boards/BoardForms.h"
#include "platform/IniFile.h"
#include "platform/Screen.h"
#include "platform/ScriptedDialogs.h"
#include "platform/Ticks.h"
#include "surface/DrawingSurface.h"
#include "toolbar/ToolbarWindow.h"
#include "tools/Tool.h"

// A desktop that differs at every pixel a test is likely to look at.
inline QImage DesktopPattern(int w = 1024, int h = 768, int seed = 0) {
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) line[x] = qRgb((x + seed) & 0xFF, (y * 3 + seed) & 0xFF, (x ^ y) & 0xFF);
    }
    return image;
}

// Stands in for a drawing tool: draws what the pointer passes over, like a pen.
class FixturePen : public Tool {
public:
    void Move(DrawingSurface& s) const override {
        TCanvas& c = s.Canvas();
        c.Pen.Mode = pmCopy;
        c.MoveTo(s.PrevPoint.X, s.PrevPoint.Y);
        c.LineTo(s.CurPoint.X, s.CurPoint.Y);
        s.PrevPoint = s.CurPoint;
    }
};

class SurfaceFixture : public ::testing::Test {
protected:
    static constexpr int kPenCode = 9001;

    void SetUp() override {
        ASSERT_TRUE(iniDir_.isValid());
        SetIniFolder(iniDir_.path());
        Screen::InjectSource(DesktopPattern());
        SetTickSource([this] { return tick_ += 60; });
        Dialogs::Install(&dialogs);
        RegisterTool(kPenCode, &pen_);
        StartProgram();
    }

    void TearDown() override {
        StopProgram();
        UnregisterTool(kPenCode);
        Dialogs::Install(nullptr);
        SetTickSource(nullptr);
        Screen::ClearInjectedSource();
        SetIniFolder(QString());
    }

    void StartProgram() {
        MainToolbar = new ToolbarWindow();
        whiteboardForm = new WhiteboardForm();
        blackboardForm = new BlackboardForm();
        aboutBox = new AboutBox();
        MainToolbar->show();
    }

    void StopProgram() {
        delete MainToolbar;
        delete aboutBox;
        delete blackboardForm;
        delete whiteboardForm;
        MainToolbar = nullptr;
        aboutBox = nullptr;
        blackboardForm = nullptr;
        whiteboardForm = nullptr;
        FlushDeletes();
    }

    static void FlushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    void SwitchOn() {
        MainToolbar->jiaobianstart();
        ASSERT_NE(CurrentSurface, nullptr);
    }

    void SwitchOff() {
        MainToolbar->jiaobianend();
        FlushDeletes();
    }

    // A drag on Image1 in its own coordinates, through the pointer frame.
    void Drag(QPoint from, QPoint to, int steps = 4) {
        CurrentSurface->Image1MouseDown(Qt::LeftButton, Qt::NoModifier, from.x(), from.y());
        for (int i = 1; i <= steps; ++i) {
            const QPoint p = from + (to - from) * i / steps;
            CurrentSurface->Image1MouseMove(Qt::NoModifier, p.x(), p.y());
        }
        CurrentSurface->Image1MouseUp(Qt::LeftButton, Qt::NoModifier, to.x(), to.y());
    }

    // A short stroke unique to n, with the fixture pen.
    void Stroke(int n) {
        MainToolbar->CurrentTool = kPenCode;
        Drag(QPoint(20 + 7 * n, 40), QPoint(20 + 7 * n, 400 + n));
    }

    QImage Picture() const { return CurrentSurface->Picture().Image(); }

    ScriptedDialogs dialogs;
    QTemporaryDir iniDir_;

private:
    std::uint64_t tick_ = 0;
    FixturePen pen_;
};
