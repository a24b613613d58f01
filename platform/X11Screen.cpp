#include "platform/X11Screen.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QThread>
#include <algorithm>
#include <cstdlib>
#include <cstring>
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

// Through a shared memory segment: the server writes the pixels straight into our
// memory instead of sending them down the socket, and the segment then becomes the
// image itself: a fresh screen-sized buffer costs more to fault in than to fill.
QImage CaptureShm(xcb_connection_t* c, xcb_window_t root, int w, int h) {
    const size_t bytes = size_t(w) * size_t(h) * 4;
    const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (id < 0) return {};
    void* memory = shmat(id, nullptr, 0);
    // Marked for removal at once: it goes when the last attachment does, even if we crash.
    shmctl(id, IPC_RMID, nullptr);
    if (memory == reinterpret_cast<void*>(-1)) return {};
    const xcb_shm_seg_t segment = xcb_generate_id(c);
    xcb_generic_error_t* error = xcb_request_check(c, xcb_shm_attach_checked(c, segment, uint32_t(id), 0));
    bool got = false;
    if (!error) {
        xcb_shm_get_image_reply_t* reply = xcb_shm_get_image_reply(
            c, xcb_shm_get_image(c, root, 0, 0, uint16_t(w), uint16_t(h), ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP, segment, 0),
            &error);
        got = reply != nullptr;
        std::free(reply);
        xcb_shm_detach(c, segment);
        xcb_flush(c);
    }
    // A server that cannot share memory with us (a remote display) says so here.
    std::free(error);
    if (!got) {
        shmdt(memory);
        return {};
    }
    auto* pixels = static_cast<uint32_t*>(memory);
    // The server leaves the padding byte as it likes; RGB32 wants it opaque.
    for (size_t i = 0, n = size_t(w) * size_t(h); i < n; ++i) pixels[i] |= 0xFF000000u;
    return QImage(static_cast<uchar*>(memory), w, h, w * 4, QImage::Format_RGB32,
                  [](void* m) { shmdt(m); }, memory);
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

bool WaitUnmapped(unsigned long window, int limitMs) {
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
    QThread::msleep(unsigned(std::clamp(limitMs - int(waited.elapsed()), 0, 34)));
    return true;
}

}  // namespace X11Screen
