// Saving the surface as JPEG, BMP and PNG through the toolbar's save command, whole
// (view image, encoding, writing the file, the message) and the GUI thread's part alone
// (the rest is the file worker's); opening a camera's 6000 × 4000 JPEG, whole and the
// GUI thread's part; the file layer alone (a screen-sized BMP's bytes written whole and
// synced, next to QSaveFile doing the same); and one repaint of the whole view zoomed in
// one step; each against one plain copy of a screen-sized bitmap at the same size.

#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <cmath>
#include <future>

#include "BenchProgram.h"
#include "BenchSupport.h"
#include "graphics/ImageCodecs.h"
#include "platform/FileWorker.h"
#include "platform/FileWrite.h"
#include "platform/Screen.h"
#include "platform/ScriptedDialogs.h"
#include "surface/DrawingSurface.h"
#include "toolbar/ToolbarWindow.h"

namespace {


// The program's forms over an injected screen of the given size, pointer on, with
// scripted dialogs that always save to the same file and allow replacing it.
struct Program : bench::BenchProgram {
    QTemporaryDir files;
    Program(int w, int h) : BenchProgram(bench::Desktop(w, h)) {}
    void Save(const QString& name) {
        dialogs.ClearRecords();
        dialogs.AnswerSaveFileName(files.filePath(name));
        dialogs.AnswerQuestion(true);
        MainToolbar->SpeedButton15Click();
    }
};

// whole: from the click until the file is written and reported; else the GUI thread's
// part alone (the view image, the dialog and handing over; the worker's encode and write
// are waited for outside the timing).
void SaveAs(benchmark::State& state, const QString& name, bool whole) {
    Program program(state.range(0), state.range(1));
    program.Save(name);  // the file exists from now on, as when a teacher saves again
    FileWorker::WaitIdle();
    for (auto _ : state) {
        program.Save(name);
        if (!whole) state.PauseTiming();
        FileWorker::WaitIdle();
        if (!whole) state.ResumeTiming();
    }
    if (program.dialogs.Messages().size() > 1 ||
        (!name.endsWith(QLatin1String(".bmp")) && program.dialogs.Messages().size() != 1))
        state.SkipWithError("the save reported a failure");
}

void SaveJpeg(benchmark::State& state) { SaveAs(state, QStringLiteral("bench.jpg"), true); }
void SaveBmp(benchmark::State& state) { SaveAs(state, QStringLiteral("bench.bmp"), true); }
void SavePng(benchmark::State& state) { SaveAs(state, QStringLiteral("bench.png"), true); }
void SaveJpegGuiThread(benchmark::State& state) { SaveAs(state, QStringLiteral("bench.jpg"), false); }
void SaveBmpGuiThread(benchmark::State& state) { SaveAs(state, QStringLiteral("bench.bmp"), false); }
void SavePngGuiThread(benchmark::State& state) { SaveAs(state, QStringLiteral("bench.png"), false); }

// A photograph's worth of detail: smooth light with grain, so that the entropy coder
// works as hard as on a camera's picture (about 6 MB at 6000 × 4000).
QImage Photo(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    quint32 seed = 12345;
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int grain = int(seed >> 28) - 8;
            const int r = 128 + int(90 * std::sin(x / 300.0)) + grain;
            const int g = 128 + int(90 * std::cos(y / 200.0)) + grain;
            const int b = 128 + int(80 * std::sin((x + y) / 500.0)) + grain;
            line[x] = qRgb(qBound(0, r, 255), qBound(0, g, 255), qBound(0, b, 255));
        }
    }
    return image;
}

