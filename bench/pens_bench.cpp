// One move step of 50 pixels with the freehand pen, the dashed pen and the two
// highlighters, through the pointer frame and the repaint it asks for, against a
// plain copy of one 64 × 64 block at the same screen size. A move must cost what it
// draws: the ratios should not grow with the screen.

#include <QTemporaryDir>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "BenchProgram.h"
#include "BenchSupport.h"
#include "platform/Screen.h"
#include "surface/DrawingSurface.h"
#include "toolbar/ToolbarWindow.h"

namespace {

using Program = bench::BenchProgram;

// The baseline: 64 rows of 64 pixels copied between two screen-sized bitmaps.
void Block64(benchmark::State& state, int w, int h) {
    QImage a(w, h, QImage::Format_RGB32), b(w, h, QImage::Format_RGB32);
    a.fill(0x123456);
    b.fill(0);
    const int x = w / 2, y = h / 2;
    for (auto _ : state) {
        for (int row = 0; row < 64; ++row)
            std::memcpy(reinterpret_cast<QRgb*>(b.scanLine(y + row)) + x,
                        reinterpret_cast<const QRgb*>(a.constScanLine(y + row)) + x, 64 * sizeof(QRgb));
        benchmark::DoNotOptimize(b.bits());
        benchmark::ClobberMemory();
    }
}

// Press once, then move 50 pixels back and forth with the button held; each step
// includes the repaint of what it drew.
void MoveStep(benchmark::State& state, int w, int h, int code) {
    Program program(w, h);
    MainToolbar->CurrentTool = code;
    MainToolbar->ComboBox1->setEditText(QStringLiteral("4"));
    MainToolbar->PenWidth = 4;
    const int x0 = w / 2, y0 = h / 2;
    CurrentSurface->Image1MouseDown(Qt::LeftButton, Qt::NoModifier, x0, y0);
    bool out = false;
    for (auto _ : state) {
        out = !out;
        CurrentSurface->Image1MouseMove(Qt::NoModifier, out ? x0 + 50 : x0, y0);
        QCoreApplication::processEvents();
    }
    CurrentSurface->Image1MouseUp(Qt::LeftButton, Qt::NoModifier, x0, y0);
}

// BenchSupport's reporter, on the median of repeated runs and on CPU time: the
// machine is shared, and one slow repetition should not decide a ratio.
class MedianRatioReporter : public benchmark::ConsoleReporter {
public:
    explicit MedianRatioReporter(std::string baseline) : baseline_(std::move(baseline)) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const std::string name = run.run_name.function_name;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians_[name] = run.GetAdjustedCPUTime();
            else if (run.run_type == Run::RT_Iteration)
                singles_[name] = run.GetAdjustedCPUTime();
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        auto times = singles_;
        for (const auto& [name, t] : medians_) times[name] = t;
        printf("\nRatios to %s of the same size (median CPU time, same run):\n", baseline_.c_str());
        for (const auto& [name, t] : times) {
            const auto slash = name.find('/');
            const std::string what = name.substr(0, slash);
            const std::string size = slash == std::string::npos ? "" : name.substr(slash + 1);
            if (what == baseline_) continue;
            const auto base = times.find(baseline_ + "/" + size);
            if (base == times.end() || base->second <= 0) continue;
            printf("  %-32s %8.2f\n", name.c_str(), t / base->second);
        }
    }

private:
    std::string baseline_;
    std::map<std::string, double> medians_, singles_;
};

}  // namespace

int main(int argc, char** argv) {
    for (const auto& s : bench::kSizes) {
        const std::string size = bench::SizeName(s.w, s.h);
        const auto tune = [](benchmark::internal::Benchmark* b) {
            b->Unit(benchmark::kMicrosecond)->Repetitions(5);
        };
        tune(benchmark::RegisterBenchmark(("Block64/" + size).c_str(), Block64, s.w, s.h));
        tune(benchmark::RegisterBenchmark(("FreehandMove/" + size).c_str(), MoveStep, s.w, s.h, 1));
        tune(benchmark::RegisterBenchmark(("DashedMove/" + size).c_str(), MoveStep, s.w, s.h, 1005));
        tune(benchmark::RegisterBenchmark(("Highlighter1Move/" + size).c_str(), MoveStep, s.w, s.h, 1002));
        tune(benchmark::RegisterBenchmark(("Highlighter2Move/" + size).c_str(), MoveStep, s.w, s.h, 1003));
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    MedianRatioReporter reporter("Block64");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
