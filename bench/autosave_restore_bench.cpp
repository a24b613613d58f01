// What the GUI thread pays for keeping a switch-off and for the settings menu's
// "恢复上次的板书", against one plain copy of a screen-sized bitmap. The PNG encode
// and decode run on the autosave worker; they are timed too (LastSetDecoded), to show
// what would otherwise hold up the GUI thread.

#include <QTemporaryDir>

#include "BenchProgram.h"
#include "BenchSupport.h"
#include "surface/Autosave.h"
#include "surface/DrawingSurface.h"
#include "toolbar/ToolbarWindow.h"

namespace {

// A busy desktop: compresses about as badly as a photo or a page of small text.
QImage BusyScreen(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    quint32 noise = 12345;
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            noise ^= noise << 13;
            noise ^= noise >> 17;
            noise ^= noise << 5;
            line[x] = qRgb((x / 3) & 0xFF, (y / 2) & 0xFF, ((x ^ y) & 0xF0) | (noise & 0x0F));
        }
    }
    return image;
}

// The program switched on over a busy screen, with a drawing, switched off (so a last
// set is kept) and switched on again.
struct Kept {
    bench::BenchProgram program;
    QTemporaryDir folder;
    Kept(int w, int h) : program(BusyScreen(w, h)) {
        Autosave::Enable(folder.path(), QStringLiteral(":bench"));
        MainToolbar->CurrentTool = 1;
        MainToolbar->PenWidth = 8;
        CurrentSurface->Image1MouseDown(Qt::LeftButton, Qt::NoModifier, 100, 100);
        CurrentSurface->Image1MouseMove(Qt::NoModifier, w - 300, h - 100);
        CurrentSurface->Image1MouseUp(Qt::LeftButton, Qt::NoModifier, w - 300, h - 100);
        MainToolbar->jiaobianend();
        Autosave::Flush();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        MainToolbar->jiaobianstart();
        QCoreApplication::processEvents();
    }
    ~Kept() { Autosave::Disable(); }
};

// The command's GUI-thread part: asking, and laying the decoded set on as a step.
void LastSetLaidOn(benchmark::State& state) {
    Kept kept(int(state.range(0)), int(state.range(1)));
    for (auto _ : state) {
        Autosave::RestoreLast();
        state.PauseTiming();
        Autosave::WaitForWorker();
        state.ResumeTiming();
        QCoreApplication::sendPostedEvents();
        state.PauseTiming();
        MainToolbar->SpeedButton23Click();
        state.ResumeTiming();
    }
}

// The worker's part of the command: reading and decoding the kept set.
void LastSetDecoded(benchmark::State& state) {
    Kept kept(int(state.range(0)), int(state.range(1)));
    for (auto _ : state) {
        Autosave::RestoreLast();
        Autosave::WaitForWorker();
        state.PauseTiming();
        QCoreApplication::sendPostedEvents();
        MainToolbar->SpeedButton23Click();
        state.ResumeTiming();
    }
}

// The switch-off's GUI-thread part of keeping the drawing; the worker's encode is
// waited for outside the timing.
void SwitchOffKept(benchmark::State& state) {
    Kept kept(int(state.range(0)), int(state.range(1)));
    for (auto _ : state) {
        Autosave::SwitchedOff(*CurrentSurface, *MainToolbar);
        state.PauseTiming();
        Autosave::WaitForWorker();
        state.ResumeTiming();
    }
}

void Sizes(benchmark::internal::Benchmark* b) {
    bench::ScreenSizes(b);
    b->Iterations(10);
}

BENCHMARK(bench::Copy)->Name("Copy")->Apply(bench::ScreenSizes);
BENCHMARK(LastSetLaidOn)->Apply(Sizes);
BENCHMARK(LastSetDecoded)->Apply(Sizes);
BENCHMARK(SwitchOffKept)->Apply(Sizes);

}  // namespace

int main(int argc, char** argv) { return bench::RunAll(argc, argv, "Copy"); }
