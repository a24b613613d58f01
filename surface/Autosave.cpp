#include "surface/Autosave.h"

#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QImageWriter>
#include <QPointer>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "graphics/ImageCodecs.h"
#include "platform/Dialogs.h"
#include "platform/FileRead.h"
#include "platform/FileWrite.h"
#include "platform/Screen.h"
#include "platform/SingleInstance.h"
#include "surface/DrawingSurface.h"
#include "surface/ImageFiles.h"
#include "surface/ToolbarState.h"

namespace Autosave {
namespace {

// A save falls due this long after the first change that follows the last one, so a
// quick run of strokes costs one save.
constexpr int kDelayMs = 2000;
// While the teacher drags, the save waits this long and looks again.
constexpr int kRetryMs = 300;

const QString kPicture = QStringLiteral("picture.png");
// The last switch-off set, the one being written, and the one it replaces: a set is
// written whole into last.part and only then takes last's place, so a kill midway
// leaves the old set or the new one, never a mix.
const QString kLast = QStringLiteral("last");
const QString kLastPart = QStringLiteral("last.part");
const QString kLastOld = QStringLiteral("last.old");

QString PageFile(bool blackboard, int page) {
    return QStringLiteral("%1-%2.png")
        .arg(blackboard ? QStringLiteral("blackboard") : QStringLiteral("whiteboard"))
        .arg(page);
}

const QRegularExpression& PageName() {
    static const QRegularExpression name(QStringLiteral("^(whiteboard|blackboard)-([1-5])\\.png$"));
    return name;
}

// The pictures of one saved state: the annotated screen and the drawn board pages.
struct Set {
    QImage picture;
    std::vector<std::tuple<bool, int, QImage>> pages;  // blackboard?, page number, pixels
    bool Empty() const { return picture.isNull() && pages.empty(); }
};

// A picture of a saved set, or a null image (with a line on stderr) when the file is
// unreadable or not of this screen's size.
QImage ReadPicture(const QString& path, QSize screen) {
    // Read as any picture is: a regular file only, bounded, never waited on.
    const FileRead::Result read = FileRead::ReadRegularFile(path, kMaxPictureFileBytes);
    QImage image = read.ok() ? ImageCodecs::DecodePng(read.bytes).image : QImage();
    if (image.isNull() || image.size() != screen) {
        std::fprintf(stderr, "pemblo: autosave file %s is unreadable or of another screen size; ignored\n",
                     qPrintable(path));
        return {};
    }
    return image.convertToFormat(QImage::Format_RGB32);
}

// The files of a saved state in folder (not the lock, not what a write left half done).
QStringList SetFiles(const QString& folder) {
    QStringList names;
    for (const QString& name : QDir(folder).entryList({QStringLiteral("*.png")}, QDir::Files))
        if (name == kPicture || PageName().match(name).hasMatch()) names << name;
    return names;
}

// Reads the set saved in folder; any thread (screen: the size the GUI thread gave).
Set ReadSet(const QString& folder, QSize screen) {
    Set set;
    const QDir dir(folder);
    for (const QString& name : SetFiles(folder)) {
        const QRegularExpressionMatch page = PageName().match(name);
        QImage image = ReadPicture(dir.filePath(name), screen);
        if (image.isNull()) continue;
        if (name == kPicture)
            set.picture = std::move(image);
        else
            set.pages.emplace_back(page.captured(1) == QLatin1String("blackboard"), page.captured(2).toInt(),
                                   std::move(image));
    }
    return set;
}


// The size a PNG file's header gives, from its first 24 bytes; an empty size when it is
// not a PNG file.
QSize PngSize(const QString& path) {
    // A regular file only, opened without blocking, as every picture is read.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return {};
    struct stat st;
    QByteArray head(24, '\0');
    const bool read = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::read(fd, head.data(), 24) == 24;
    ::close(fd);
    if (!read || !head.startsWith("\x89PNG\r\n\x1a\n") || head.mid(12, 4) != "IHDR") return {};
    const auto word = [&](int at) {
        return (quint32(quint8(head[at])) << 24) | (quint32(quint8(head[at + 1])) << 16) |
               (quint32(quint8(head[at + 2])) << 8) | quint32(quint8(head[at + 3]));
    };
    const quint32 w = word(16), h = word(20);
    if (w > quint32(ImageCodecs::kMaxSide) || h > quint32(ImageCodecs::kMaxSide)) return {};
    return QSize(int(w), int(h));
}

bool RemoveFolder(const QString& path) { return !QFileInfo::exists(path) || QDir(path).removeRecursively(); }

// Encodes image as PNG into bytes unless wanted() turns false meanwhile.
bool EncodePng(const QImage& image, QByteArray* bytes, std::function<bool()> wanted, QString* error);
// Lays a saved set onto surface as one undoable step (GUI thread).
void LaySetOn(DrawingSurface& surface, ToolbarState& toolbar, const Set& set);

// One piece of the last switch-off set: the pixels, and what they would be with
// nothing drawn (null: always worth keeping). Shared with the surface, not copied: the
// surface and the pages are let go right after, and a write meanwhile would copy first.
struct Piece {
    QString name;
    QImage image;
    QImage clean;
};

// What the state shown on surface consists of: the annotated screen (the one behind a
// board while a board is shown) and each board page drawn on, each with the picture it
// shows with nothing drawn (the capture, the blank page) where there is one.
std::vector<Piece> StatePieces(DrawingSurface& s, const ToolbarState& t) {
    std::vector<Piece> pieces;
    const QImage capture = s.ScreenBitmap ? s.ScreenBitmap->Image() : QImage();
    const bool onBoard = s.SurfaceMode != QLatin1String("normal");
    const QImage screen = onBoard ? (s.SavedScreen ? s.SavedScreen->Image() : QImage()) : s.Picture().Image();
    if (!screen.isNull()) pieces.push_back({kPicture, screen, capture});
    for (const bool black : {false, true}) {
        const auto& pages = black ? t.BlackboardPages : t.WhiteboardPages;
        const int current = black ? t.BlackboardPage : t.WhiteboardPage;
        const bool shown =
            s.SurfaceMode == (black ? QLatin1String("blackboard") : QLatin1String("whiteboard"));
        for (int n = 1; n <= 5; ++n) {
            if (shown && n == current)
                pieces.push_back({PageFile(black, n), s.Picture().Image(), s.Image2->Picture().Image()});
            else if (pages[size_t(n)] && !pages[size_t(n)]->Empty())
                pieces.push_back({PageFile(black, n), pages[size_t(n)]->Image(), QImage()});
        }
    }
    return pieces;
}

struct LastJob {
    std::vector<Piece> pieces;
    bool promote = false;  // the unclean end's files become the set, as they are
};

struct RestoreRequest {
    QPointer<DrawingSurface> surface;
    QSize screen;
};

struct Job {
    std::vector<std::pair<QString, QImage>> write;  // deep copies, owned by the job
    QStringList keep;                               // every file the saved state consists of
    unsigned generation = 0;                        // the discard count it was made under
};

// The worker: encodes and writes jobs one at a time; a newer job replaces one not
// yet started, since only the newest state matters.
class Saver {
public:
    // lockFd: the folder's lock, held for as long as this saver lives.
    Saver(QString folder, int lockFd) : folder_(std::move(folder)), lockFd_(lockFd) {
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, [this] { SaveNow(); });
        worker_ = std::thread([this] { Work(); });
    }
    ~Saver() {
        Hurry();
        {
            // A switch-off just before the end is still kept; an exit with the pointer
            // on has waited for its save already.
            std::unique_lock lock(mutex_);
            idle_.wait(lock, [this] { return !last_ && !writingLast_; });
            stop_ = true;
        }
        Hurry();
        wake_.notify_all();
        worker_.join();
        // Let go only now: no write of ours can reach the folder any more.
        ::close(lockFd_);
    }

