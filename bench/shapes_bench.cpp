// One move step of a rubber-band drag whose figure spans most of the screen (the
// worst case: the old figure erased and the new one drawn), for the line, the
// rectangle and the ellipse, against one plain copy of a screen-sized bitmap.

#include "BenchProgram.h"
#include "BenchSupport.h"

namespace {


void MoveStep(benchmark::State& state, int code) {
    const int w = state.range(0), h = state.range(1);
    bench::BenchProgram program(w, h);
    MainToolbar->CurrentTool = code;
    CurrentSurface->Image1MouseDown(Qt::LeftButton, Qt::NoModifier, 10, 10);
    bool far = false;
    for (auto _ : state) {
        far = !far;
        CurrentSurface->Image1MouseMove(Qt::NoModifier, far ? w - 20 : w - 30, far ? h - 20 : h - 25);
        benchmark::ClobberMemory();
    }
    CurrentSurface->Image1MouseUp(Qt::LeftButton, Qt::NoModifier, w - 20, h - 20);
}


}  // namespace

BENCHMARK(bench::Copy)->Apply(bench::ScreenSizes)->Name("Copy");
BENCHMARK_CAPTURE(MoveStep, line, 2)->Apply(bench::ScreenSizes)->Name("LineMove");
BENCHMARK_CAPTURE(MoveStep, rectangle, 3)->Apply(bench::ScreenSizes)->Name("RectangleMove");
BENCHMARK_CAPTURE(MoveStep, ellipse, 4)->Apply(bench::ScreenSizes)->Name("EllipseMove");

int main(int argc, char** argv) { return bench::RunAll(argc, argv, "Copy"); }
