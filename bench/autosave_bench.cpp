// One pen move step at 3840 × 2160 while the autosave worker encodes and writes a
// screen-sized PNG, as a ratio to the same move step with no autosave at all. The
// save's copy of the picture happens at a quiet moment on the GUI thread, never in a
// move, so it is left out of the timing; what is measured is what the worker running
// beside the pointer costs a stroke.

#include <QTemporaryDir>

#include "BenchProgram.h"
#include "BenchSupport.h"
#include "surface/Autosave.h"
#include "surface/DrawingSurface.h"
#include "toolbar/ToolbarWindow.h"

namespace {

void MoveSteps(benchmark::State& state, bool saving) {
    const int w = int(state.range(0)), h = int(state.range(1));
    bench::BenchProgram program(w, h);
    QTemporaryDir folder;
    if (saving) Autosave::Enable(folder.path(), QStringLiteral(":bench"));
    MainToolbar->CurrentTool = 1;
    MainToolbar->PenWidth = 4;
    const int x0 = w / 2, y0 = h / 2;
    CurrentSurface->Image1MouseDown(Qt::LeftButton, Qt::NoModifier, x0, y0);
    bool out = false;
    long n = 0;
    for (auto _ : state) {
        if (saving && n++ % 64 == 0) {
            // A new save replaces one not yet started, so the worker is never idle.
            state.PauseTiming();
            Autosave::WriteInBackground(CurrentSurface->Picture().Image());
            state.ResumeTiming();
        }
        out = !out;
        CurrentSurface->Image1MouseMove(Qt::NoModifier, out ? x0 + 50 : x0, y0);
        QCoreApplication::processEvents();
    }
    CurrentSurface->Image1MouseUp(Qt::LeftButton, Qt::NoModifier, x0, y0);
    if (saving) Autosave::Disable();
}

void MoveNoAutosave(benchmark::State& state) { MoveSteps(state, false); }
void MoveWhileAutosaving(benchmark::State& state) { MoveSteps(state, true); }

void Only4K(benchmark::internal::Benchmark* b) {
    b->Args({3840, 2160})->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(2.0);
}

BENCHMARK(MoveNoAutosave)->Apply(Only4K);
BENCHMARK(MoveWhileAutosaving)->Apply(Only4K);

}  // namespace

int main(int argc, char** argv) { return bench::RunAll(argc, argv, "MoveNoAutosave"); }
