// Ten board pages (five white, five black) with a stroke on each: the memory the
// program holds for them while the boards are shown and after they close, as a
// ratio to one frame's bytes, and the time of a page turn between drawn pages, as
// a ratio to a frame copy of the same size in the same run.
//
// Memory is read as the process's resident set (after handing freed memory back), so
// the figure covers every buffer the pages cost, whatever keeps them; it includes what
// showing a board costs at all (the kept screen, the blank page, the history's base).

#include <malloc.h>
#include <unistd.h>

#include <cstdio>

#include "BenchProgram.h"
#include "BenchSupport.h"
#include "boards/Boards.h"
#include "surface/DrawingSurface.h"
#include "toolbar/ToolbarWindow.h"

namespace {

double ResidentBytes() {
    // Freed buffers go back to the system first, so that what is counted is what is held.
    malloc_trim(0);
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE));
}

void Stroke(int w, int h, int n) {
    MainToolbar->CurrentTool = 1;
    MainToolbar->PenWidth = 4;
    const int x = w / 8 + (n * 131) % (w / 2), y = h / 8 + (n * 71) % (h / 2);
    CurrentSurface->Image1MouseDown(Qt::LeftButton, Qt::NoModifier, x, y);
    for (int i = 1; i <= 20; ++i) CurrentSurface->Image1MouseMove(Qt::NoModifier, x + i * 10, y + i * 4);
    CurrentSurface->Image1MouseUp(Qt::LeftButton, Qt::NoModifier, x + 200, y + 80);
    QCoreApplication::processEvents();
}

// One stroke on each of the ten pages, then the boards closed; the third argument says
// whether the screen behind the boards was drawn on first.
void TenPages(benchmark::State& state) {
    const int w = int(state.range(0)), h = int(state.range(1));
    const double frame = double(w) * h * 4;
    double shown = 0, closed = 0;
    for (auto _ : state) {
        bench::BenchProgram program(w, h);
        if (state.range(2)) Stroke(w, h, 0);
        const double before = ResidentBytes();
        int n = 0;
        for (const bool black : {false, true}) {
            if (black)
                OpenBlackboard(*CurrentSurface, *MainToolbar);
            else
                OpenWhiteboard(*CurrentSurface, *MainToolbar);
            for (int page = 1; page <= 5; ++page) {
                Stroke(w, h, ++n);
                NextPage(*CurrentSurface, *MainToolbar);
            }
        }
        shown = ResidentBytes() - before;
        CloseBoard(*CurrentSurface, *MainToolbar);
        QCoreApplication::processEvents();
        closed = ResidentBytes() - before;
    }
    state.counters["held_frames"] = shown / frame;
    state.counters["after_close_frames"] = closed / frame;
}

// A page turn from one drawn page to the next, all five pages drawn.
void PageTurn(benchmark::State& state) {
    const int w = int(state.range(0)), h = int(state.range(1));
    bench::BenchProgram program(w, h);
    OpenWhiteboard(*CurrentSurface, *MainToolbar);
    for (int page = 1; page <= 5; ++page) {
        Stroke(w, h, page);
        NextPage(*CurrentSurface, *MainToolbar);
    }
    for (auto _ : state) NextPage(*CurrentSurface, *MainToolbar);
    CloseBoard(*CurrentSurface, *MainToolbar);
}

// The blank page painted at the screen's size: what composing a page of the board not
// shown starts from.
void BlankPage(benchmark::State& state) {
    const int w = int(state.range(0)), h = int(state.range(1));
    bench::BenchProgram program(w, h);
    TBitmap page;
    for (auto _ : state) MakeBlankPage(QStringLiteral("blackboard"), page);
}

BENCHMARK(bench::Copy)->Name("Copy")->Apply(bench::ScreenSizes);
BENCHMARK(TenPages)
    ->Args({1920, 1080, 1})
    ->Args({3840, 2160, 1})
    ->Args({1920, 1080, 0})
    ->Args({3840, 2160, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK(PageTurn)->Apply(bench::ScreenSizes);
BENCHMARK(BlankPage)->Apply(bench::ScreenSizes);

}  // namespace

int main(int argc, char** argv) { return bench::RunAll(argc, argv, "Copy"); }
