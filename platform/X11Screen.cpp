#include "platform/X11Screen.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QThread>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

namespace X11Screen {

xcb_connection_t* Connection() {
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

namespace {

xcb_screen_t* DefaultScreen(xcb_connection_t* c) {
    // The program draws on the screen Qt opened; Qt opens the display's default one.
    int number = 0;
    if (const char* display = std::getenv("DISPLAY")) {
        if (const char* dot = std::strrchr(display, '.'); dot && std::strchr(display, ':') < dot)
            number = std::atoi(dot + 1);
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (; it.rem; --number, xcb_screen_next(&it))
        if (number <= 0) return it.data;
    return nullptr;
}

// Bits per pixel of the server's images at this depth.
int BitsPerPixel(xcb_connection_t* c, int depth) {
    xcb_format_iterator_t it = xcb_setup_pixmap_formats_iterator(xcb_get_setup(c));
    for (; it.rem; xcb_format_next(&it))
        if (it.data->depth == depth) return it.data->bits_per_pixel;
    return 0;
}

// Rows of 32-bit pixels as the server sends them, made into an opaque RGB32 image.
QImage FromServerRows(const uint8_t* data, int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    if (image.isNull()) return {};
    const size_t stride = size_t(w) * 4;
    for (int y = 0; y < h; ++y) {
        const auto* in = reinterpret_cast<const uint32_t*>(data + stride * size_t(y));
        auto* out = reinterpret_cast<uint32_t*>(image.scanLine(y));
        // The server leaves the padding byte as it likes; RGB32 wants it opaque.
        for (int x = 0; x < w; ++x) out[x] = in[x] | 0xFF000000u;
    }
    return image;
}

bool ShmAvailable(xcb_connection_t* c) {
    if (qEnvironmentVariableIsSet("PEMBLO_NO_SHM")) return false;
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_shm_id);
    return ext && ext->present;
}

// Rows [from, to) of 32-bit pixels made opaque in place: the server leaves the padding
// byte as it likes; RGB32 wants it 0xFF.
void MakeOpaque(uint32_t* pixels, int w, int from, int to) {
    for (size_t i = size_t(from) * size_t(w), n = size_t(to) * size_t(w); i < n; ++i) pixels[i] |= 0xFF000000u;
}

// Reads the root window into memory attached as segment, in bands of rows asked for all
// at once: the server fills a band while the rows before it are made opaque here.
bool ReadIntoSegment(xcb_connection_t* c, xcb_window_t root, xcb_shm_seg_t segment, uint32_t* pixels, int w, int h) {
    constexpr int kBands = 8;
    const int rows = (h + kBands - 1) / kBands;
    xcb_shm_get_image_cookie_t cookies[kBands];
    int bands = 0;
    for (int top = 0; top < h; top += rows, ++bands)
        cookies[bands] = xcb_shm_get_image(c, root, 0, int16_t(top), uint16_t(w), uint16_t(std::min(rows, h - top)), ~0u,
                                           XCB_IMAGE_FORMAT_Z_PIXMAP, segment, uint32_t(size_t(top) * size_t(w) * 4));
    xcb_flush(c);
    bool got = true;
    for (int i = 0; i < bands; ++i) {
        xcb_generic_error_t* error = nullptr;
        xcb_shm_get_image_reply_t* reply = xcb_shm_get_image_reply(c, cookies[i], &error);
        got = got && reply != nullptr;
        std::free(reply);
        // A server that cannot share memory with us (a remote display) says so here.
        std::free(error);
        if (got) MakeOpaque(pixels, w, i * rows, std::min(h, (i + 1) * rows));
    }
    return got;
}

// Memory shared with the server, attached on both sides.
struct Segment {
    void* memory = nullptr;
    size_t bytes = 0;
    xcb_shm_seg_t id = 0;
};

// The last capture's segment, once its picture has gone (the surface closed), kept for
// the next capture of the same size: a fresh screen-sized segment costs more in page
// faults, on both sides, than the read itself. One frame is held for it while off.
struct Spares {
    std::mutex lock;
    std::optional<Segment> spare;
    std::vector<xcb_shm_seg_t> toDetach;  // done on the GUI thread, at the next capture
};
Spares& Kept() {
    static Spares spares;
    return spares;
}

// Called wherever the last copy of a captured picture goes, on any thread.
void Release(void* info) {
    auto* segment = static_cast<Segment*>(info);
    Spares& kept = Kept();
    {
        std::lock_guard<std::mutex> hold(kept.lock);
        if (!kept.spare) {
            kept.spare = *segment;
            delete segment;
            return;
        }
        kept.toDetach.push_back(segment->id);
    }
    shmdt(segment->memory);
    delete segment;
}

// A segment of bytes attached on both sides: the spare when it fits, else a new one.
std::optional<Segment> TakeSegment(xcb_connection_t* c, size_t bytes) {
    Spares& kept = Kept();
    std::optional<Segment> spare;
    std::vector<xcb_shm_seg_t> detach;
    {
        std::lock_guard<std::mutex> hold(kept.lock);
        spare = std::exchange(kept.spare, std::nullopt);
        detach.swap(kept.toDetach);
    }
    if (spare && spare->bytes != bytes) {
        detach.push_back(spare->id);
        shmdt(spare->memory);
        spare.reset();
    }
    for (xcb_shm_seg_t id : detach) xcb_shm_detach(c, id);
    if (spare) return spare;
    const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (id < 0) return std::nullopt;
    void* memory = shmat(id, nullptr, 0);
    // Marked for removal at once: it goes when the last attachment does, even if we crash.
    shmctl(id, IPC_RMID, nullptr);
    if (memory == reinterpret_cast<void*>(-1)) return std::nullopt;
    const xcb_shm_seg_t segment = xcb_generate_id(c);
    xcb_generic_error_t* error = xcb_request_check(c, xcb_shm_attach_checked(c, segment, uint32_t(id), 0));
    // A server that cannot share memory with us (a remote display) says so here.
    const bool attached = !error;
    std::free(error);
    if (!attached) {
        shmdt(memory);
        return std::nullopt;
    }
    return Segment{memory, bytes, segment};
}

// Through a shared memory segment: the server writes the pixels straight into our
// memory instead of sending them down the socket, and the segment then becomes the
// image itself.
QImage CaptureShm(xcb_connection_t* c, xcb_window_t root, int w, int h) {
    const std::optional<Segment> segment = TakeSegment(c, size_t(w) * size_t(h) * 4);
    if (!segment) return {};
    if (!ReadIntoSegment(c, root, segment->id, static_cast<uint32_t*>(segment->memory), w, h)) {
        xcb_shm_detach(c, segment->id);
        xcb_flush(c);
        shmdt(segment->memory);
        return {};
    }
    return QImage(static_cast<uchar*>(segment->memory), w, h, w * 4, QImage::Format_RGB32, Release,
                  new Segment(*segment));
}

QImage CaptureSocket(xcb_connection_t* c, xcb_window_t root, int x, int y, int w, int h) {
    xcb_generic_error_t* error = nullptr;
    xcb_get_image_reply_t* reply = xcb_get_image_reply(
        c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, root, int16_t(x), int16_t(y), uint16_t(w), uint16_t(h), ~0u),
        &error);
    std::free(error);
    if (!reply) return {};
    QImage image;
    if (size_t(xcb_get_image_data_length(reply)) >= size_t(w) * size_t(h) * 4)
        image = FromServerRows(xcb_get_image_data(reply), w, h);
    std::free(reply);
    return image;
}

}  // namespace

bool Available() { return Connection() != nullptr; }

QImage CaptureRoot() {
    xcb_connection_t* c = Connection();
    if (!c) return {};
    xcb_screen_t* screen = DefaultScreen(c);
    if (!screen) return {};
    const int w = screen->width_in_pixels, h = screen->height_in_pixels;
    // Only the common true-colour layout is read directly; anything else goes the slow way.
    if (screen->root_depth != 24 || BitsPerPixel(c, 24) != 32 || w <= 0 || h <= 0) return {};
    if (ShmAvailable(c)) {
        QImage image = CaptureShm(c, screen->root, w, h);
        if (!image.isNull()) return image;
    }
    return CaptureSocket(c, screen->root, 0, 0, w, h);
}

QImage CaptureArea(const QRect& area) {
    xcb_connection_t* c = Connection();
    if (!c) return {};
    xcb_screen_t* screen = DefaultScreen(c);
    if (!screen || screen->root_depth != 24 || BitsPerPixel(c, 24) != 32) return {};
    const QRect r = area & QRect(0, 0, screen->width_in_pixels, screen->height_in_pixels);
    if (r.isEmpty()) return {};
    return CaptureSocket(c, screen->root, r.x(), r.y(), r.width(), r.height());
}

bool WaitUncovered(const QRect& area, const QImage& covered, int limitMs) {
    if (covered.isNull()) return false;
    QElapsedTimer waited;
    waited.start();
    QImage last;
    bool changed = false;
    while (waited.elapsed() < limitMs) {
        QThread::msleep(changed ? 30 : 5);
        const QImage now = CaptureArea(area);
        if (now.isNull()) return false;
        // Once the window's pixels are gone, the window beneath may still be drawing
        // (a repaint in several pieces): done when a look a moment later shows no change.
        if (changed && now == last) return true;
        if (now != covered) changed = true;
        last = now;
    }
    return false;
}

bool WaitUnmapped(unsigned long window, int limitMs, const QRect& area, const QImage& covered) {
    xcb_connection_t* c = Connection();
    if (!c || window == 0) return false;
    xcb_screen_t* screen = DefaultScreen(c);
    if (!screen) return false;
    QElapsedTimer waited;
    waited.start();
    // The server handles requests in order, so these answers come after the toolbar's
    // unmap is done. A window manager's frame around it goes a moment later, when the
    // manager has seen the unmap: wait for the window's top level to go too.
    for (;;) {
        xcb_window_t top = xcb_window_t(window);
        bool unmapped = true;
        for (int depth = 0; depth < 8; ++depth) {
            xcb_get_window_attributes_reply_t* attributes =
                xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, top), nullptr);
            if (attributes && attributes->map_state != XCB_MAP_STATE_UNMAPPED) unmapped = false;
            std::free(attributes);
            xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, top), nullptr);
            const xcb_window_t parent = tree ? tree->parent : xcb_window_t(XCB_WINDOW_NONE);
            std::free(tree);
            if (!unmapped || parent == XCB_WINDOW_NONE || parent == screen->root) break;
            top = parent;
        }
        if (unmapped) break;
        if (waited.elapsed() >= limitMs) return true;
        QThread::msleep(2);
    }
    // A compositor draws the screen from its own buffers at its next frame; give it the
    // frame or two it needs, within the limit.
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(0);
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, uint16_t(name.size()), name.constData()), nullptr);
    bool composited = false;
    if (atom && atom->atom != XCB_ATOM_NONE) {
        xcb_get_selection_owner_reply_t* owner =
            xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atom->atom), nullptr);
        composited = owner && owner->owner != XCB_WINDOW_NONE;
        std::free(owner);
    }
    std::free(atom);
    // Without a compositor the windows under the toolbar repaint what it uncovered
    // themselves, and nothing tells us when they are done: the caller waits the old way.
    if (!composited) return false;
    // The compositor draws the place from the windows' own complete buffers, in one go:
    // the first look that no longer shows the window is the screen as it stays.
    const int frames = std::clamp(limitMs - int(waited.elapsed()), 0, 34);
    if (covered.isNull() || area.isEmpty()) {
        QThread::msleep(unsigned(frames));
        return true;
    }
    QElapsedTimer watched;
    watched.start();
    while (watched.elapsed() < frames) {
        const QImage now = CaptureArea(area);
        if (now.isNull() || now != covered) break;
        QThread::usleep(500);
    }
    return true;
}

