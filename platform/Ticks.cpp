#include "platform/Ticks.h"
#include "platform/X11Screen.h"

#include <qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QThread>

namespace {

std::function<std::uint64_t()>& InjectedSource() {
    static std::function<std::uint64_t()> source;
    return source;
}

const QElapsedTimer& ProgramClock() {
    static const QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock;
}

// Sends what Qt has queued for the X server (an unmap, say) right away, so the
// server acts on it while we wait instead of when the event loop next blocks.
void FlushWindowSystem() {
    if (xcb_connection_t* connection = X11Screen::Connection()) xcb_flush(connection);
}

}  // namespace

std::uint64_t GetTickCount() {
    if (InjectedSource()) return InjectedSource()();
    return std::uint64_t(ProgramClock().elapsed());
}

void BusyWait(int ms) {
    if (ms <= 0) return;
    const std::uint64_t start = GetTickCount();
    const bool realClock = !InjectedSource();
    while (GetTickCount() - start < std::uint64_t(ms)) {
        FlushWindowSystem();
        if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        // A short nap keeps the wait from eating a whole core; the pause stays as long.
        if (realClock) QThread::usleep(500);
    }
    FlushWindowSystem();
}

void SetTickSource(std::function<std::uint64_t()> source) { InjectedSource() = std::move(source); }
