/*
 * Starts a private Xvfb for one test and holds two routes to it: an xcb connection that reads the
 * screen, and xdotool processes that act on it. StartServer must come first, since it sets the
 * display name, the connection and the root window the other methods use. The input and
 * window-lookup methods go through On, while Grab asks the server directly.
 */
#include "OwnServer.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "Harness.h"

namespace e2e {

void OwnServer::TearDown() {
    if (x_) xcb_disconnect(x_);
    x_ = nullptr;
    if (server_.state() != QProcess::NotRunning) {
        server_.terminate();
        if (!server_.waitForFinished(3000)) server_.kill();
    }
}

// A failed ASSERT leaves only this function, so a caller that must stop has to check for the fatal
// failure itself.
void OwnServer::StartServer(QSize size) {
    size_ = size;
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    server_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server_.start(QStringLiteral("Xvfb"),
                  {"-displayfd", QString::number(fds[1]), "-screen", "0",
                   QStringLiteral("%1x%2x24").arg(size.width()).arg(size.height()), "+extension", "RANDR",
                   "-noreset", "-nolisten", "tcp"});
    ASSERT_TRUE(server_.waitForStarted());
    ::close(fds[1]);
    char buf[16] = {};
    // Blocks until Xvfb writes the display number it picked. With our copy of the write end
    // closed, a server that dies early gives 0 here instead of a hang.
    const ssize_t n = ::read(fds[0], buf, sizeof buf - 1);
    ::close(fds[0]);
    ASSERT_GT(n, 0);
    display_ = QStringLiteral(":") + QString::fromLatin1(buf).trimmed();
    x_ = xcb_connect(display_.toLatin1().constData(), nullptr);
    ASSERT_FALSE(xcb_connection_has_error(x_));
    root_ = xcb_setup_roots_iterator(xcb_get_setup(x_)).data;
}

QByteArray OwnServer::On(const QString& program, const QStringList& args) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display_);
    p.setProcessEnvironment(env);
    p.start(program, args);
    p.waitForFinished(20000);
    return p.readAllStandardOutput();
}

void OwnServer::MoveTo(QPoint p) { Xdo({"mousemove", QString::number(p.x()), QString::number(p.y())}); }

void OwnServer::ClickAt(QPoint p) {
    MoveTo(p);
    Xdo({"click", "1"});
}

// The button stays down in the server between the separate xdotool runs. From (0, 0) to (80, 40)
// in 8 steps, the moves are (10, 5), (20, 10) and so on, ending exactly on the target.
void OwnServer::Drag(QPoint from, QPoint to, int steps) {
    MoveTo(from);
    Xdo({"mousedown", "1"});
    for (int i = 1; i <= steps; ++i) MoveTo(from + (to - from) * i / steps);
    Xdo({"mouseup", "1"});
}

QImage OwnServer::Grab() {
    QImage shot(size_, QImage::Format_RGB32);
    // In bands: one reply for a whole 4K screen would be larger than a server allows.
    constexpr int kBand = 128;
    for (int top = 0; top < size_.height(); top += kBand) {
        // The last band may be shorter: a height of 1080 gives eight bands of 128 rows and one of
        // 56.
        const int rows = std::min(kBand, size_.height() - top);
        xcb_get_image_reply_t* reply =
            xcb_get_image_reply(x_,
                                xcb_get_image(x_, XCB_IMAGE_FORMAT_Z_PIXMAP, root_->root, 0, int16_t(top),
                                              uint16_t(size_.width()), uint16_t(rows), ~0u),
                                nullptr);
        if (!reply) return QImage();
        const uint8_t* data = xcb_get_image_data(reply);
        for (int y = 0; y < rows; ++y) {
            auto* line = reinterpret_cast<QRgb*>(shot.scanLine(top + y));
            std::memcpy(line, data + size_t(y) * size_.width() * 4, size_t(size_.width()) * 4);
            // Depth 24 leaves the fourth byte undefined; setting it makes pixels comparable with
            // qRgb values.
            for (int x = 0; x < size_.width(); ++x) line[x] |= 0xFF000000u;
        }
        free(reply);
    }
    return shot;
}

QRect OwnServer::WindowRect(const QString& title) {
    // Several windows can match; the first id listed is taken.
    const QString id =
        QString::fromUtf8(On(QStringLiteral("xdotool"), {"search", "--onlyvisible", "--name", title}))
            .trimmed()
            .section('\n', 0, 0);
    if (id.isEmpty()) return {};
    return GeometryFromShell(QString::fromUtf8(On(QStringLiteral("xdotool"), {"getwindowgeometry", "--shell", id})));
}

QRect OwnServer::Settled() {
    return e2e::Settled([this] { return Toolbar(); });
}

}  // namespace e2e
