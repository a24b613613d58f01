#include "surface/Autosave.h"

#include <pthread.h>
#include <sched.h>

#include <QBuffer>
#include <QDir>
#include <QImageReader>
#include <QImageWriter>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/Dialogs.h"
#include "platform/FileWrite.h"
#include "platform/Screen.h"
#include "surface/DrawingSurface.h"
#include "surface/ToolbarState.h"

namespace Autosave {
namespace {

// A save falls due this long after the first change that follows the last one, so a
// quick run of strokes costs one save.
constexpr int kDelayMs = 2000;
// While the teacher drags, the save waits this long and looks again.
constexpr int kRetryMs = 300;

const QString kPicture = QStringLiteral("picture.png");

QString PageFile(bool blackboard, int page) {
    return QStringLiteral("%1-%2.png")
        .arg(blackboard ? QStringLiteral("blackboard") : QStringLiteral("whiteboard"))
        .arg(page);
}

struct Job {
    std::vector<std::pair<QString, QImage>> write;  // deep copies, owned by the job
    QStringList keep;                               // every file the saved state consists of
    unsigned generation = 0;                        // the discard count it was made under
};

// The worker: encodes and writes jobs one at a time; a newer job replaces one not
// yet started, since only the newest state matters.
class Saver {
public:
    explicit Saver(QString folder) : folder_(std::move(folder)) {
        QDir().mkpath(folder_);
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, [this] { SaveNow(); });
        worker_ = std::thread([this] { Work(); });
    }
    ~Saver() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        Hurry();
        wake_.notify_all();
        worker_.join();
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
    }

    // Does not wait for a file being written: the worker sees the new generation and
    // removes what it wrote, so switching off never waits for an encode.
    void Discard() {
        timer_.stop();
        {
            std::lock_guard lock(mutex_);
            pending_.reset();
            ++generation_;
        }
        for (const QString& name : QDir(folder_).entryList({QStringLiteral("*.png")}, QDir::Files))
            QFile::remove(folder_ + u'/' + name);
        written_.clear();
        std::lock_guard lock(mutex_);
        hashes_.clear();
    }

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
    void SaveNow() {
        DrawingSurface* s = CurrentSurface;
        if (!s) return;
        if (s->ButtonDown) {
            timer_.start(kRetryMs);
            return;
        }
        ToolbarState& t = Toolbar();
        Job job;
        // clean: the picture with nothing drawn on it (the capture, the blank page),
        // which is not worth offering back.
        const auto add = [&](const QString& name, const QImage& image, const QImage& clean) {
            if (image.isNull()) return;
            // cacheKey changes whenever the pixels could have been written to.
            Written& known = written_[name];
            if (known.key != image.cacheKey()) {
                known.key = image.cacheKey();
                known.kept = image != clean;
                if (known.kept) job.write.emplace_back(name, image.copy());
            }
            if (known.kept) job.keep << name;
        };
        const QImage capture = s->ScreenBitmap ? s->ScreenBitmap->Image() : QImage();
        const bool onBoard = s->SurfaceMode != QLatin1String("normal");
        add(kPicture, onBoard ? (s->SavedScreen ? s->SavedScreen->Image() : QImage()) : s->Picture().Image(),
            capture);
        for (const bool black : {false, true}) {
            const auto& pages = black ? t.BlackboardPages : t.WhiteboardPages;
            const int current = black ? t.BlackboardPage : t.WhiteboardPage;
            const bool shown =
                s->SurfaceMode == (black ? QLatin1String("blackboard") : QLatin1String("whiteboard"));
            for (int n = 1; n <= 5; ++n) {
                if (shown && n == current)
                    add(PageFile(black, n), s->Picture().Image(), s->Image2->Picture().Image());
                else if (pages[size_t(n)] && !pages[size_t(n)]->Empty())
                    add(PageFile(black, n), pages[size_t(n)]->Image(), QImage());
            }
        }
        for (auto it = written_.begin(); it != written_.end();)
            it = job.keep.contains(it->first) ? std::next(it) : written_.erase(it);
        Submit(std::move(job));
    }

