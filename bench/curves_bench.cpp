// One move step of a screen-wide sine with both overtones (at a usual pen and the widest)
// and of a screen-long spring (at a usual pen and the widest; the old preview erased, the
// new one drawn), and the release of the widest sine in a dashed style (as many one-pixel
// passes as the pen is wide), against one plain copy of a screen-sized bitmap.

#include <QCheckBox>
#include <QComboBox>

#include "BenchProgram.h"
#include "BenchSupport.h"
#include "tools/Tool.h"
#include "tools/physics/FunctionCurves.h"
#include "tools/physics/Spring.h"

namespace {

void Drag(benchmark::State& state, int w, int h) {
    CurrentSurface->Image1MouseDown(Qt::LeftButton, Qt::NoModifier, 10, 10);
    bool far = false;
    for (auto _ : state) {
        far = !far;
        CurrentSurface->Image1MouseMove(Qt::NoModifier, far ? w - 20 : w - 30, far ? h - 20 : h - 25);
        benchmark::ClobberMemory();
    }
    CurrentSurface->Image1MouseUp(Qt::LeftButton, Qt::NoModifier, w - 20, h - 20);
}

void SineMove(benchmark::State& state, int penWidth) {
    const int w = state.range(0), h = state.range(1);
    bench::BenchProgram program(w, h);
    MainToolbar->ComboBox1->setEditText(QString::number(penWidth));
    MainToolbar->ToolButtonClick(123);
    SineState& sine = CurrentSurface->State<SineState>();
    sine.CheckBox123->setChecked(true);
    sine.ComboBox1231a->setEditText("2");
    sine.ComboBox1232a->setEditText("7");
    Drag(state, w, h);
}

// The release step alone, as the grid's in geometry_bench: the final sine in a dashed
// style, 250 passes of 720 segments each.
void SineDashedRelease(benchmark::State& state) {
    const int w = state.range(0), h = state.range(1);
    bench::BenchProgram program(w, h);
    MainToolbar->ComboBox1->setEditText("250");
    MainToolbar->ToolButtonClick(123);
    Toolbar().LineStyle = psDash;
    SineState& sine = CurrentSurface->State<SineState>();
    sine.CheckBox123->setChecked(true);
    sine.ComboBox1231a->setEditText("2");
    sine.ComboBox1232a->setEditText("7");
    DrawingSurface& s = *CurrentSurface;
    CurrentSurface->Image1MouseDown(Qt::LeftButton, Qt::NoModifier, 10, 10);
    CurrentSurface->Image1MouseMove(Qt::NoModifier, w - 20, h - 20);
    const Tool* tool = ToolFor(123);
    for (auto _ : state) {
        s.PressPoint = s.PrevPoint = Point(10, 10);
        s.CurPoint = Point(w - 20, h - 20);
        tool->Release(s);
        benchmark::ClobberMemory();
    }
    Toolbar().LineStyle = psSolid;
}

void SpringMove(benchmark::State& state, int coils, int penWidth) {
    const int w = state.range(0), h = state.range(1);
    bench::BenchProgram program(w, h);
    if (penWidth) MainToolbar->ComboBox1->setEditText(QString::number(penWidth));  // else the usual pen
    MainToolbar->ToolButtonClick(124);
    CurrentSurface->State<SpringState>().ComboBox124->setEditText(QString::number(coils));
    Drag(state, w, h);
}

}  // namespace

BENCHMARK(bench::Copy)->Apply(bench::ScreenSizes)->Name("Copy");
BENCHMARK_CAPTURE(SineMove, pen4, 4)->Apply(bench::ScreenSizes)->Name("SineOvertonesMove");
// The widest pen the width box takes: hundreds of overlapping dots per segment chain.
BENCHMARK_CAPTURE(SineMove, pen250, 250)->Apply(bench::ScreenSizes)->Name("SineOvertonesPen250Move");
BENCHMARK(SineDashedRelease)->Apply(bench::ScreenSizes)->Name("SineOvertonesPen250DashRelease");
BENCHMARK_CAPTURE(SpringMove, ten, 10, 0)->Apply(bench::ScreenSizes)->Name("Spring10Move");
BENCHMARK_CAPTURE(SpringMove, fifty, 50, 0)->Apply(bench::ScreenSizes)->Name("Spring50Move");
BENCHMARK_CAPTURE(SpringMove, fiftyPen250, 50, 250)->Apply(bench::ScreenSizes)->Name("Spring50Pen250Move");

int main(int argc, char** argv) { return bench::RunAll(argc, argv, "Copy"); }
