#include "platform/Screen.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <optional>

#include "platform/PortalScreenshot.h"
#include "platform/X11Screen.h"

namespace Screen {
namespace {

std::optional<QImage>& Injected() {
    static std::optional<QImage> image;
    return image;
}

QScreen* Primary() { return qGuiApp ? QGuiApplication::primaryScreen() : nullptr; }

// Wayland gives clients no way to read the desktop (a grab there is black or empty), and
// the headless platforms have no desktop to read.
bool CanGrab() {
    if (!qGuiApp) return false;
    const QString platform = QGuiApplication::platformName();
    return !platform.startsWith(QLatin1String("wayland")) && platform != QLatin1String("offscreen") &&
           platform != QLatin1String("minimal");
}

}  // namespace

QSize Size() {
    if (Injected()) return Injected()->size();
    QScreen* screen = Primary();
    return screen ? screen->geometry().size() : QSize();
}

int Width() { return Size().width(); }
int Height() { return Size().height(); }

QImage Capture() {
    if (Injected()) return Injected()->convertToFormat(QImage::Format_RGB32);
    QScreen* screen = Primary();
    if (!screen || !CanGrab()) return QImage();
    const QSize size = Size();
    if (size.isEmpty()) return QImage();
    if (PortalScreenshot::WaylandSession()) {
        // The compositor's picture of the whole desktop; this screen's part of it.
        QImage shot = PortalScreenshot::Capture();
        if (shot.isNull()) return QImage();
        const QRect desktop = screen->virtualGeometry(), area = screen->geometry();
        if (shot.size() == desktop.size()) return shot.copy(area.translated(-desktop.topLeft()));
        return shot.size() == size ? shot : shot.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    if (X11Screen::Available() && screen->devicePixelRatio() == 1.0) {
        const QImage root = X11Screen::CaptureRoot();
        const QRect area = screen->geometry();
        if (!root.isNull() && root.rect().contains(area))
            return area == root.rect() ? root : root.copy(area);
    }
    QImage grabbed = screen->grabWindow(0).toImage();
    if (grabbed.isNull() || grabbed.size().isEmpty()) return QImage();
    grabbed.setDevicePixelRatio(1.0);
    // With a scale factor the grab comes in device pixels; the picture works in screen pixels.
    if (grabbed.size() != size)
        grabbed = grabbed.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return grabbed.convertToFormat(QImage::Format_RGB32);
}

void InjectSource(const QImage& image) { Injected() = image.copy(); }
void ClearInjectedSource() { Injected().reset(); }
bool HasInjectedSource() { return Injected().has_value(); }

}  // namespace Screen
