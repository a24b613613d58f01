// Geometry figures spanning the screen: one preview step of the four-quadrant
// coordinate system (106), the cylinder and the parallelogram, and the coordinate
// system's release step that lays the dashed grid, at spacings 40 and 1. All against
// one plain copy of a screen-sized bitmap.

#include "BenchProgram.h"
#include "BenchSupport.h"
#include "tools/Tool.h"
#include "tools/geometry/Geometry.h"

namespace {

void MoveStep(benchmark::State& state, int code) {
    const int w = state.range(0), h = state.range(1);
    bench::BenchProgram program(w, h);
    MainToolbar->ChooseTool(code);
    CurrentSurface->Image1MouseDown(Qt::LeftButton, Qt::NoModifier, 10, 10);
    bool far = false;
    for (auto _ : state) {
        far = !far;
        CurrentSurface->Image1MouseMove(Qt::NoModifier, far ? w - 20 : w - 30, far ? h - 20 : h - 25);
        benchmark::ClobberMemory();
    }
    CurrentSurface->Image1MouseUp(Qt::LeftButton, Qt::NoModifier, w - 20, h - 20);
}

// The tool's release step alone: axes and the whole grid over the screen (the frame's
// history push that follows is measured with the history).
void GridRelease(benchmark::State& state, const char* spacing) {
    const int w = state.range(0), h = state.range(1);
    bench::BenchProgram program(w, h);
    MainToolbar->ChooseTool(106);
    GeometryPanels& panel = CurrentSurface->State<GeometryPanels>();
    panel.ComboBox1061->setEditText(QString::fromLatin1(spacing));
    panel.ComboBox1062->setEditText(QString::fromLatin1(spacing));
    DrawingSurface& s = *CurrentSurface;
    const Tool* tool = ToolFor(106);
    for (auto _ : state) {
        s.PressPoint = s.PrevPoint = Point(10, 10);
        s.CurPoint = Point(w - 20, h - 20);
        tool->Release(s);
        benchmark::ClobberMemory();
    }
}

}  // namespace

BENCHMARK(bench::Copy)->Apply(bench::ScreenSizes)->Name("Copy");
BENCHMARK_CAPTURE(MoveStep, axes, 106)->Apply(bench::ScreenSizes)->Name("CoordinateSystemMove");
BENCHMARK_CAPTURE(MoveStep, cylinder, 110)->Apply(bench::ScreenSizes)->Name("CylinderMove");
BENCHMARK_CAPTURE(MoveStep, parallelogram, 109)->Apply(bench::ScreenSizes)->Name("ParallelogramMove");
BENCHMARK_CAPTURE(GridRelease, spacing40, "40")->Apply(bench::ScreenSizes)->Name("GridReleaseSpacing40");
BENCHMARK_CAPTURE(GridRelease, spacing1, "1")->Apply(bench::ScreenSizes)->Name("GridReleaseSpacing1");

int main(int argc, char** argv) { return bench::RunAll(argc, argv, "Copy"); }
