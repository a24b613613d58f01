// Sharing the lesson at 1920 × 1080 and 3840 × 2160, against one plain copy of a
// screen-sized bitmap at the same size: the whole PDF of three pages (the annotated
// screen, a whiteboard and a blackboard page), encoded and written as the worker does;
// what the GUI thread does for a PDF save (gathering the pages) and for a copy (taking
// the picture); and the copy's PNG, which the worker makes.

#include <QTemporaryDir>

#include "BenchProgram.h"
#include "BenchSupport.h"
#include "boards/Boards.h"
#include "graphics/ImageCodecs.h"
#include "graphics/PdfWriter.h"
#include "platform/FileWrite.h"
#include "surface/Share.h"

namespace {


// A board page: one colour with a few written lines.
QImage Board(int w, int h, QRgb paper, QRgb ink) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(paper);
    for (int line = 1; line < 12; ++line)
        for (int y = line * h / 12; y < line * h / 12 + 4; ++y)
            for (int x = w / 10; x < w * (5 + line % 4) / 10; ++x) image.setPixel(x, y, ink);
    return image;
}

std::vector<PdfWriter::Page> ThreePages(int w, int h) {
    return {{bench::Desktop(w, h), QStringLiteral("屏幕")},
            {Board(w, h, qRgb(250, 250, 250), qRgb(200, 0, 0)), QStringLiteral("白板 第1页")},
            {Board(w, h, qRgb(20, 60, 40), qRgb(255, 255, 255)), QStringLiteral("黑板 第1页")}};
}

void PdfThreePages(benchmark::State& state) {
    const std::vector<PdfWriter::Page> pages = ThreePages(int(state.range(0)), int(state.range(1)));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lesson.pdf"));
    qint64 bytes = 0;
    for (auto _ : state) {
        const QByteArray pdf = PdfWriter::Write(pages);
        QString error;
        if (pdf.isEmpty() || !FileWrite::WriteWholeFile(path, pdf, &error))
            state.SkipWithError("the write failed");
        bytes = pdf.size();
    }
    state.counters["MiB"] = double(bytes) / (1 << 20);
}

// The program with the screen and a page of each board drawn on, the blackboard shown.
struct Lesson : bench::BenchProgram {
    Lesson(int w, int h) : BenchProgram(bench::Desktop(w, h)) {
        auto draw = [] {
            TCanvas& c = CurrentSurface->Canvas();
            c.Pen.Color = clRed;
            c.Pen.Width = 4;
            c.MoveTo(100, 100);
            c.LineTo(600, 400);
        };
        draw();
        OpenWhiteboard(*CurrentSurface, *MainToolbar);
        draw();
        OpenBlackboard(*CurrentSurface, *MainToolbar);
        draw();
    }
};

void GatherPages(benchmark::State& state) {
    Lesson lesson(int(state.range(0)), int(state.range(1)));
    for (auto _ : state) {
        std::vector<PdfWriter::Page> pages = LessonPages(*CurrentSurface, *MainToolbar);
        if (pages.size() != 3) state.SkipWithError("not the three pages");
        benchmark::DoNotOptimize(pages.data());
    }
}

void TakeCopiedPicture(benchmark::State& state) {
    Lesson lesson(int(state.range(0)), int(state.range(1)));
    for (auto _ : state) {
        QImage copied = CopiedPicture(*CurrentSurface);
        benchmark::DoNotOptimize(copied.constBits());
    }
}

void CopyPng(benchmark::State& state) {
    const QImage desktop = bench::Desktop(int(state.range(0)), int(state.range(1)));
    for (auto _ : state) {
        const QByteArray png = ImageCodecs::EncodePng(desktop);
        if (png.isEmpty()) state.SkipWithError("no PNG");
        benchmark::DoNotOptimize(png.constData());
    }
}

}  // namespace

BENCHMARK(bench::Copy)->Apply(bench::ScreenSizes)->Name("Copy");
BENCHMARK(PdfThreePages)->Apply(bench::ScreenSizes)->Name("PdfThreePagesWritten");
BENCHMARK(GatherPages)->Apply(bench::ScreenSizes)->Name("PdfPagesGatheredOnGuiThread");
BENCHMARK(TakeCopiedPicture)->Apply(bench::ScreenSizes)->Name("CopyPictureTakenOnGuiThread");
BENCHMARK(CopyPng)->Apply(bench::ScreenSizes)->Name("CopyPngOnWorker");

int main(int argc, char** argv) { return bench::RunAll(argc, argv, "Copy"); }
