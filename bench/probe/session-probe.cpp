// What bench/session-measure cannot do from the shell with the precision it needs:
//   session-probe ping WINDOW SECONDS
//       sends _NET_WM_PING to the window, one after the other's reply, for SECONDS (or until
//       SIGTERM), and prints the longest wait for a reply in ms (a line each time it grows;
//       the last line is the answer). A Qt program answers on
//       its GUI thread, so the longest wait is the longest time that thread did not look at
//       its events.
//   session-probe latency X Y COUNT
//       holds the left button down at (X, Y), then moves the pointer right in steps of 6
//       pixels at 125 Hz, and for each step times the moment the event is sent to the moment
//       the screen (read from the root window) changes at the new place. Prints the median
//       and the 90th percentile in ms.
//   session-probe jpeg FILE WIDTH HEIGHT
//       writes a photograph-like JPEG of that size.
//   session-probe copy WIDTH HEIGHT
//       the baseline of the switch-on: the median time of a copy of one screen-sized RGB32
//       frame into freshly allocated memory, in ms.
// Qt before Xlib, whose macros (Bool, Status) clash with Qt's names.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRadialGradient>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

volatile sig_atomic_t stopped = 0;

double MsSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

bool HasPingProtocol(Display* d, Window w) {
    Atom* protocols = nullptr;
    int n = 0;
    if (!XGetWMProtocols(d, w, &protocols, &n)) return false;
    const Atom ping = XInternAtom(d, "_NET_WM_PING", False);
    bool found = false;
    for (int i = 0; i < n; ++i) found |= protocols[i] == ping;
    XFree(protocols);
    return found;
}

int Ping(Display* d, Window w, double seconds) {
    if (!HasPingProtocol(d, w)) {
        std::fprintf(stderr, "session-probe: window 0x%lx does not take _NET_WM_PING\n", w);
        return 1;
    }
    const Window root = DefaultRootWindow(d);
    const Atom protocols = XInternAtom(d, "WM_PROTOCOLS", False);
    const Atom ping = XInternAtom(d, "_NET_WM_PING", False);
    // Qt sends the reply to the root window for those selecting StructureNotify there.
    XSelectInput(d, root, StructureNotifyMask | SubstructureNotifyMask);
    signal(SIGTERM, [](int) { stopped = 1; });
    signal(SIGINT, [](int) { stopped = 1; });
    const auto start = Clock::now();
    double longest = 0;
    long count = 0;
    unsigned long serial = 1;
    while (MsSince(start) < seconds * 1000) {
        if (stopped) break;
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = w;
        e.xclient.message_type = protocols;
        e.xclient.format = 32;
        e.xclient.data.l[0] = long(ping);
        e.xclient.data.l[1] = long(++serial);  // stands for the timestamp; echoed back
        e.xclient.data.l[2] = long(w);
        XSendEvent(d, w, False, NoEventMask, &e);
        XFlush(d);
        const auto sent = Clock::now();
        bool answered = false;
        while (!answered && MsSince(start) < seconds * 1000 + 5000) {
            while (XPending(d)) {
                XEvent r;
                XNextEvent(d, &r);
                if (r.type == ClientMessage && r.xclient.message_type == protocols &&
                    Atom(r.xclient.data.l[0]) == ping && r.xclient.data.l[1] == long(serial))
                    answered = true;
            }
            if (answered) break;
            pollfd x{ConnectionNumber(d), POLLIN, 0};
            poll(&x, 1, 1);
        }
        const double waited = MsSince(sent);
        ++count;
        // Each new longest at once: whatever ends the watch, the figure so far is out.
        if (waited > longest || count == 1) {
            longest = std::max(longest, waited);
            std::printf("%.1f %ld\n", longest, count);
            std::fflush(stdout);
        }
        if (!answered) break;
        usleep(2000);
    }
    std::printf("%.1f %ld\n", longest, count);
    return 0;
}

// XTest, loaded at run time: only its run-time library is on every machine with xdotool.
using FakeMotion = int (*)(Display*, int, int, int, unsigned long);
using FakeButton = int (*)(Display*, unsigned int, Bool, unsigned long);

bool PixelsDiffer(XImage* a, XImage* b) {
    for (int y = 0; y < a->height; ++y)
        for (int x = 0; x < a->width; ++x)
            if (XGetPixel(a, x, y) != XGetPixel(b, x, y)) return true;
    return false;
}

