/*
 * Keeps the choice of screen, converts between desktop units and pixels, and reads the screen's
 * picture. Two function-local statics carry the state between calls: an injected image and the
 * chosen screen. While an image is injected, the geometry and capture functions answer from it
 * before they ask Qt, though Current, Name and At still look at the real screens. Capture goes
 * through the portal in a Wayland session, else reads the X root window and falls back on Qt's own
 * grab; CaptureUncovered starts from Capture and replaces one part.
 */
#include "platform/Screen.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QThread>
#include <cmath>
#include <optional>

#include "platform/PortalScreenshot.h"
#include "platform/X11Screen.h"

namespace Screen {
namespace {

std::optional<QImage>& Injected() {
    static std::optional<QImage> image;
    return image;
}

// Gone with its screen (a projector unplugged): the primary screen stands in.
QPointer<QScreen>& Chosen() {
    // QPointer turns null by itself when Qt deletes the screen, so Current never returns a
    // dangling choice.
    static QPointer<QScreen> screen;
    return screen;
}

// Wayland gives clients no way to read the desktop (a grab there is black or empty), and
// the headless platforms have no desktop to read.
bool CanGrab() {
    if (!qGuiApp) return false;
    const QString platform = QGuiApplication::platformName();
    return !platform.startsWith(QLatin1String("wayland")) && platform != QLatin1String("offscreen") &&
           platform != QLatin1String("minimal");
}

QSize ScaledSize(const QSize& units, double ratio) {
    return QSize(int(std::lround(units.width() * ratio)), int(std::lround(units.height() * ratio)));
}

// The screen's place in the window system's own pixels. Qt keeps a screen's top-left
// corner in those pixels and divides only its size by the scale.
QRect PixelArea(QScreen* screen) {
    const QRect area = screen->geometry();
    return QRect(area.topLeft(), ScaledSize(area.size(), screen->devicePixelRatio()));
}

}  // namespace

QScreen* Current() {
    if (!qGuiApp) return nullptr;
    if (QScreen* chosen = Chosen()) return chosen;
    return QGuiApplication::primaryScreen();
}

bool Choose(const QString& name) {
    // Cleared before the search, so a failed lookup leaves the primary screen in use, not the
    // previous choice.
    Chosen() = nullptr;
    if (!qGuiApp || name.isEmpty()) return false;
    for (QScreen* screen : QGuiApplication::screens())
        if (screen->name() == name) {
            Chosen() = screen;
            return true;
        }
    return false;
}

QString Name() {
    QScreen* screen = Current();
    return screen ? screen->name() : QString();
}

QScreen* At(const QPoint& point) {
    if (!qGuiApp) return nullptr;
    // Scaled screens can leave gaps: one 3840 pixels wide at 200 % covers units 0 to 1919, while
    // its right neighbour still starts at 3840, so x = 2500 lies in neither.
    for (QScreen* screen : QGuiApplication::screens())
        if (screen->geometry().contains(point)) return screen;
    return nullptr;
}

QRect Area() {
    if (Injected()) return QRect(QPoint(0, 0), Injected()->size());
    QScreen* screen = Current();
    return screen ? screen->geometry() : QRect();
}

int Width() { return Area().width(); }
int Height() { return Area().height(); }

double PixelRatio() {
    if (Injected()) return 1.0;
    QScreen* screen = Current();
    return screen ? screen->devicePixelRatio() : 1.0;
}

QRect InPixels(const QRect& desktop) {
    QScreen* screen = Injected() ? nullptr : Current();
    if (!screen || screen->devicePixelRatio() == 1.0) return desktop;
    // Only the distance from the corner is scaled. With the corner at (1920, 0) and a ratio of 2,
    // a 30 x 40 rectangle at (1970, 100) becomes 60 x 80 at (2020, 200).
    const double k = screen->devicePixelRatio();
    const QPoint origin = screen->geometry().topLeft();
    const QPoint from = desktop.topLeft() - origin;
    return QRect(origin + QPoint(int(std::lround(from.x() * k)), int(std::lround(from.y() * k))),
                 ScaledSize(desktop.size(), k));
}

QSize Size() {
    if (Injected()) return Injected()->size();
    QScreen* screen = Current();
    return screen ? PixelArea(screen).size() : QSize();
}

QImage Capture() {
    if (Injected()) return Injected()->convertToFormat(QImage::Format_RGB32);
    QScreen* screen = Current();
    if (!screen || !CanGrab()) return QImage();
    const QSize size = Size();
    if (size.isEmpty()) return QImage();
    if (PortalScreenshot::WaylandSession()) {
        // The compositor's picture of the whole desktop; this screen's part of it.
        QImage shot = PortalScreenshot::Capture();
        if (shot.isNull()) return QImage();
        const QRect desktop = screen->virtualGeometry(), area = screen->geometry();
        // The shot starts at 0, 0 but the desktop may not: with its left edge at -1920, a screen
        // at 0 is cut from column 1920.
        if (shot.size() == desktop.size()) shot = shot.copy(area.translated(-desktop.topLeft()));
        shot.setDevicePixelRatio(1.0);
        return shot.size() == size ? shot : shot.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    const QRect pixels = PixelArea(screen);
    if (X11Screen::Available()) {
        const QImage root = X11Screen::CaptureRoot();
        // An area reaching outside the root picture would be padded by copy, so it goes to Qt's
        // grab instead.
        if (!root.isNull() && root.rect().contains(pixels))
            return pixels == root.rect() ? root : root.copy(pixels);
    }
    QImage grabbed = screen->grabWindow(0).toImage();
    if (grabbed.isNull() || grabbed.size().isEmpty()) return QImage();
    grabbed.setDevicePixelRatio(1.0);
    if (grabbed.size() != size)
        grabbed = grabbed.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return grabbed.convertToFormat(QImage::Format_RGB32);
}

QImage CaptureUncovered(const QRect& covered, const QImage& window, int limitMs) {
    if (Injected() || window.isNull() || PortalScreenshot::WaylandSession() || !X11Screen::Available()) return {};
    QScreen* screen = Current();
    if (!screen) return {};
    QElapsedTimer since;
    since.start();
    QImage shot = Capture();
    const QRect part = covered.translated(-PixelArea(screen).topLeft());
    // The sizes must agree, because images of different sizes always compare unequal and the test
    // against window below would pass for nothing.
    if (shot.isNull() || !shot.rect().contains(part) || window.size() != part.size()) return {};
    // Nothing but the root beneath: the server painted it with the unmap itself.
    if (X11Screen::OnlyRootBeneath(covered)) return shot;
    // A window beneath gets a moment to start repainting, as the watch below gives it.
    constexpr int kSettleMs = 15;
    // Time spent in Capture counts: after a 9 ms read only 6 ms are slept.
    if (since.elapsed() < kSettleMs) QThread::msleep(unsigned(kSettleMs - since.elapsed()));
    const QImage seen = shot.copy(part);
    const QImage now = X11Screen::CaptureArea(covered);
    if (now.isNull()) return {};
    // Unchanged is not enough: a window beneath that has not begun to repaint also leaves the area
    // still, showing the hidden window's pixels.
    if (now == seen && seen != window) return shot;
    X11Screen::WaitUncovered(covered, window, limitMs);
    const QImage settled = X11Screen::CaptureArea(covered);
    // Also catches a failed read, since part is not empty here.
    if (settled.size() != part.size()) return {};
    QPainter painter(&shot);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(part.topLeft(), settled);
    return shot;
}

// A null image still counts as injected, until ClearInjectedSource.
void InjectSource(const QImage& image) { Injected() = image.copy(); }
void ClearInjectedSource() { Injected().reset(); }
bool HasInjectedSource() { return Injected().has_value(); }

}  // namespace Screen