// A camera's 6000 × 4000 JPEG opened through the toolbar's open command. whole: from
// the click until the picture lies on the drawing; else the GUI thread's part alone
// (the click, and laying the decoded picture on with its history step), the worker's
// read, decode and fit waited for outside the timing. The step is undone untimed.
void OpenBigJpeg(benchmark::State& state, bool whole) {
    Program program(state.range(0), state.range(1));
    const QString path = program.files.filePath(QStringLiteral("camera.jpg"));
    {
        QFile file(path);
        const QByteArray bytes = ImageCodecs::EncodeJpeg(Photo(6000, 4000));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            state.SkipWithError("the picture could not be written");
            return;
        }
        state.counters["file_MB"] = bytes.size() / 1e6;
    }
    const int before = MainToolbar->HistoryCount;
    for (auto _ : state) {
        program.dialogs.AnswerOpenFileName(path);
        MainToolbar->SpeedButton17Click();
        if (!whole) {
            // Work runs in order: once this runs, the decode is done and its laying-on due.
            state.PauseTiming();
            std::promise<void> decoded;
            FileWorker::Run([&decoded] { decoded.set_value(); });
            decoded.get_future().wait();
            state.ResumeTiming();
        }
        FileWorker::WaitIdle();
        state.PauseTiming();
        if (MainToolbar->HistoryCount != before + 1) state.SkipWithError("the picture was not laid on");
        MainToolbar->SpeedButton23Click();
        state.ResumeTiming();
    }
    if (!program.dialogs.Messages().isEmpty()) state.SkipWithError("the open reported a failure");
}

void OpenBigJpegWhole(benchmark::State& state) { OpenBigJpeg(state, true); }
void OpenBigJpegGuiThread(benchmark::State& state) { OpenBigJpeg(state, false); }

// The bytes of a BMP of the desktop, replacing the same file again and again.
void WriteBytes(benchmark::State& state, bool checked) {
    const QByteArray bytes = ImageCodecs::EncodeBmp(bench::Desktop(int(state.range(0)), int(state.range(1))));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.bmp"));
    for (auto _ : state) {
        bool ok;
        if (checked) {
            QString error;
            ok = FileWrite::WriteWholeFile(path, bytes, &error);
        } else {
            QSaveFile file(path);
            ok = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
        }
        if (!ok) state.SkipWithError("the write failed");
    }
}

void WriteChecked(benchmark::State& state) { WriteBytes(state, true); }
void WriteQSaveFile(benchmark::State& state) { WriteBytes(state, false); }

// What the surface paints when the whole view must be shown again after one zoom step.
// A hidden twin of Image1 is painted: the real one is cut to its window, which the
// headless platform makes smaller than the screen.
void ZoomedRepaint(benchmark::State& state) {
    const int w = state.range(0), h = state.range(1);
    Program program(w, h);
    MainToolbar->SpeedButton3Click();
    TImage view;
    view.Picture().Assign(CurrentSurface->Picture());
    view.setGeometry(CurrentSurface->Image1->geometry());
    const QRect shown = view.geometry().intersected(QRect(0, 0, w, h));
    const QRegion area(shown.translated(-view.pos()));
    QImage target(w, h, QImage::Format_RGB32);
    view.render(&target, shown.topLeft(), area, QWidget::RenderFlags());
    for (auto _ : state) {
        view.render(&target, shown.topLeft(), area, QWidget::RenderFlags());
        benchmark::ClobberMemory();
    }
}

}  // namespace

BENCHMARK(bench::Copy)->Apply(bench::ScreenSizes)->Name("Copy");
BENCHMARK(SaveJpeg)->Apply(bench::ScreenSizes)->Name("SaveJpeg");
BENCHMARK(SaveBmp)->Apply(bench::ScreenSizes)->Name("SaveBmp");
BENCHMARK(SavePng)->Apply(bench::ScreenSizes)->Name("SavePng");
BENCHMARK(SaveJpegGuiThread)->Apply(bench::ScreenSizes)->Name("SaveJpegGuiThread");
BENCHMARK(SaveBmpGuiThread)->Apply(bench::ScreenSizes)->Name("SaveBmpGuiThread");
BENCHMARK(SavePngGuiThread)->Apply(bench::ScreenSizes)->Name("SavePngGuiThread");
BENCHMARK(OpenBigJpegWhole)->Apply(bench::ScreenSizes)->Name("OpenBigJpeg");
BENCHMARK(OpenBigJpegGuiThread)->Apply(bench::ScreenSizes)->Name("OpenBigJpegGuiThread");
BENCHMARK(WriteChecked)->Apply(bench::ScreenSizes)->Name("WriteBmpBytesChecked");
BENCHMARK(WriteQSaveFile)->Apply(bench::ScreenSizes)->Name("WriteBmpBytesQSaveFile");
BENCHMARK(ZoomedRepaint)->Apply(bench::ScreenSizes)->Name("ZoomedRepaint");

int main(int argc, char** argv) { return bench::RunAll(argc, argv, "Copy"); }
