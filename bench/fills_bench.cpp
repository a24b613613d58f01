// The same-colour fill at its 100000-visit limit and the full-page fill, against one
// plain copy of a screen-sized bitmap at the same size.

#include <QTemporaryDir>

#include "BenchProgram.h"
#include "BenchSupport.h"
#include "platform/Screen.h"
#include "surface/Unit11.h"
#include "toolbar/Unit9.h"
#include "tools/basic/ShapeTools.h"

namespace {

// The forms over a white screen of the given size, pointer on.
struct Program : bench::BenchProgram {
    Program(int w, int h) : BenchProgram(w, h, 0xffffff) {}
};


// A white page filled red from its centre: the fill stops after 100000 visits.
void FloodFill100000(benchmark::State& state) {
    Program program(state.range(0), state.range(1));
    TBitmap white;
    white.Assign(Form11->Picture());
    const int x = state.range(0) / 2, y = state.range(1) / 2;
    for (auto _ : state) {
        Form11->FillColour = clRed;
        Form11->TargetColour = clWhite;
        Form11->FillVisitCount = 0;
        FloodFillSameColour(*Form11, x, y);
        benchmark::ClobberMemory();
        state.PauseTiming();
        if (Form11->FillVisitCount <= 100000) state.SkipWithError("the fill did not reach its limit");
        Form11->Picture().Assign(white);
        state.ResumeTiming();
    }
}

// The toolbar's full-page fill, as a click: the page and its own undo step.
void FullPageFill(benchmark::State& state) {
    Program program(state.range(0), state.range(1));
    // A history in use: pushes reuse the ring's buffers instead of allocating.
    for (int i = 0; i < 25; ++i) form9->PushHistory();
    const TColor colours[2] = {clRed, clBlue};
    int i = 0;
    for (auto _ : state) {
        form9->PenColor = colours[i++ & 1];
        form9->SpeedButton76Click();
        benchmark::ClobberMemory();
    }
}


}  // namespace

BENCHMARK(bench::Copy)->Apply(bench::ScreenSizes)->Name("Copy");
BENCHMARK(FloodFill100000)->Apply(bench::ScreenSizes)->Name("FloodFill100000");
BENCHMARK(FullPageFill)->Apply(bench::ScreenSizes)->Name("FullPageFill");

int main(int argc, char** argv) { return bench::RunAll(argc, argv, "Copy"); }
