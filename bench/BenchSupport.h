#pragma once
// Shared by the benchmark programs: a QApplication on the offscreen platform, the
// screen sizes we care about, the baseline (one plain copy of a screen-sized
// bitmap) and a reporter that prints every result as a ratio to the baseline of
// the same size measured in the same run.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <cstring>
#include <map>
#include <string>

namespace bench {

struct ScreenSize {
    int w, h;
};
inline constexpr ScreenSize kSizes[] = {{1920, 1080}, {3840, 2160}};

inline std::string SizeName(int w, int h) { return std::to_string(w) + "x" + std::to_string(h); }

// A desktop with gradients, fine detail and flat areas, so that the encoders work as
// hard as on a real screen (a flat colour would flatter JPEG and PNG).
inline QImage Desktop(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            if (y % 200 < 120)
                line[x] = qRgb(x * 255 / w, y * 255 / h, 160);
            else
                line[x] = (x / 3 + y / 5) % 7 == 0 ? qRgb(20, 20, 20) : qRgb(250, 250, 250);
        }
    }
    return image;
}

// The baseline: memcpy of one screen-sized RGB32 bitmap into another.
inline void PlainCopy(benchmark::State& state, int w, int h) {
    QImage a(w, h, QImage::Format_RGB32), b(w, h, QImage::Format_RGB32);
    a.fill(0x123456);
    b.fill(0);
    for (auto _ : state) {
        std::memcpy(b.bits(), a.constBits(), a.sizeInBytes());
        benchmark::DoNotOptimize(b.bits());
        benchmark::ClobberMemory();
    }
}

// The baseline as a benchmark taking (width, height) arguments.
inline void Copy(benchmark::State& state) { PlainCopy(state, int(state.range(0)), int(state.range(1))); }

// Both screen sizes, timed in milliseconds of real time.
inline void ScreenSizes(benchmark::internal::Benchmark* b) {
    for (const auto& s : kSizes) b->Args({s.w, s.h});
    b->Unit(benchmark::kMillisecond)->UseRealTime();
}

// Names are "<what>/<size>"; the baseline's <what> is given.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    explicit RatioReporter(std::string baseline) : baseline_(std::move(baseline)) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration) continue;
            times_[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        printf("\nRatios to %s of the same size (same run):\n", baseline_.c_str());
        for (const auto& [name, t] : times_) {
            const auto slash = name.find('/');
            const std::string what = name.substr(0, slash);
            std::string size = slash == std::string::npos ? "" : name.substr(slash + 1);
            // A fixed iteration count shows in the name but not in the baseline's.
            if (const auto fixed = size.find("/iterations:"); fixed != std::string::npos)
                size.erase(fixed, size.find('/', fixed + 1) - fixed);
            if (what == baseline_) continue;
            const auto base = times_.find(baseline_ + "/" + size);
            if (base == times_.end() || base->second <= 0) continue;
            printf("  %-40s %8.2f\n", name.c_str(), t / base->second);
        }
    }

private:
    std::string baseline_;
    std::map<std::string, double> times_;
};

inline int RunAll(int argc, char** argv, const std::string& baseline) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter(baseline);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench
