// The same-colour fill at its 100000-visit limit and the full-page fill, against one
// plain copy of a screen-sized bitmap at the same size.

#include <QTemporaryDir>

#include "BenchProgram.h"
#include "BenchSupport.h"
#include "platform/Screen.h"
#include "surface/DrawingSurface.h"
#include "toolbar/ToolbarWindow.h"
#include "tools/basic/ShapeTools.h"
#include "tools/basic/ErasersFills.h"

namespace {

// The forms over a white screen of the given size, pointer on.
struct Program : bench::BenchProgram {
    Program(int w, int h) : BenchProgram(w, h, 0xffffff) {}
};


// A white page filled red from its centre: the fill stops after 100000 visits.
void FloodFill100000(benchmark::State& state) {
    Program program(state.range(0), state.range(1));
    TBitmap white;
    white.Assign(CurrentSurface->Picture());
    const int x = state.range(0) / 2, y = state.range(1) / 2;
    for (auto _ : state) {
        FillState& fill = CurrentSurface->State<FillState>();
        fill.FillColour = clRed;
        fill.TargetColour = clWhite;
        fill.FillVisitCount = 0;
        FloodFillSameColour(*CurrentSurface, x, y);
        benchmark::ClobberMemory();
        state.PauseTiming();
        if (fill.FillVisitCount <= 100000) state.SkipWithError("the fill did not reach its limit");
        CurrentSurface->Picture().Assign(white);
        state.ResumeTiming();
    }
}

// The toolbar's full-page fill, as a click: the page and its own undo step.
void FullPageFill(benchmark::State& state) {
    Program program(state.range(0), state.range(1));
    // A history in use: pushes reuse the ring's buffers instead of allocating.
    for (int i = 0; i < 25; ++i) MainToolbar->PushHistory();
    const TColor colours[2] = {clRed, clBlue};
    int i = 0;
    for (auto _ : state) {
        MainToolbar->PenColor = colours[i++ & 1];
        MainToolbar->SpeedButton76Click();
        benchmark::ClobberMemory();
    }
}


}  // namespace

BENCHMARK(bench::Copy)->Apply(bench::ScreenSizes)->Name("Copy");
BENCHMARK(FloodFill100000)->Apply(bench::ScreenSizes)->Name("FloodFill100000");
BENCHMARK(FullPageFill)->Apply(bench::ScreenSizes)->Name("FullPageFill");

int main(int argc, char** argv) { return bench::RunAll(argc, argv, "Copy"); }
