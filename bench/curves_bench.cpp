// One move step of a screen-wide sine with both overtones (at a usual pen and the widest) and of a screen-long spring
// (the old preview erased, the new one drawn), against one plain copy of a
// screen-sized bitmap.

#include <QCheckBox>
#include <QComboBox>

#include "BenchProgram.h"
#include "BenchSupport.h"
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

void SpringMove(benchmark::State& state, int coils) {
    const int w = state.range(0), h = state.range(1);
    bench::BenchProgram program(w, h);
    MainToolbar->ToolButtonClick(124);
    CurrentSurface->State<SpringState>().ComboBox124->setEditText(QString::number(coils));
    Drag(state, w, h);
}

}  // namespace

BENCHMARK(bench::Copy)->Apply(bench::ScreenSizes)->Name("Copy");
BENCHMARK_CAPTURE(SineMove, pen4, 4)->Apply(bench::ScreenSizes)->Name("SineOvertonesMove");
// The widest pen the width box takes: hundreds of overlapping dots per segment chain.
BENCHMARK_CAPTURE(SineMove, pen250, 250)->Apply(bench::ScreenSizes)->Name("SineOvertonesPen250Move");
BENCHMARK_CAPTURE(SpringMove, ten, 10)->Apply(bench::ScreenSizes)->Name("Spring10Move");
BENCHMARK_CAPTURE(SpringMove, fifty, 50)->Apply(bench::ScreenSizes)->Name("Spring50Move");

int main(int argc, char** argv) { return bench::RunAll(argc, argv, "Copy"); }
