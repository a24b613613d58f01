/*
 * Turns the desktop portal's asynchronous screenshot request into one blocking call. Capture works
 * out the D-Bus path on which the answer will come, subscribes an Answer object to it, sends the
 * request and spins a nested event loop until the answer or a timeout. A successful answer names a
 * picture file, which is loaded into memory and, if it is fresh, deleted. Failures go through Fail
 * and give a null image.
 */
#include "platform/PortalScreenshot.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QEventLoop>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QTimer>
#include <QUrl>
#include <QVariantMap>
#include <cstdio>

namespace PortalScreenshot {

// Either sign is enough. WAYLAND_DISPLAY only has to be set, even to an empty value, while
// XDG_SESSION_TYPE must match exactly.
bool WaylandSession() {
    return qEnvironmentVariableIsSet("WAYLAND_DISPLAY") ||
           qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland");
}

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");

// The portal answers on a request object whose path it derives from our bus name and
// a token we choose; listening there before asking means no answer can slip past.
class Answer : public QObject {
    Q_OBJECT
public:
    QEventLoop loop;
    bool answered = false;
    // Starts at a failure code, so an object that was never answered cannot read as success (0).
    uint response = 2;
    QVariantMap results;

public Q_SLOTS:
    void Response(uint code, const QVariantMap& values) {
        answered = true;
        response = code;
        results = values;
        // Quitting a loop that is not running yet has no effect, so Capture tests answered before
        // it starts the loop.
        loop.quit();
    }
};

// The reason reaches stderr even when the caller passes no error string.
void Fail(QString* error, const QString& why) {
    std::fprintf(stderr, "pemblo: screen capture through the desktop portal: %s\n", qPrintable(why));
    if (error) *error = why;
}

}  // namespace

QImage Capture(QString* error, int timeoutMs) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        Fail(error, QStringLiteral("no session bus"));
        return {};
    }
    // Taken before the request goes out, so that the file's time can show whether this request
    // made it.
    const QDateTime asked = QDateTime::currentDateTime();
    static int serial = 0;
    // A new number for each call keeps a late answer to a timed-out request off the path of the
    // next one.
    const QString token = QStringLiteral("pemblo%1").arg(++serial);
    // A unique bus name such as ":1.42" loses its colon and becomes "1_42", so the first request
    // listens at /org/freedesktop/portal/desktop/request/1_42/pemblo1.
    QString sender = bus.baseService().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    const QString requestPath = kPath + QStringLiteral("/request/") + sender + QLatin1Char('/') + token;

    Answer answer;
    bus.connect(kService, requestPath, QStringLiteral("org.freedesktop.portal.Request"),
                QStringLiteral("Response"), &answer, SLOT(Response(uint, QVariantMap)));
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, QStringLiteral("org.freedesktop.portal.Screenshot"),
                                                       QStringLiteral("Screenshot"));
    QVariantMap options;
    options.insert(QStringLiteral("handle_token"), token);
    options.insert(QStringLiteral("interactive"), false);
    options.insert(QStringLiteral("modal"), false);
    call << QString() << options;
    // The direct reply holds only the request's path; the picture comes later with the Response
    // signal. timeoutMs limits this call and, counted afresh, the wait below.
    const QDBusMessage reply = bus.call(call, QDBus::Block, timeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        bus.disconnect(kService, requestPath, QStringLiteral("org.freedesktop.portal.Request"),
                       QStringLiteral("Response"), &answer, SLOT(Response(uint, QVariantMap)));
        Fail(error, reply.errorMessage().isEmpty() ? QStringLiteral("no portal answers") : reply.errorMessage());
        return {};
    }
    // Older portals name the request themselves; listen where they say.
    const QString said = reply.arguments().value(0).value<QDBusObjectPath>().path();
    if (!said.isEmpty() && said != requestPath) {
        bus.disconnect(kService, requestPath, QStringLiteral("org.freedesktop.portal.Request"),
                       QStringLiteral("Response"), &answer, SLOT(Response(uint, QVariantMap)));
        bus.connect(kService, said, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"),
                    &answer, SLOT(Response(uint, QVariantMap)));
    }
    if (!answer.answered) {
        // The loop is the timer's context object, so a timer still pending when Capture returns
        // dies with it and touches nothing.
        QTimer::singleShot(timeoutMs, &answer.loop, &QEventLoop::quit);
        // Only the portal's answer is awaited: clicks and keys wait their turn.
        answer.loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    // The path that is subscribed by now, whether or not the portal chose its own.
    const QString path = said.isEmpty() ? requestPath : said;
    bus.disconnect(kService, path, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"),
                   &answer, SLOT(Response(uint, QVariantMap)));
    if (!answer.answered) {
        Fail(error, QStringLiteral("the portal did not answer in time"));
        return {};
    }
    if (answer.response != 0) {
        Fail(error, answer.response == 1 ? QStringLiteral("refused") : QStringLiteral("failed"));
        return {};
    }
    const QUrl uri(answer.results.value(QStringLiteral("uri")).toString());
    if (!uri.isLocalFile()) {
        Fail(error, QStringLiteral("no picture file in the answer"));
        return {};
    }
    const QString file = uri.toLocalFile();
    // The pixels are read here, so the file must not be removed before this line.
    QImage image(file);
    // The file was made for this request alone (and would pile up, one per switch-on):
    // the picture lives on in memory. Only a file this answer just made is removed.
    const QFileInfo made(file);
    // Two seconds of slack allow for file times coarser than the clock: asked at 12:00:10, a file
    // from 12:00:08 is removed and one from 12:00:07 stays. An unreadable picture is removed too,
    // since the null test comes after.
    if (made.isFile() && !made.isSymLink() && made.lastModified() >= asked.addSecs(-2)) QFile::remove(file);
    if (image.isNull()) {
        Fail(error, QStringLiteral("the picture file cannot be read"));
        return {};
    }
    return image.convertToFormat(QImage::Format_RGB32);
}

}  // namespace PortalScreenshot

#include "PortalScreenshot.moc"
