// One move step of the physics line tools over most of the screen (the old preview
// erased and the new one drawn): the arrow, the mirror, the wave, the perpendicular
// with its two long perpendiculars, the measuring line and the protractor's ray,
// against one plain copy of a screen-sized bitmap.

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

// The protractor's drag: vertex in the middle, first side to the right, the pointer
// sweeping round the screen.
void ProtractorMove(benchmark::State& state) {
    const int w = state.range(0), h = state.range(1);
    bench::BenchProgram program(w, h);
    MainToolbar->CurrentTool = 125;
    CurrentSurface->Image1MouseDown(Qt::LeftButton, Qt::NoModifier, w / 2, h / 2);
    CurrentSurface->Image1MouseUp(Qt::LeftButton, Qt::NoModifier, w / 2, h / 2);
    CurrentSurface->Image1MouseDown(Qt::LeftButton, Qt::NoModifier, w - 20, h / 2);
    bool far = false;
    for (auto _ : state) {
        far = !far;
        CurrentSurface->Image1MouseMove(Qt::NoModifier, far ? 20 : 30, far ? 20 : 25);
        benchmark::ClobberMemory();
    }
    CurrentSurface->Image1MouseUp(Qt::LeftButton, Qt::NoModifier, 20, 20);
}

}  // namespace

BENCHMARK(bench::Copy)->Apply(bench::ScreenSizes)->Name("Copy");
BENCHMARK_CAPTURE(MoveStep, arrow, 12)->Apply(bench::ScreenSizes)->Name("ArrowMove");
BENCHMARK_CAPTURE(MoveStep, mirror, 20)->Apply(bench::ScreenSizes)->Name("MirrorMove");
BENCHMARK_CAPTURE(MoveStep, wave, 21)->Apply(bench::ScreenSizes)->Name("WaveMove");
BENCHMARK_CAPTURE(MoveStep, perpendicular, 114)->Apply(bench::ScreenSizes)->Name("PerpendicularMove");
BENCHMARK_CAPTURE(MoveStep, measure, 115)->Apply(bench::ScreenSizes)->Name("MeasureMove");
BENCHMARK(ProtractorMove)->Apply(bench::ScreenSizes)->Name("ProtractorMove");

int main(int argc, char** argv) { return bench::RunAll(argc, argv, "Copy"); }
