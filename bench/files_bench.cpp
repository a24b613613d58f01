// Saving the surface as JPEG and as BMP through the toolbar's save command (view image,
// encoding, writing the file), the file layer alone (a screen-sized BMP's bytes written
// whole and synced, next to QSaveFile doing the same), and one repaint of the whole view
// zoomed in one step, against one plain copy of a screen-sized bitmap at the same size.

#include <QSaveFile>
#include <QTemporaryDir>

#include "BenchProgram.h"
#include "BenchSupport.h"
#include "graphics/ImageCodecs.h"
#include "platform/FileWrite.h"
#include "platform/Screen.h"
#include "platform/ScriptedDialogs.h"
#include "surface/DrawingSurface.h"
#include "toolbar/ToolbarWindow.h"

namespace {

// A desktop with gradients, fine detail and flat areas, so that the encoders work as
// hard as on a real screen (a flat colour would flatter JPEG).
QImage Desktop(int w, int h) {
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

// The program's forms over an injected screen of the given size, pointer on, with
// scripted dialogs that always save to the same file and allow replacing it.
struct Program : bench::BenchProgram {
    QTemporaryDir files;
    Program(int w, int h) : BenchProgram(Desktop(w, h)) {}
    void Save(const QString& name) {
        dialogs.ClearRecords();
        dialogs.AnswerSaveFileName(files.filePath(name));
        dialogs.AnswerQuestion(true);
        MainToolbar->SpeedButton15Click();
    }
};

void SaveAs(benchmark::State& state, const QString& name) {
    Program program(state.range(0), state.range(1));
    program.Save(name);  // the file exists from now on, as when a teacher saves again
    for (auto _ : state) program.Save(name);
    if (program.dialogs.Messages().size() > 1 ||
        (name.endsWith(QLatin1String(".jpg")) && program.dialogs.Messages().size() != 1))
        state.SkipWithError("the save reported a failure");
}

void SaveJpeg(benchmark::State& state) { SaveAs(state, QStringLiteral("bench.jpg")); }
void SaveBmp(benchmark::State& state) { SaveAs(state, QStringLiteral("bench.bmp")); }

// The bytes of a BMP of the desktop, replacing the same file again and again.
void WriteBytes(benchmark::State& state, bool checked) {
    const QByteArray bytes = ImageCodecs::EncodeBmp(Desktop(int(state.range(0)), int(state.range(1))));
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
BENCHMARK(WriteChecked)->Apply(bench::ScreenSizes)->Name("WriteBmpBytesChecked");
BENCHMARK(WriteQSaveFile)->Apply(bench::ScreenSizes)->Name("WriteBmpBytesQSaveFile");
BENCHMARK(ZoomedRepaint)->Apply(bench::ScreenSizes)->Name("ZoomedRepaint");

int main(int argc, char** argv) { return bench::RunAll(argc, argv, "Copy"); }