    const QString& Folder() const { return folder_; }

    void Changed() {
        if (!timer_.isActive()) timer_.start(kDelayMs);
    }

    void Flush() {
        if (timer_.isActive()) {
            timer_.stop();
            SaveNow();
        }
        WaitIdle();
        // A last set asked for and decoded meanwhile is laid on now.
        QCoreApplication::sendPostedEvents(&context_, QEvent::MetaCall);
    }

    // Exit with the pointer on: whatever is drawn is on the disk before the program ends.
    void SaveAndWait() {
        timer_.stop();
        SaveNow(true);
        WaitIdle();
    }

    // The saved state is no longer this session's: nothing pending is written, and a
    // file being written is removed by the worker once it sees the new generation, so
    // switching off never waits for an encode.
    void Forget() {
        timer_.stop();
        written_.clear();
        std::lock_guard lock(mutex_);
        pending_.reset();
        ++generation_;
        hashes_.clear();
    }

    void Discard() {
        Forget();
        for (const QString& name : SetFiles(folder_)) QFile::remove(folder_ + u'/' + name);
    }

    // Switch-off: the worker writes the set and then removes the files of the restore
    // question, in that order, so a kill in between still leaves the drawing.
    void KeepLast(LastJob job) {
        Forget();
        {
            std::lock_guard lock(mutex_);
            last_ = std::move(job);
        }
        wake_.notify_all();
    }