bool OnlyRootBeneath(const QRect& area) {
    xcb_connection_t* c = Connection();
    if (!c) return false;
    xcb_screen_t* screen = DefaultScreen(c);
    if (!screen) return false;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, screen->root), nullptr);
    if (!tree) return false;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    const int n = xcb_query_tree_children_length(tree);
    // Asked for all at once: one trip to the server, not one per window.
    std::vector<xcb_get_window_attributes_cookie_t> attributes(static_cast<size_t>(n));
    std::vector<xcb_get_geometry_cookie_t> geometries(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        attributes[size_t(i)] = xcb_get_window_attributes(c, children[i]);
        geometries[size_t(i)] = xcb_get_geometry(c, children[i]);
    }
    bool alone = true;
    for (int i = 0; i < n; ++i) {
        xcb_get_window_attributes_reply_t* a = xcb_get_window_attributes_reply(c, attributes[size_t(i)], nullptr);
        xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, geometries[size_t(i)], nullptr);
        // Input-only windows show nothing; an unreadable one counts as shown.
        const bool shows = !a || !g || (a->map_state == XCB_MAP_STATE_VIEWABLE && a->_class != XCB_WINDOW_CLASS_INPUT_ONLY);
        if (shows && (!g || QRect(g->x, g->y, g->width + 2 * g->border_width, g->height + 2 * g->border_width)
                                .intersects(area)))
            alone = false;
        std::free(a);
        std::free(g);
    }
    std::free(tree);
    return alone;
}

}  // namespace X11Screen
