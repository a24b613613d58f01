// History push with a full history, and undo, against one plain copy of a
// screen-sized bitmap at the same size.

#include <QCoreApplication>

#include "BenchProgram.h"
#include "BenchSupport.h"
#include "platform/Screen.h"
#include "surface/DrawingSurface.h"
#include "toolbar/ToolbarWindow.h"

#include <QTemporaryDir>

namespace {

using Program = bench::BenchProgram;


// A stroke that changes a 200 × 200 square somewhere on the picture, unlike the last.
void SmallStroke(int n) {
    TCanvas& c = CurrentSurface->Canvas();
    const int w = CurrentSurface->Picture().Width() - 200, h = CurrentSurface->Picture().Height() - 200;
    const int x = (n * 397) % w, y = (n * 211) % h;
    c.Pen.Mode = pmCopy;
    c.Brush.Style = bsSolid;
    c.Brush.Color = RGB(n * 40 % 256, n * 90 % 256, 200);
    c.Pen.Color = c.Brush.Color;
    c.Rectangle(x, y, x + 200, y + 200);
}

// A push of a 200 × 200 stroke with a full history (twenty states).
void PushFull(benchmark::State& state) {
    Program program(state.range(0), state.range(1));
    int n = 0;
    for (; n < 25; ++n) {
        SmallStroke(n);
        MainToolbar->PushHistory();
    }
    for (auto _ : state) {
        state.PauseTiming();
        SmallStroke(n++);
        state.ResumeTiming();
        MainToolbar->PushHistory();
        benchmark::ClobberMemory();
    }
}

// An undo of a 200 × 200 stroke.
void Undo(benchmark::State& state) {
    Program program(state.range(0), state.range(1));
    for (int n = 0; n < 25; ++n) {
        SmallStroke(n);
        MainToolbar->PushHistory();
    }
    for (auto _ : state) {
        MainToolbar->Undo();
        state.PauseTiming();
        MainToolbar->Redo();
        state.ResumeTiming();
    }
}

// A step that changes the whole picture (a full-page fill) with a full history. With
// fillTimed, the fill (which hands the old pixels to the history as it goes) is timed
// with the push; else the push alone is. Between steps the event loop runs, as it does
// between a teacher's clicks.
void FullPage(benchmark::State& state, bool fillTimed) {
    Program program(state.range(0), state.range(1));
    int n = 0;
    for (; n < 25; ++n) {
        SmallStroke(n);
        MainToolbar->PushHistory();
    }
    TCanvas& c = CurrentSurface->Canvas();
    c.Brush.Style = bsSolid;
    const auto fill = [&] {
        c.Brush.Color = RGB(n * 40 % 256, n * 90 % 256, 100);
        c.FillRect(Rect(0, 0, CurrentSurface->Picture().Width(), CurrentSurface->Picture().Height()));
    };
    for (auto _ : state) {
        state.PauseTiming();
        ++n;
        QCoreApplication::processEvents();
        if (!fillTimed) fill();
        state.ResumeTiming();
        if (fillTimed) fill();
        MainToolbar->PushHistory();
        benchmark::ClobberMemory();
    }
}

void PushFullPage(benchmark::State& state) { FullPage(state, false); }
void FullPageStep(benchmark::State& state) { FullPage(state, true); }

// The same fill with no history following the picture, in place.
void FullPageFillAlone(benchmark::State& state) {
    Program program(state.range(0), state.range(1));
    MainToolbar->History.Reset();
    TCanvas& c = CurrentSurface->Canvas();
    c.Brush.Style = bsSolid;
    int n = 0;
    for (auto _ : state) {
        ++n;
        c.Brush.Color = RGB(n * 40 % 256, n * 90 % 256, 100);
        c.FillRect(Rect(0, 0, CurrentSurface->Picture().Width(), CurrentSurface->Picture().Height()));
        benchmark::ClobberMemory();
    }
}

// The history's bytes after 25 such strokes, in screen-sized pictures ("frames").
void HistoryBytes(benchmark::State& state) {
    Program program(state.range(0), state.range(1));
    for (int n = 0; n < 25; ++n) {
        SmallStroke(n);
        MainToolbar->PushHistory();
    }
    for (auto _ : state) benchmark::DoNotOptimize(MainToolbar->History.Bytes());
    const double frame = double(state.range(0)) * state.range(1) * 4;
    state.counters["frames"] = double(MainToolbar->History.Bytes()) / frame;
}

}  // namespace

BENCHMARK(bench::Copy)->Apply(bench::ScreenSizes)->Name("Copy");
BENCHMARK(PushFull)->Apply(bench::ScreenSizes)->Name("PushFull");
BENCHMARK(Undo)->Apply(bench::ScreenSizes)->Name("Undo");
// The untimed fill is far longer than the timed push: a fixed count keeps the run short.
BENCHMARK(PushFullPage)->Apply(bench::ScreenSizes)->Name("PushFullPage")->Iterations(200);
BENCHMARK(FullPageStep)->Apply(bench::ScreenSizes)->Name("FullPageStep");
BENCHMARK(FullPageFillAlone)->Apply(bench::ScreenSizes)->Name("FullPageFillAlone");
BENCHMARK(HistoryBytes)->Apply(bench::ScreenSizes)->Name("HistoryBytes")->Iterations(1);

int main(int argc, char** argv) { return bench::RunAll(argc, argv, "Copy"); }