    void AskForLast(RestoreRequest request) {
        {
            std::lock_guard lock(mutex_);
            restore_ = std::move(request);
        }
        wake_.notify_all();
    }

    // The restore question is asked once a run, at the first switch-on: later files in
    // the folder are this run's own.
    bool FirstOffer() { return !std::exchange(offered_, true); }

    void Hold() { timer_.stop(); }

    void Submit(Job job) {
        {
            std::lock_guard lock(mutex_);
            job.generation = generation_;
            pending_ = std::move(job);
        }
        wake_.notify_all();
    }

private:
    // On the GUI thread: copies what changed since the last save and hands it over.
    // force: at exit, when no drag can be waited out.
    void SaveNow(bool force = false) {
        DrawingSurface* s = CurrentSurface;
        if (!s) return;
        if (s->ButtonDown && !force) {
            timer_.start(kRetryMs);
            return;
        }
        Job job;
        // A picture equal to its clean one (nothing drawn) is not worth offering back.
        for (const Piece& piece : StatePieces(*s, Toolbar())) {
            // cacheKey changes whenever the pixels could have been written to.
            Written& known = written_[piece.name];
            if (known.key != piece.image.cacheKey()) {
                known.key = piece.image.cacheKey();
                known.kept = piece.image != piece.clean;
                if (known.kept) job.write.emplace_back(piece.name, piece.image.copy());
            }
            if (known.kept) job.keep << piece.name;
        }
        for (auto it = written_.begin(); it != written_.end();)
            it = job.keep.contains(it->first) ? std::next(it) : written_.erase(it);
        Submit(std::move(job));
    }

public:
    void WaitIdle() {
        // Someone waits for the worker now: it must not starve behind a busy machine.
        Hurry();
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [this] { return !pending_ && !last_ && !restore_ && !busy_; });
    }

private:
    // Best effort: only a privileged process may take a thread back out of SCHED_IDLE.
    void Hurry() {
        sched_param normal{};
        pthread_setschedparam(worker_.native_handle(), SCHED_OTHER, &normal);
    }