    void WaitIdle() {
        // Someone waits for the worker now: it must not starve behind a busy machine.
        Hurry();
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [this] { return !pending_ && !busy_; });
    }

    // Best effort: only a privileged process may take a thread back out of SCHED_IDLE.
    void Hurry() {
        sched_param normal{};
        pthread_setschedparam(worker_.native_handle(), SCHED_OTHER, &normal);
    }

    // The encoder's output: refuses further bytes once the job is discarded or the
    // program ends, so the encode stops early instead of being waited for.
    class Output : public QBuffer {
    public:
        Output(QByteArray* bytes, const Saver& saver, unsigned generation)
            : QBuffer(bytes), saver_(saver), generation_(generation) {}

    protected:
        qint64 writeData(const char* data, qint64 length) override {
            if (saver_.stop_.load() || saver_.generation_.load() != generation_) return -1;
            return QBuffer::writeData(data, length);
        }

    private:
        const Saver& saver_;
        unsigned generation_;
    };

    void Work() {
        for (;;) {
            Job job;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return stop_ || pending_; });
                if (!pending_) return;
                // The worker runs only on time no one else wants: a stroke on the GUI
                // thread never waits for a save, which can always wait a little.
                sched_param idle{};
                pthread_setschedparam(pthread_self(), SCHED_IDLE, &idle);
                job = std::move(*pending_);
                pending_.reset();
                busy_ = true;
            }
            Write(job);
            {
                std::lock_guard lock(mutex_);
                busy_ = false;
            }
            idle_.notify_all();
        }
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
            Output buffer(&bytes, *this, job.generation);
            buffer.open(QIODevice::WriteOnly);
            QImageWriter writer(&buffer, "png");
            writer.setQuality(90);  // light compression: the worker keeps up with a busy teacher
            QString error;
            const bool written =
                writer.write(image) && FileWrite::WriteWholeFile(folder_ + u'/' + name, bytes, &error);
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
                             qPrintable(error.isEmpty() ? writer.errorString() : error));
            }
        }
        {
            std::lock_guard lock(mutex_);
            if (job.generation != generation_) return;
        }
        for (const QString& name : QDir(folder_).entryList({QStringLiteral("*.png")}, QDir::Files))
            if (!job.keep.contains(name)) {
                QFile::remove(folder_ + u'/' + name);
                std::lock_guard lock(mutex_);
                hashes_.erase(name);
            }
    }

    QString folder_;
    QTimer timer_;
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
    bool busy_ = false;
    std::atomic<bool> stop_ = false;
    std::atomic<unsigned> generation_ = 0;  // bumped by each discard
    std::thread worker_;
};

std::unique_ptr<Saver>& TheSaver() {
    static std::unique_ptr<Saver> saver;
    return saver;
}

// A picture left by the last session, or a null image (with a line on stderr) when
// the file is unreadable or not of this screen's size.
QImage ReadLeftOver(const QString& path) {
    QImageReader reader(path, "png");
    QImage image = reader.read();
    if (image.isNull() || image.size() != Screen::Size()) {
        std::fprintf(stderr, "pemblo: autosave file %s is unreadable or of another screen size; ignored\n",
                     qPrintable(path));
        return {};
    }
    return image.convertToFormat(QImage::Format_RGB32);
}

}  // namespace

void Enable(const QString& folder) {
    Disable();
    TheSaver() = std::make_unique<Saver>(folder);
}

void Disable() { TheSaver().reset(); }

bool Enabled() { return TheSaver() != nullptr; }

QString DefaultFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) +
           QStringLiteral("/autosave");
}

void Changed() {
    if (Saver* saver = TheSaver().get()) saver->Changed();
}

void Flush() {
    if (Saver* saver = TheSaver().get()) saver->Flush();
}

void Discard() {
    if (Saver* saver = TheSaver().get()) saver->Discard();
}

void WriteInBackground(const QImage& image) {
    if (Saver* saver = TheSaver().get()) saver->Submit({{{kPicture, image.copy()}}, {kPicture}});
}

void OfferRestore(DrawingSurface& surface, ToolbarState& toolbar) {
    Saver* saver = TheSaver().get();
    if (!saver) return;
    const QDir folder(saver->Folder());
    const QStringList names = folder.entryList({QStringLiteral("*.png")}, QDir::Files);
    if (names.isEmpty()) return;

    static const QRegularExpression pageName(QStringLiteral("^(whiteboard|blackboard)-([1-5])\\.png$"));
    QImage picture;
    std::vector<std::tuple<bool, int, QImage>> pages;
    for (const QString& name : names) {
        const QRegularExpressionMatch page = pageName.match(name);
        if (name != kPicture && !page.hasMatch()) continue;
        QImage image = ReadLeftOver(folder.filePath(name));
        if (image.isNull()) continue;
        if (name == kPicture)
            picture = std::move(image);
        else
            pages.emplace_back(page.captured(1) == QLatin1String("blackboard"), page.captured(2).toInt(),
                               std::move(image));
    }
    // The new session saves nothing until the answer is in; then the files go either way,
    // so the offer is made once.
    saver->Hold();
    const bool anything = !picture.isNull() || !pages.empty();
    const bool restore =
        anything && Dialogs::Current().Question(kRestoreQuestion, QStringLiteral("Pemblo教学画板"));
    saver->Discard();
    // The surface may have closed while the question was up (the hot key, say).
    if (restore && CurrentSurface == &surface) {
        for (auto& [black, n, image] : pages) {
            auto& slot = (black ? toolbar.BlackboardPages : toolbar.WhiteboardPages)[size_t(n)];
            slot = std::make_unique<TBitmap>();
            slot->Assign(image);
        }
        if (!picture.isNull()) {
            surface.Picture().Assign(picture);
            surface.Image1->update();
            toolbar.SetUndoEnabled(true);
            toolbar.PushHistory();
        }
    }
    if (CurrentSurface) Changed();
}

}  // namespace Autosave