int Latency(Display* d, int x0, int y0, int count) {
    void* xtst = dlopen("libXtst.so.6", RTLD_NOW);
    auto motion = xtst ? reinterpret_cast<FakeMotion>(dlsym(xtst, "XTestFakeMotionEvent")) : nullptr;
    auto button = xtst ? reinterpret_cast<FakeButton>(dlsym(xtst, "XTestFakeButtonEvent")) : nullptr;
    if (!motion || !button) {
        std::fprintf(stderr, "session-probe: libXtst.so.6 is missing\n");
        return 1;
    }
    const Window root = DefaultRootWindow(d);
    motion(d, -1, x0, y0, 0);
    button(d, 1, True, 0);
    XSync(d, False);
    usleep(100000);
    std::vector<double> waits;
    constexpr int kStep = 6, kBox = 5;
    for (int i = 1; i <= count; ++i) {
        const auto tick = Clock::now();
        const int x = x0 + i * kStep;
        XImage* before = XGetImage(d, root, x - kBox / 2, y0 - kBox / 2, kBox, kBox, AllPlanes, ZPixmap);
        const auto sent = Clock::now();
        motion(d, -1, x, y0, 0);
        XFlush(d);
        double waited = -1;
        while (MsSince(sent) < 200) {
            XImage* now = XGetImage(d, root, x - kBox / 2, y0 - kBox / 2, kBox, kBox, AllPlanes, ZPixmap);
            const bool changed = PixelsDiffer(before, now);
            XDestroyImage(now);
            if (changed) {
                waited = MsSince(sent);
                break;
            }
        }
        XDestroyImage(before);
        if (waited >= 0) waits.push_back(waited);
        // The next event 8 ms after this one, as a 125 Hz mouse sends them.
        const double left = 8.0 - MsSince(tick);
        if (left > 0) usleep(useconds_t(left * 1000));
    }
    button(d, 1, False, 0);
    XSync(d, False);
    if (waits.empty()) {
        std::printf("none 0\n");
        return 0;
    }
    std::sort(waits.begin(), waits.end());
    std::printf("%.2f %.2f %zu\n", waits[waits.size() / 2], waits[waits.size() * 9 / 10], waits.size());
    return 0;
}

int Jpeg(int argc, char** argv, const char* file, int w, int h) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QImage image(w, h, QImage::Format_RGB32);
    QPainter p(&image);
    QRadialGradient sky(w * 0.3, h * 0.3, w * 0.8);
    sky.setColorAt(0, QColor(250, 230, 180));
    sky.setColorAt(1, QColor(40, 60, 120));
    p.fillRect(image.rect(), sky);
    std::srand(7);
    for (int i = 0; i < 400; ++i) {
        p.setBrush(QColor(std::rand() % 256, std::rand() % 256, std::rand() % 256));
        p.drawEllipse(std::rand() % w, std::rand() % h, 50 + std::rand() % 400, 50 + std::rand() % 400);
    }
    p.end();
    return image.save(QString::fromLocal8Bit(file), "JPG", 90) ? 0 : 1;
}

// Fresh memory each time, as a switch-on's frame is: the page faults are part of the cost.
int FreshCopy(int w, int h) {
    const size_t bytes = size_t(w) * size_t(h) * 4;
    std::vector<unsigned char> source(bytes, 0x5a);
    std::vector<double> times;
    for (int i = 0; i < 15; ++i) {
        const auto start = Clock::now();
        // Mapped, not allocated: an allocator would hand back the same warm pages each time.
        void* frame = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (frame == MAP_FAILED) return 1;
        std::memcpy(frame, source.data(), bytes);
        asm volatile("" : : "r"(frame) : "memory");
        times.push_back(MsSince(start));
        munmap(frame, bytes);
    }
    std::sort(times.begin(), times.end());
    std::printf("%.2f\n", times[times.size() / 2]);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && !std::strcmp(argv[1], "jpeg")) return Jpeg(argc, argv, argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
    if (argc == 4 && !std::strcmp(argv[1], "copy")) return FreshCopy(std::atoi(argv[2]), std::atoi(argv[3]));
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "session-probe: no display\n");
        return 1;
    }
    if (argc == 4 && !std::strcmp(argv[1], "ping")) return Ping(d, Window(std::strtoul(argv[2], nullptr, 0)), std::atof(argv[3]));
    if (argc == 5 && !std::strcmp(argv[1], "latency")) return Latency(d, std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]));
    std::fprintf(stderr,
                 "usage: session-probe ping WINDOW SECONDS | latency X Y COUNT | jpeg FILE WIDTH HEIGHT |"
                 " copy WIDTH HEIGHT\n");
    return 2;
}