    void Work() {
        for (;;) {
            std::optional<Job> job;
            std::optional<LastJob> last;
            std::optional<RestoreRequest> restore;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return stop_ || pending_ || last_ || restore_; });
                if (stop_) return;
                // The worker runs only on time no one else wants: a stroke on the GUI
                // thread never waits for a save, which can always wait a little.
                sched_param idle{};
                pthread_setschedparam(pthread_self(), SCHED_IDLE, &idle);
                // A switch-off's set before a restore that may ask for it, and both
                // before the next session's saves.
                if (last_) {
                    last.swap(last_);
                    writingLast_ = true;
                } else if (restore_) {
                    restore.swap(restore_);
                } else {
                    job.swap(pending_);
                }
                busy_ = true;
            }
            if (last) WriteLast(*last);
            if (restore) ReadLast(*restore);
            if (job) Write(*job);
            {
                std::lock_guard lock(mutex_);
                busy_ = false;
                writingLast_ = false;
            }
            idle_.notify_all();
        }
    }

    // Worker: the switch-off's set replaces the one before, whole; then the files of the
    // restore question go.
    void WriteLast(const LastJob& job) {
        const QString part = folder_ + u'/' + kLastPart;
        const bool drawn =
            job.promote || std::any_of(job.pieces.begin(), job.pieces.end(),
                                       [](const Piece& p) { return p.clean.isNull() || p.image != p.clean; });
        if (drawn && !SwapInLast(job, part)) return;  // the files of the question still hold the drawing
        for (const QString& name : SetFiles(folder_)) QFile::remove(folder_ + u'/' + name);
    }

    bool SwapInLast(const LastJob& job, const QString& part) {
        QString error;
        const auto fail = [&](const QString& what) {
            std::fprintf(stderr, "pemblo: the last switch-off could not be kept (%s): %s\n", qPrintable(what),
                         qPrintable(error));
            RemoveFolder(part);
            return false;
        };
        if (!RemoveFolder(part) || !FileWrite::MakePrivateFolder(part, &error)) return fail(part);
        if (job.promote) {
            for (const QString& name : SetFiles(folder_))
                if (!QFile::rename(folder_ + u'/' + name, part + u'/' + name)) return fail(name);
        } else {
            for (const Piece& piece : job.pieces) {
                if (!piece.clean.isNull() && piece.image == piece.clean) continue;
                QByteArray bytes;
                if (!EncodePng(
                        piece.image, &bytes, [this] { return !stop_.load(); }, &error) ||
                    !FileWrite::WriteWholeFile(part + u'/' + piece.name, bytes, &error,
                                               FileWrite::Access::OwnerOnly))
                    return fail(piece.name);
            }
        }
        const QString last = folder_ + u'/' + kLast, old = folder_ + u'/' + kLastOld;
        RemoveFolder(old);
        if (QFileInfo::exists(last) && !QDir().rename(last, old)) return fail(last);
        if (!QDir().rename(part, last)) return fail(last);
        RemoveFolder(old);
        const int dirFd = ::open(QFile::encodeName(folder_).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dirFd >= 0) {
            ::fsync(dirFd);
            ::close(dirFd);
        }
        return true;
    }

    // Worker: decodes the last set (a 4K picture takes about 100 ms) and hands it to the
    // GUI thread, which lays it on.
    void ReadLast(const RestoreRequest& request) {
        const QString last = folder_ + u'/' + kLast, old = folder_ + u'/' + kLastOld;
        // last.old alone: killed between the two renames of a swap.
        Set set = ReadSet(QFileInfo::exists(last) ? last : old, request.screen);
        QMetaObject::invokeMethod(
            &context_, [this, surface = request.surface, set = std::move(set)] { LayOnLast(surface, set); },
            Qt::QueuedConnection);
    }

    // GUI thread.
    void LayOnLast(const QPointer<DrawingSurface>& surface, const Set& set) {
        // Switched off (or on again) while it was read: it stays kept for the next ask.
        if (!surface || surface != CurrentSurface) return;
        if (set.Empty()) {
            Dialogs::Current().Message(kNothingToRestore);
            return;
        }
        // Never in the middle of a stroke: it is laid on once the stroke is done.
        if (surface->ButtonDown) {
            QTimer::singleShot(kRetryMs, &context_, [this, surface, set] { LayOnLast(surface, set); });
            return;
        }
        LaySetOn(*surface, Toolbar(), set);
    }

    void Write(const Job& job) {
        for (const auto& [name, image] : job.write) {
            if (stop_) return;
            // The same pixels under a new key (a page stored again on a page turn) are
            // not written again.
            const size_t hash = qHashBits(image.constBits(), size_t(image.sizeInBytes()));
            {
                std::lock_guard lock(mutex_);
                const auto known = hashes_.find(name);
                if (known != hashes_.end() && known->second == hash) continue;
                hashes_[name] = hash;
            }
            QByteArray bytes;
            QString error;
            const unsigned generation = job.generation;
            const bool written =
                EncodePng(
                    image, &bytes, [this, generation] { return !stop_.load() && generation_ == generation; },
                    &error) &&
                FileWrite::WriteWholeFile(folder_ + u'/' + name, bytes, &error, FileWrite::Access::OwnerOnly);
            {
                // Discarded while it was being written: it must not outlive the discard.
                std::lock_guard lock(mutex_);
                if (job.generation != generation_) {
                    if (written) QFile::remove(folder_ + u'/' + name);
                    hashes_.clear();
                    return;
                }
            }
            if (!written) {
                std::lock_guard lock(mutex_);
                hashes_.erase(name);
                std::fprintf(stderr, "pemblo: autosave of %s failed: %s\n", qPrintable(name),
                             qPrintable(error));
            }
        }
        {
            std::lock_guard lock(mutex_);
            if (job.generation != generation_) return;
        }
        for (const QString& name : SetFiles(folder_))
            if (!job.keep.contains(name)) {
                QFile::remove(folder_ + u'/' + name);
                std::lock_guard lock(mutex_);
                hashes_.erase(name);
            }
    }

    QString folder_;
    int lockFd_;
    QTimer timer_;
    QObject context_;  // the GUI thread's end of what the worker hands back
    bool offered_ = false;
    struct Written {
        qint64 key = 0;
        bool kept = false;
    };
    std::map<QString, Written> written_;  // GUI thread only
    std::map<QString, size_t> hashes_;    // what each file holds; under mutex_
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::optional<Job> pending_;
    std::optional<LastJob> last_;
    std::optional<RestoreRequest> restore_;
    bool busy_ = false;
    bool writingLast_ = false;
    std::atomic<bool> stop_ = false;
    std::atomic<unsigned> generation_ = 0;  // bumped by each discard
    std::thread worker_;
};

