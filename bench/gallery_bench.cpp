// The gallery: one move step of the floating copy, a whole drop of the largest picture
// at 很大 (press, moves, release with its history step) followed by its undo, and
// building the gallery on a new surface, against one plain copy of a screen-sized
// bitmap at the same size.

#include "BenchProgram.h"
#include "BenchSupport.h"
#include "gallery/Gallery.h"

namespace {

struct Program : bench::BenchProgram {
    Program(int w, int h) : BenchProgram(w, h) {
        ToggleGallery(*CurrentSurface);
        CurrentSurface->State<GalleryState>().RadioButton4->setChecked(true);
    }
    GalleryPicture& Largest() { return *FindGalleryPicture(*CurrentSurface, QStringLiteral("Image81")); }
};

void FloatingCopyMove(benchmark::State& state) {
    Program program(int(state.range(0)), int(state.range(1)));
    GalleryPicture& picture = program.Largest();
    Image100MouseDown(*CurrentSurface, picture, 5, 5);
    int step = 0;
    for (auto _ : state) {
        ++step;
        Image100MouseMove(*CurrentSurface, picture, -200 - step % 300, 100 + step % 200);
    }
    // Let go over the thumbnail: nothing stamped.
    Image100MouseUp(*CurrentSurface, picture, 5, 5);
}

void DropAndUndo(benchmark::State& state) {
    Program program(int(state.range(0)), int(state.range(1)));
    GalleryPicture& picture = program.Largest();
    for (auto _ : state) {
        Image100MouseDown(*CurrentSurface, picture, 5, 5);
        for (int i = 1; i <= 8; ++i) Image100MouseMove(*CurrentSurface, picture, 5 - 100 * i, 5 + 40 * i);
        Image100MouseUp(*CurrentSurface, picture, 5 - 800, 5 + 320);
        MainToolbar->Undo();
    }
}

void BuildGallery(benchmark::State& state) {
    Program program(int(state.range(0)), int(state.range(1)));
    for (auto _ : state) {
        state.PauseTiming();
        auto* surface = new DrawingSurface();
        state.ResumeTiming();
        AttachGallery(*surface);
        state.PauseTiming();
        delete surface;
        state.ResumeTiming();
    }
}

}  // namespace

BENCHMARK(bench::Copy)->Name("copy")->Apply(bench::ScreenSizes);
BENCHMARK(FloatingCopyMove)->Name("gallery_copy_move")->Apply(bench::ScreenSizes);
BENCHMARK(DropAndUndo)->Name("gallery_drop_undo")->Apply(bench::ScreenSizes);
BENCHMARK(BuildGallery)->Name("gallery_build")->Apply(bench::ScreenSizes);

int main(int argc, char** argv) { return bench::RunAll(argc, argv, "copy"); }
