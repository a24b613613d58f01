// One move step of a 400 × 300 selection's body and one step of its rotation handle,
// at 1920 × 1080 and 3840 × 2160, against one plain copy of a 400 × 300 block in the
// same run: a step should cost a few block copies, whatever the screen size.

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "BenchProgram.h"
#include "BenchSupport.h"

namespace {

constexpr int kSelW = 400, kSelH = 300;

// The baseline: one row-by-row copy of a 400 × 300 block between two screen images.
void BlockCopy(benchmark::State& state) {
    const int w = state.range(0), h = state.range(1);
    QImage a(w, h, QImage::Format_RGB32), b(w, h, QImage::Format_RGB32);
    a.fill(0x123456);
    b.fill(0);
    for (auto _ : state) {
        for (int y = 0; y < kSelH; ++y)
            std::memcpy(b.scanLine(200 + y) + 300 * 4, a.constScanLine(100 + y) + 200 * 4, kSelW * 4);
        benchmark::DoNotOptimize(b.bits());
        benchmark::ClobberMemory();
    }
}

// A selection of 400 × 300 at (200, 200) with the selection tool, then a press on the
// body (handle 0) or the rotation handle (9), held while the steps are timed.
void SelectionStep(benchmark::State& state, bool turn) {
    const int w = state.range(0), h = state.range(1);
    bench::BenchProgram program(w, h);
    MainToolbar->ChooseTool(88);
    DrawingSurface& s = *CurrentSurface;
    s.Image1MouseDown(Qt::LeftButton, Qt::NoModifier, 200, 200);
    s.Image1MouseMove(Qt::NoModifier, 400, 350);
    s.Image1MouseMove(Qt::NoModifier, 200 + kSelW, 200 + kSelH);
    s.Image1MouseUp(Qt::LeftButton, Qt::NoModifier, 200 + kSelW, 200 + kSelH);
    const QPoint press = turn ? QPoint(200 + kSelW / 2, 200 - 40) : QPoint(400, 350);
    s.Image1MouseDown(Qt::LeftButton, Qt::NoModifier, press.x(), press.y());
    bool far = false;
    for (auto _ : state) {
        far = !far;
        if (turn)
            s.Image1MouseMove(Qt::NoModifier, far ? 700 : 650, far ? 180 : 150);
        else
            s.Image1MouseMove(Qt::NoModifier, far ? 800 : 790, far ? 600 : 605);
        benchmark::ClobberMemory();
    }
    s.Image1MouseUp(Qt::LeftButton, Qt::NoModifier, press.x(), press.y());
}

}  // namespace

BENCHMARK(BlockCopy)->Apply(bench::ScreenSizes)->Unit(benchmark::kMicrosecond)->Name("BlockCopy");
BENCHMARK_CAPTURE(SelectionStep, move, false)
    ->Apply(bench::ScreenSizes)
    ->Unit(benchmark::kMicrosecond)
    ->Name("SelectionMoveStep");
BENCHMARK_CAPTURE(SelectionStep, turn, true)
    ->Apply(bench::ScreenSizes)
    ->Unit(benchmark::kMicrosecond)
    ->Name("SelectionTurnStep");

// The machine these run on is shared: wall-clock ratios swing with the load, so the
// ratios here are of CPU time, which the load leaves alone.
class CpuRatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration) times_[run.benchmark_name()] = run.GetAdjustedCPUTime();
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\nCPU time as a ratio to BlockCopy of the same screen size (same run):\n");
        for (const auto& [name, t] : times_) {
            const std::string what = name.substr(0, name.find('/'));
            const std::string size = name.substr(name.find('/'));
            const auto base = times_.find("BlockCopy" + size);
            if (what == "BlockCopy" || base == times_.end() || base->second <= 0) continue;
            std::printf("  %-40s %8.2f\n", name.c_str(), t / base->second);
        }
        for (const char* what : {"SelectionMoveStep", "SelectionTurnStep"}) {
            const auto small = times_.find(std::string(what) + "/1920/1080/real_time");
            const auto large = times_.find(std::string(what) + "/3840/2160/real_time");
            if (small != times_.end() && large != times_.end() && small->second > 0)
                std::printf("  %-40s %8.2f\n", (std::string(what) + " 4K/1080p").c_str(),
                            large->second / small->second);
        }
    }

private:
    std::map<std::string, double> times_;
};

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    CpuRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