std::unique_ptr<Saver>& TheSaver() {
    static std::unique_ptr<Saver> saver;
    return saver;
}

bool EncodePng(const QImage& image, QByteArray* bytes, std::function<bool()> wanted, QString* error) {
    // Refuses further bytes once the picture is no longer wanted (discarded, or the
    // program ends), so the encode stops early instead of being waited for.
    class Output : public QBuffer {
    public:
        Output(QByteArray* bytes, std::function<bool()> wanted)
            : QBuffer(bytes), wanted_(std::move(wanted)) {}

    protected:
        qint64 writeData(const char* data, qint64 length) override {
            return wanted_() ? QBuffer::writeData(data, length) : -1;
        }

    private:
        std::function<bool()> wanted_;
    };
    Output buffer(bytes, std::move(wanted));
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    writer.setQuality(90);  // light compression: the worker keeps up with a busy teacher
    if (writer.write(image)) return true;
    if (error) *error = writer.errorString();
    return false;
}

void LaySetOn(DrawingSurface& surface, ToolbarState& toolbar, const Set& set) {
    surface.AbandonFigure();
    const bool onBoard = surface.SurfaceMode != QLatin1String("normal");
    QImage shown;  // what replaces the picture on the screen, as one step
    for (const auto& [black, n, image] : set.pages) {
        const bool board =
            surface.SurfaceMode == (black ? QLatin1String("blackboard") : QLatin1String("whiteboard"));
        if (board && n == (black ? toolbar.BlackboardPage : toolbar.WhiteboardPage)) {
            shown = image;
            continue;
        }
        // A page drawn in this run is kept as it is; the set stays on the disk.
        auto& slot = (black ? toolbar.BlackboardPages : toolbar.WhiteboardPages)[size_t(n)];
        if (slot && !slot->Empty()) continue;
        slot = std::make_unique<TBitmap>();
        slot->Assign(image);
    }
    if (!set.picture.isNull()) {
        if (!onBoard) {
            shown = set.picture;
        } else if (surface.SavedScreen && surface.ScreenBitmap &&
                   surface.SavedScreen->Image() == surface.ScreenBitmap->Image()) {
            // Behind the board, the screen of this run has nothing drawn on it yet.
            surface.SavedScreen->Assign(set.picture);
        }
    }
    if (!shown.isNull()) {
        surface.Picture().Assign(shown);
        surface.Image1->update();
        toolbar.SetUndoEnabled(true);
        toolbar.PushHistory();
    }
}

}  // namespace

