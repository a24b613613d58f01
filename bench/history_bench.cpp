// History push with a full history, and undo, against one plain copy of a
// screen-sized bitmap at the same size.

#include "BenchProgram.h"
#include "BenchSupport.h"
#include "platform/Screen.h"
#include "surface/DrawingSurface.h"
#include "toolbar/ToolbarWindow.h"

#include <QTemporaryDir>

namespace {

using Program = bench::BenchProgram;


void PushFull(benchmark::State& state) {
    Program program(state.range(0), state.range(1));
    for (int i = 0; i < 25; ++i) MainToolbar->PushHistory();
    for (auto _ : state) {
        MainToolbar->PushHistory();
        benchmark::ClobberMemory();
    }
}

void Undo(benchmark::State& state) {
    Program program(state.range(0), state.range(1));
    for (int i = 0; i < 25; ++i) MainToolbar->PushHistory();
    for (auto _ : state) {
        MainToolbar->Undo();
        state.PauseTiming();
        MainToolbar->Redo();
        state.ResumeTiming();
    }
}


}  // namespace

BENCHMARK(bench::Copy)->Apply(bench::ScreenSizes)->Name("Copy");
BENCHMARK(PushFull)->Apply(bench::ScreenSizes)->Name("PushFull");
BENCHMARK(Undo)->Apply(bench::ScreenSizes)->Name("Undo");

int main(int argc, char** argv) { return bench::RunAll(argc, argv, "Copy"); }
