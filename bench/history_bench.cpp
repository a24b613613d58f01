// History push with a full history, and undo, against one plain copy of a
// screen-sized bitmap at the same size.

#include "BenchProgram.h"
#include "BenchSupport.h"
#include "platform/Screen.h"
#include "surface/Unit11.h"
#include "toolbar/Unit9.h"

#include <QTemporaryDir>

namespace {

using Program = bench::BenchProgram;

void Copy(benchmark::State& state) { bench::PlainCopy(state, state.range(0), state.range(1)); }

void PushFull(benchmark::State& state) {
    Program program(state.range(0), state.range(1));
    for (int i = 0; i < 25; ++i) form9->PushHistory();
    for (auto _ : state) {
        form9->PushHistory();
        benchmark::ClobberMemory();
    }
}

void Undo(benchmark::State& state) {
    Program program(state.range(0), state.range(1));
    for (int i = 0; i < 25; ++i) form9->PushHistory();
    for (auto _ : state) {
        form9->Undo();
        state.PauseTiming();
        form9->Redo();
        state.ResumeTiming();
    }
}

void Sizes(benchmark::internal::Benchmark* b) {
    for (const auto& s : bench::kSizes) b->Args({s.w, s.h});
    b->Unit(benchmark::kMillisecond)->UseRealTime();
}

}  // namespace

BENCHMARK(Copy)->Apply(Sizes)->Name("Copy");
BENCHMARK(PushFull)->Apply(Sizes)->Name("PushFull");
BENCHMARK(Undo)->Apply(Sizes)->Name("Undo");

int main(int argc, char** argv) { return bench::RunAll(argc, argv, "Copy"); }