bool Enable(const QString& root, const QString& display) {
    Disable();
    const QString folder = root + u'/' + SingleInstance::KeyFor(display);
    QString error;
    if (!FileWrite::MakePrivateFolder(root, &error) || !FileWrite::MakePrivateFolder(folder, &error)) {
        std::fprintf(stderr, "pemblo: no autosave, %s cannot be made: %s\n", qPrintable(folder),
                     qPrintable(error));
        return false;
    }
    // Held for the run, released by the kernel however the program ends: a second
    // program for this display (say, started while the first was still ending) must
    // not offer, promote or remove the first one's files.
    const int fd = ::open(QFile::encodeName(folder + QStringLiteral("/lock")).constData(),
                          O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (fd >= 0) ::close(fd);
        std::fprintf(stderr, "pemblo: no autosave, %s is in use by another Pemblo\n", qPrintable(folder));
        return false;
    }
    // Left by an older program with the umask's modes: the owner's alone from now on.
    for (const QString& sub : {QString(), u'/' + kLast, u'/' + kLastOld}) {
        const QString dir = folder + sub;
        if (!sub.isEmpty() && QFileInfo(dir).isDir()) ::chmod(QFile::encodeName(dir).constData(), 0700);
        for (const QString& name : SetFiles(dir))
            ::chmod(QFile::encodeName(dir + u'/' + name).constData(), 0600);
    }
    TheSaver() = std::make_unique<Saver>(folder, fd);
    return true;
}

void Disable() { TheSaver().reset(); }

bool Enabled() { return TheSaver() != nullptr; }

QString Folder() { return TheSaver() ? TheSaver()->Folder() : QString(); }

QString DefaultRoot() {
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) +
           QStringLiteral("/autosave");
}

void Changed() {
    if (Saver* saver = TheSaver().get()) saver->Changed();
}

void Flush() {
    if (Saver* saver = TheSaver().get()) saver->Flush();
}

void SwitchedOff(DrawingSurface& s, const ToolbarState& t) {
    Saver* saver = TheSaver().get();
    if (!saver) return;
    saver->KeepLast(LastJob{StatePieces(s, t)});
}

void KeepForNextStart() {
    Saver* saver = TheSaver().get();
    if (!saver) return;
    saver->SaveAndWait();
    Disable();
}

void WriteInBackground(const QImage& image) {
    if (Saver* saver = TheSaver().get()) saver->Submit({{{kPicture, image.copy()}}, {kPicture}});
}

void WaitForWorker() {
    if (Saver* saver = TheSaver().get()) saver->WaitIdle();
}

void OfferRestore(DrawingSurface& surface, ToolbarState&) {
    Saver* saver = TheSaver().get();
    if (!saver || !saver->FirstOffer()) return;
    const QStringList names = SetFiles(saver->Folder());
    if (names.isEmpty()) return;
    // The new session saves nothing until the answer is in.
    saver->Hold();
    // Only the headers are read before asking: decoding a screen-sized picture takes
    // longer than a switch-on may, and after a No it is not needed at all.
    const bool usable = std::any_of(names.begin(), names.end(), [&](const QString& name) {
        return PngSize(saver->Folder() + u'/' + name) == Screen::Size();
    });
    if (!usable) {
        saver->Discard();  // nothing in them can be brought back
    } else {
        const bool restore = Dialogs::Current().Question(kRestoreQuestion, QStringLiteral("Pemblo教学画板"));
        // Either way they become the last switch-off set: not now is not never, and a
        // Yes has the worker read them and lay them on as the menu command does. The
        // surface may have closed while the question was up (the hot key, say).
        saver->KeepLast(LastJob{{}, true});
        if (restore && CurrentSurface == &surface) saver->AskForLast({&surface, Screen::Size()});
    }
    if (CurrentSurface) Changed();
}

void RestoreLast() {
    DrawingSurface* surface = CurrentSurface;
    if (!surface) {
        Dialogs::Current().Message(kSwitchOnFirst);
        return;
    }
    Saver* saver = TheSaver().get();
    if (!saver) {
        Dialogs::Current().Message(kNothingToRestore);
        return;
    }
    saver->AskForLast({surface, Screen::Size()});
}

}  // namespace Autosave
