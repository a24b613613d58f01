// History push with a full history, and undo, against one plain copy of a
// screen-sized bitmap at the same size.

#include "BenchSupport.h"
#include "about/aboutUnit.h"
#include "boards/blackboardUnit.h"
#include "boards/whiteboardUnit.h"
#include "platform/IniFile.h"
#include "platform/Screen.h"
#include "platform/Ticks.h"
#include "surface/Unit11.h"
#include "toolbar/Unit9.h"

#include <QTemporaryDir>

namespace {

// The program's forms over an injected screen of the given size, pointer on.
struct Program {
    QTemporaryDir ini;
    std::uint64_t tick = 0;
    Program(int w, int h) {
        SetIniFolder(ini.path());
        QImage screen(w, h, QImage::Format_RGB32);
        screen.fill(0x336699);
        Screen::InjectSource(screen);
        SetTickSource([this] { return tick += 200; });
        form9 = new Tform9();
        whiteboardForm = new TwhiteboardForm();
        blackboardForm = new TblackboardForm();
        aboutform = new Taboutform();
        form9->show();
        form9->jiaobianstart();
    }
    ~Program() {
        delete form9;
        delete aboutform;
        delete blackboardForm;
        delete whiteboardForm;
        form9 = nullptr;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetTickSource(nullptr);
        Screen::ClearInjectedSource();
    }
};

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
