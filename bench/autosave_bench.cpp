// One pen move step at 3840 × 2160 while the autosave worker encodes and writes a
// screen-sized PNG, as a ratio to the same move step with no autosave at all. The
// save's copy of the picture happens at a quiet moment on the GUI thread, never in a
// move, so it is left out of the timing; what is measured is what the worker running
// beside the pointer costs a stroke.

#include <QTemporaryDir>
#include <cstdio>
#include <cstring>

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

// Bytes this process has handed to write() so far, all threads.
double WrittenBytes() {
    double bytes = 0;
    if (FILE* f = std::fopen("/proc/self/io", "r")) {
        char key[32];
        double value = 0;
        while (std::fscanf(f, "%31s %lf", key, &value) == 2)
            if (std::strcmp(key, "wchar:") == 0) bytes = value;
        std::fclose(f);
    }
    return bytes;
}

// A screen that compresses as a desktop does: soft colour bands with lines of
// text-like detail, not one flat colour.
QImage Desktop(int w, int h) {
    QImage screen(w, h, QImage::Format_RGB32);
    quint32 seed = 12345;
    for (int y = 0; y < h; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(screen.scanLine(y));
        const bool text = (y / 12) % 3 == 1 && (y % 12) < 9;
        for (int x = 0; x < w; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const bool ink = text && (x / 400) % 2 == 0 && (seed >> 28) < 5;
            row[x] = ink ? qRgb(20, 20, 30) : qRgb(40 + y * 100 / h, 80 + x * 60 / w, 140);
        }
    }
    return screen;
}

// Autosave's disk writes for 400 strokes spread over the screen, with a save after
// every tenth (about how often the save's delay lets one happen while a teacher
// draws): bytes written per stroke as a ratio to one frame's bytes.
void BytesPerStroke(benchmark::State& state) {
    const int w = int(state.range(0)), h = int(state.range(1));
    constexpr int kStrokes = 400;
    bench::BenchProgram program(Desktop(w, h));
    QTemporaryDir folder;
    Autosave::Enable(folder.path(), QStringLiteral(":bench"));
    MainToolbar->CurrentTool = 1;
    MainToolbar->PenWidth = 4;
    double written = 0;
    for (auto _ : state) {
        const double before = WrittenBytes();
        for (int n = 0; n < kStrokes; ++n) {
            const int x = 20 + (n * 131) % (w - 300), y = 20 + (n * 71) % (h - 150);
            CurrentSurface->Image1MouseDown(Qt::LeftButton, Qt::NoModifier, x, y);
            for (int i = 1; i <= 20; ++i)
                CurrentSurface->Image1MouseMove(Qt::NoModifier, x + i * 12, y + i * 5);
            CurrentSurface->Image1MouseUp(Qt::LeftButton, Qt::NoModifier, x + 240, y + 100);
            QCoreApplication::processEvents();
            if (n % 10 == 9) Autosave::Flush();
        }
        Autosave::Flush();
        written = WrittenBytes() - before;
    }
    Autosave::Disable();
    state.counters["per_stroke_frames"] = written / kStrokes / (double(w) * h * 4);
    state.counters["total_MB"] = written / 1e6;
}

// One save after a stroke, as Flush runs it: the GUI thread's hand-over (every tile
// hashed, the changed ones copied) plus the worker's delta write, waited for; an upper
// bound on what a save costs the GUI thread.
void SaveAfterAStroke(benchmark::State& state) {
    const int w = int(state.range(0)), h = int(state.range(1));
    bench::BenchProgram program(Desktop(w, h));
    QTemporaryDir folder;
    Autosave::Enable(folder.path(), QStringLiteral(":bench"));
    MainToolbar->CurrentTool = 1;
    MainToolbar->PenWidth = 4;
    Autosave::Flush();
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const int x = 20 + (n * 131) % (w - 300), y = 20 + (n * 71) % (h - 150);
        ++n;
        CurrentSurface->Image1MouseDown(Qt::LeftButton, Qt::NoModifier, x, y);
        CurrentSurface->Image1MouseMove(Qt::NoModifier, x + 200, y + 80);
        CurrentSurface->Image1MouseUp(Qt::LeftButton, Qt::NoModifier, x + 200, y + 80);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        Autosave::Flush();
    }
    Autosave::Disable();
}

void MoveNoAutosave(benchmark::State& state) { MoveSteps(state, false); }
void MoveWhileAutosaving(benchmark::State& state) { MoveSteps(state, true); }

void Only4K(benchmark::internal::Benchmark* b) {
    b->Args({3840, 2160})->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(2.0);
}

BENCHMARK(bench::Copy)->Name("Copy")->Apply(bench::ScreenSizes);
BENCHMARK(BytesPerStroke)->Apply(bench::ScreenSizes)->Iterations(1);
BENCHMARK(SaveAfterAStroke)->Apply(bench::ScreenSizes)->Iterations(50);
BENCHMARK(MoveNoAutosave)->Apply(Only4K);
BENCHMARK(MoveWhileAutosaving)->Apply(Only4K);

}  // namespace

int main(int argc, char** argv) { return bench::RunAll(argc, argv, "MoveNoAutosave"); }
