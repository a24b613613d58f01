// The program's own part of a switch-on, over an injected screen: the surface built, shown,
// its first whole paint, and the switch-off. The X server's part (the read of the screen,
// the map, the flush) is measured on a real server by bench/session-measure. Both compare
// with the same baseline: one screen-sized frame copied into freshly mapped memory, as a
// switch-on's frame is (the plain copy of the other programs reuses warm memory).

#include <sys/mman.h>

#include <QCoreApplication>
#include <QPixmap>
#include <cstring>

#include "BenchProgram.h"
#include "BenchSupport.h"
#include "surface/DrawingSurface.h"
#include "toolbar/ToolbarWindow.h"

namespace {

void FreshCopy(benchmark::State& state) {
    const int w = int(state.range(0)), h = int(state.range(1));
    QImage source(w, h, QImage::Format_RGB32);
    source.fill(0x336699);
    const size_t bytes = size_t(source.sizeInBytes());
    for (auto _ : state) {
        void* frame = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (frame == MAP_FAILED) {
            state.SkipWithError("no memory");
            break;
        }
        std::memcpy(frame, source.constBits(), bytes);
        benchmark::DoNotOptimize(frame);
        benchmark::ClobberMemory();
        state.PauseTiming();
        munmap(frame, bytes);
        state.ResumeTiming();
    }
}

// Switched on and painted whole (a grab paints the surface as the screen's expose does),
// then switched off again outside the timing.
void SwitchOnPainted(benchmark::State& state) {
    bench::BenchProgram program(int(state.range(0)), int(state.range(1)));
    MainToolbar->jiaobianend();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (auto _ : state) {
        MainToolbar->jiaobianstart();
        benchmark::DoNotOptimize(CurrentSurface->grab());
        state.PauseTiming();
        MainToolbar->jiaobianend();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}

}  // namespace

BENCHMARK(FreshCopy)->Apply(bench::ScreenSizes);
BENCHMARK(SwitchOnPainted)->Apply(bench::ScreenSizes);

int main(int argc, char** argv) { return bench::RunAll(argc, argv, "FreshCopy"); }
