// The widest pen the width box takes (500), each tool family's worst step with it, over
// the whole screen: the freehand pen's move (solid and dashed), the tilted square's,
// the cylinder's and the coordinate system's moves and the coordinate system's release,
// the dashed arrow's release (500 hair-lines) and the dashed sine with both overtones,
// whose release draws 500 passes. The release steps include the frame's history push.
// All against one plain copy of a screen-sized bitmap.

#include <QCheckBox>
#include <QComboBox>

#include "BenchProgram.h"
#include "BenchSupport.h"
#include "tools/physics/FunctionCurves.h"

namespace {

constexpr int kWidest = 500;

void Widest(TPenStyle style) {
    MainToolbar->ComboBox1->setEditText(QString::number(kWidest));
    MainToolbar->ComboBox1Change();
    MainToolbar->LineStyle = style;
}

void SineWithOvertones() {
    SineState& sine = CurrentSurface->State<SineState>();
    sine.CheckBox123->setChecked(true);
    sine.ComboBox1231a->setEditText("2");
    sine.ComboBox1232a->setEditText("7");
}

// One move step from one far corner region to the other and back.
void MoveStep(benchmark::State& state, int code, TPenStyle style) {
    const int w = state.range(0), h = state.range(1);
    bench::BenchProgram program(w, h);
    MainToolbar->ChooseTool(code);
    Widest(style);
    if (code == 123) SineWithOvertones();
    CurrentSurface->Image1MouseDown(Qt::LeftButton, Qt::NoModifier, 10, 10);
    bool far = false;
    for (auto _ : state) {
        far = !far;
        CurrentSurface->Image1MouseMove(Qt::NoModifier, far ? w - 20 : 30, far ? h - 20 : 25);
        benchmark::ClobberMemory();
    }
    CurrentSurface->Image1MouseUp(Qt::LeftButton, Qt::NoModifier, w - 20, h - 20);
}

// The release of a drag across the screen; the press and the move before it untimed.
void ReleaseStep(benchmark::State& state, int code, TPenStyle style) {
    const int w = state.range(0), h = state.range(1);
    bench::BenchProgram program(w, h);
    MainToolbar->ChooseTool(code);
    Widest(style);
    if (code == 123) SineWithOvertones();
    for (auto _ : state) {
        state.PauseTiming();
        CurrentSurface->Image1MouseDown(Qt::LeftButton, Qt::NoModifier, 10, 10);
        CurrentSurface->Image1MouseMove(Qt::NoModifier, w - 20, h - 20);
        state.ResumeTiming();
        CurrentSurface->Image1MouseUp(Qt::LeftButton, Qt::NoModifier, w - 20, h - 20);
        benchmark::ClobberMemory();
    }
}

}  // namespace

BENCHMARK(bench::Copy)->Apply(bench::ScreenSizes)->Name("Copy");
BENCHMARK_CAPTURE(MoveStep, pen, 1, psSolid)->Apply(bench::ScreenSizes)->Name("Pen500Move");
BENCHMARK_CAPTURE(MoveStep, dashedPen, 1, psDash)->Apply(bench::ScreenSizes)->Name("PenDashed500Move");
BENCHMARK_CAPTURE(MoveStep, tiltedSquare, 101, psSolid)
    ->Apply(bench::ScreenSizes)
    ->Name("TiltedSquare500Move");
BENCHMARK_CAPTURE(MoveStep, cylinder, 110, psSolid)->Apply(bench::ScreenSizes)->Name("Cylinder500Move");
BENCHMARK_CAPTURE(MoveStep, axes, 106, psSolid)->Apply(bench::ScreenSizes)->Name("CoordinateSystem500Move");
BENCHMARK_CAPTURE(ReleaseStep, axes, 106, psSolid)
    ->Apply(bench::ScreenSizes)
    ->Name("CoordinateSystem500Release");
BENCHMARK_CAPTURE(ReleaseStep, arrow, 12, psDash)->Apply(bench::ScreenSizes)->Name("ArrowDashed500Release");
BENCHMARK_CAPTURE(MoveStep, sine, 123, psDash)->Apply(bench::ScreenSizes)->Name("SineOvertonesDashed500Move");
BENCHMARK_CAPTURE(ReleaseStep, sine, 123, psDash)
    ->Apply(bench::ScreenSizes)
    ->Name("SineOvertonesDashed500Release");

int main(int argc, char** argv) { return bench::RunAll(argc, argv, "Copy"); }
