#include "surface/Autosave.h"

#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QImageWriter>
#include <QPointer>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>
#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "graphics/ImageCodecs.h"
#include "graphics/PriorTiles.h"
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

// A piece of a saved state is a PNG file, its base, and the changes written since as
// delta files beside it: "<base>.<n>.delta", n counting from 1, each holding the
// 64 x 64 tiles that changed since the one before, compressed. A delta names the base
// it follows by the base's digest, so the deltas of a base since replaced (a kill
// between writing the new base and removing them) are passed over, and a missing or
// broken delta ends the chain there: either way the picture read back is one that
// was drawn, the newest the files hold.
const QByteArray kDeltaMagic = QByteArrayLiteral("PEMBLOD1");
constexpr int kTile = PriorTiles::kSide;

QString DeltaName(const QString& piece, int n) { return QStringLiteral("%1.%2.delta").arg(piece).arg(n); }

const QRegularExpression& DeltaPattern() {
    static const QRegularExpression name(QStringLiteral("^(.+\\.png)\\.([0-9]{1,9})\\.delta$"));
    return name;
}

// Every delta file in folder.
QStringList DeltaFiles(const QString& folder) {
    QStringList names;
    for (const QString& name : QDir(folder).entryList({QStringLiteral("*.delta")}, QDir::Files))
        if (DeltaPattern().match(name).hasMatch()) names << name;
    return names;
}

// Removes the deltas of piece (all of them with an empty piece) from folder.
void RemoveDeltas(const QString& folder, const QString& piece = QString()) {
    for (const QString& name : DeltaFiles(folder))
        if (piece.isEmpty() || DeltaPattern().match(name).captured(1) == piece)
            QFile::remove(folder + u'/' + name);
}

QByteArray Digest(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
}

int TileColumns(QSize size) { return (size.width() + kTile - 1) / kTile; }
int TileCount(QSize size) { return TileColumns(size) * ((size.height() + kTile - 1) / kTile); }
QRect TileRect(QSize size, int index) {
    const int columns = TileColumns(size);
    return QRect((index % columns) * kTile, (index / columns) * kTile, kTile, kTile) &
           QRect(QPoint(0, 0), size);
}

// Tiles by index, each with its pixels row after row.
using Tiles = std::map<int, std::unique_ptr<QRgb[]>>;

std::unique_ptr<QRgb[]> CutTile(const QImage& image, const QRect& rect) {
    std::unique_ptr<QRgb[]> pixels(new QRgb[size_t(rect.width()) * size_t(rect.height())]);
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        std::memcpy(pixels.get() + size_t(y - rect.top()) * size_t(rect.width()),
                    reinterpret_cast<const QRgb*>(image.constScanLine(y)) + rect.left(),
                    size_t(rect.width()) * sizeof(QRgb));
    return pixels;
}

void PutTile(QImage& image, const QRect& rect, const QRgb* pixels) {
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        std::memcpy(reinterpret_cast<QRgb*>(image.scanLine(y)) + rect.left(),
                    pixels + size_t(y - rect.top()) * size_t(rect.width()),
                    size_t(rect.width()) * sizeof(QRgb));
}

// A delta file: the magic, the base's digest, its number, the picture's size, then
// the tiles (index, pixels) compressed.
QByteArray EncodeDelta(const QByteArray& baseDigest, int n, QSize size, const Tiles& tiles) {
    QByteArray payload;
    QDataStream out(&payload, QIODevice::WriteOnly);
    out << quint32(tiles.size());
    for (const auto& [index, pixels] : tiles) {
        const QRect rect = TileRect(size, index);
        out << quint32(index);
        out.writeRawData(reinterpret_cast<const char*>(pixels.get()), int(rect.width() * rect.height() * 4));
    }
    QByteArray head;
    QDataStream(&head, QIODevice::WriteOnly) << quint32(n) << quint32(size.width()) << quint32(size.height());
    return kDeltaMagic + baseDigest + head + qCompress(payload, 6);
}

// Lays the delta in bytes onto image; false, leaving image as it was, when the delta
// does not follow base (digest) as number n or cannot be read.
bool ApplyDelta(const QByteArray& bytes, const QByteArray& digest, int n, QImage& image, bool* broken) {
    const qsizetype head = kDeltaMagic.size() + digest.size() + 12;
    *broken = bytes.size() < head + 4 || !bytes.startsWith(kDeltaMagic);
    if (*broken || bytes.mid(kDeltaMagic.size(), digest.size()) != digest) return false;
    QDataStream in(bytes.mid(kDeltaMagic.size() + digest.size(), 12));
    quint32 number = 0, w = 0, h = 0;
    in >> number >> w >> h;
    if (number != quint32(n)) return false;
    const QSize size{int(w), int(h)};
    *broken = size != image.size();
    if (*broken) return false;
    // The size the payload claims is bounded before anything is allocated for it.
    const QByteArray packed = bytes.mid(head);
    const quint32 claimed = (quint32(quint8(packed[0])) << 24) | (quint32(quint8(packed[1])) << 16) |
                            (quint32(quint8(packed[2])) << 8) | quint32(quint8(packed[3]));
    const qint64 most = 4 + qint64(TileCount(size)) * (4 + kTile * kTile * 4);
    *broken = claimed > most;
    if (*broken) return false;
    const QByteArray payload = qUncompress(packed);
    QDataStream tiles(payload);
    quint32 count = 0;
    tiles >> count;
    *broken = payload.isEmpty() || count > quint32(TileCount(size));
    if (*broken) return false;
    std::vector<std::pair<QRect, const QRgb*>> laid;
    qsizetype at = 4;
    for (quint32 i = 0; i < count; ++i) {
        if (at + 4 > payload.size()) break;
        quint32 index = 0;
        QDataStream(payload.mid(at, 4)) >> index;
        at += 4;
        if (index >= quint32(TileCount(size))) break;
        const QRect rect = TileRect(size, int(index));
        const qsizetype length = qsizetype(rect.width()) * rect.height() * 4;
        if (at + length > payload.size()) break;
        laid.emplace_back(rect, reinterpret_cast<const QRgb*>(payload.constData() + at));
        at += length;
    }
    *broken = laid.size() != count || at != payload.size();
    if (*broken) return false;
    for (const auto& [rect, pixels] : laid) PutTile(image, rect, pixels);
    return true;
}

// The pictures of one saved state: the annotated screen and the drawn board pages.
struct Set {
    QImage picture;
    std::vector<std::tuple<bool, int, QImage>> pages;  // blackboard?, page number, pixels
    bool Empty() const { return picture.isNull() && pages.empty(); }
};

// A picture of a saved set: its base with the deltas that follow it laid on, or a null
// image (with a line on stderr) when the base is unreadable or not of this screen's
// size. digest: the base's, when wanted.
QImage ReadPicture(const QString& path, QSize screen, QByteArray* digest = nullptr) {
    // Read as any picture is: a regular file only, bounded, never waited on.
    const FileRead::Result read = FileRead::ReadRegularFile(path, kMaxPictureFileBytes);
    QImage image = read.ok() ? ImageCodecs::DecodePng(read.bytes).image : QImage();
    if (image.isNull() || image.size() != screen) {
        std::fprintf(stderr, "pemblo: autosave file %s is unreadable or of another screen size; ignored\n",
                     qPrintable(path));
        return {};
    }
    image = image.convertToFormat(QImage::Format_RGB32);
    const QByteArray base = Digest(read.bytes);
    if (digest) *digest = base;
    for (int n = 1;; ++n) {
        const QString name = DeltaName(path, n);
        if (!QFileInfo::exists(name)) break;
        const FileRead::Result delta = FileRead::ReadRegularFile(name, kMaxPictureFileBytes);
        bool broken = !delta.ok();
        if (broken || !ApplyDelta(delta.bytes, base, n, image, &broken)) {
            // A delta left from a base since replaced is no fault: the base is newer.
            if (broken)
                std::fprintf(stderr,
                             "pemblo: autosave file %s is unreadable; the picture before it is used\n",
                             qPrintable(name));
            break;
        }
    }
    return image;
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
    Tiles over;  // a stored board page's drawn tiles, laid over image (its blank page) by the worker
};

// The blank pages of both boards, each painted once for all its pages that need it.
using Blanks = std::shared_ptr<std::array<QImage, 2>>;

// A stored board page as a whole picture: its blank page with what was drawn on it.
QImage StoredPage(DrawingSurface& s, const ToolbarState& t, bool black, const PageTiles& tiles,
                  Blanks blanks) {
    QImage& blank = (*blanks)[black];
    if (blank.isNull()) {
        if (s.SurfaceMode == (black ? QLatin1String("blackboard") : QLatin1String("whiteboard")))
            blank = s.Image2->Picture().Image();  // the blank page of the board shown
        else if (t.PaintBlankPage)
            t.PaintBlankPage(black, blank);
    }
    if (blank.size() != tiles.Size()) return {};
    QImage page = blank.copy();
    tiles.PaintOver(page);
    return page;
}

// One piece of the state shown: what tells whether it may have changed (the picture's
// cache key, a stored page's stamp), and how to have its pixels.
struct Source {
    QString name;
    qint64 key = 0;
    std::function<QImage()> image;
    QImage clean;                      // null: always worth keeping
    const PageTiles* tiles = nullptr;  // a stored board page's
    std::function<QImage()> blank;     // and its blank page
};

// What the state shown on surface consists of: the annotated screen (the one behind a
// board while a board is shown) and each board page drawn on, each with the picture it
// shows with nothing drawn (the capture, the blank page) where there is one.
std::vector<Source> StateSources(DrawingSurface& s, const ToolbarState& t) {
    std::vector<Source> sources;
    const Blanks blanks = std::make_shared<std::array<QImage, 2>>();
    const QImage capture = s.ScreenBitmap ? s.ScreenBitmap->Image() : QImage();
    const bool onBoard = s.SurfaceMode != QLatin1String("normal");
    const QImage screen = onBoard ? (s.SavedScreen ? s.SavedScreen->Image() : QImage()) : s.Picture().Image();
    if (!screen.isNull())
        sources.push_back({kPicture, screen.cacheKey(), [screen] { return screen; }, capture, nullptr, {}});
    for (const bool black : {false, true}) {
        const auto& pages = black ? t.BlackboardPages : t.WhiteboardPages;
        const int current = black ? t.BlackboardPage : t.WhiteboardPage;
        const bool shown =
            s.SurfaceMode == (black ? QLatin1String("blackboard") : QLatin1String("whiteboard"));
        for (int n = 1; n <= 5; ++n) {
            if (shown && n == current) {
                const QImage page = s.Picture().Image();
                sources.push_back({PageFile(black, n), page.cacheKey(), [page] { return page; },
                                   s.Image2->Picture().Image(), nullptr, {}});
            } else if (const PageTiles* tiles = pages[size_t(n)].get(); tiles && !tiles->Empty()) {
                DrawingSurface* surface = &s;
                sources.push_back({PageFile(black, n), qint64(tiles->Stamp()),
                                   [surface, &t, black, tiles, blanks] {
                                       return StoredPage(*surface, t, black, *tiles, blanks);
                                   },
                                   QImage(), tiles,
                                   [surface, &t, black, tiles, blanks] {
                                       StoredPage(*surface, t, black, *tiles, blanks);
                                       return (*blanks)[black];
                                   }});
            }
        }
    }
    return sources;
}

// The pieces of a switch-off's set. A stored page goes as its blank page (shared by the
// board's pages) and a copy of its drawn tiles, so that a switch-off with many pages
// drawn costs no whole picture a page; the worker lays them together one at a time.
std::vector<Piece> StatePieces(DrawingSurface& s, const ToolbarState& t) {
    std::vector<Piece> pieces;
    for (const Source& source : StateSources(s, t)) {
        Piece piece{source.name, source.tiles ? source.blank() : source.image(), source.clean, {}};
        if (piece.image.isNull()) continue;
        if (source.tiles) {
            const int columns = TileColumns(piece.image.size());
            for (const PriorTiles::Tile& tile : source.tiles->Tiles()) {
                const QRect& r = tile.rect;
                std::unique_ptr<QRgb[]> pixels(new QRgb[size_t(r.width()) * size_t(r.height())]);
                std::memcpy(pixels.get(), tile.Row(r.top()),
                            size_t(r.width()) * size_t(r.height()) * sizeof(QRgb));
                piece.over[(r.top() / kTile) * columns + r.left() / kTile] = std::move(pixels);
            }
        }
        pieces.push_back(std::move(piece));
    }
    return pieces;
}

// A tile's pixels as one number, so that a save finds what changed since the last one
// without a copy of the picture to compare with.
size_t TileHash(const QImage& image, const QRect& rect) {
    size_t hash = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        hash = qHashBits(reinterpret_cast<const QRgb*>(image.constScanLine(y)) + rect.left(),
                         size_t(rect.width()) * sizeof(QRgb), hash);
    return hash;
}

// What a piece holds now where it differs from what was handed over last (hashes,
// one a tile; empty: nothing yet, so every tile).
struct Change {
    QString name;
    QSize size;
    Tiles tiles;
};

Change ChangeSince(const QString& name, const QImage& image, std::vector<size_t>& hashes) {
    Change change{name, image.size(), {}};
    const int count = TileCount(image.size());
    const bool fresh = hashes.size() != size_t(count);
    if (fresh) hashes.assign(size_t(count), 0);
    for (int index = 0; index < count; ++index) {
        const QRect rect = TileRect(image.size(), index);
        const size_t hash = TileHash(image, rect);
        if (!fresh && hashes[size_t(index)] == hash) continue;
        hashes[size_t(index)] = hash;
        change.tiles[index] = CutTile(image, rect);
    }
    return change;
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
    std::vector<Change> changes;  // the tiles that changed, owned by the job
    QStringList keep;             // every piece the saved state consists of
    unsigned generation = 0;      // the discard count it was made under
};

// What the worker knows of a piece on the disk.
struct Saved {
    QSize size;
    QByteArray digest;  // of its base; empty while none is written
    qint64 baseBytes = 0;
    qint64 deltaBytes = 0;  // of the deltas written on that base
    int next = 1;           // the next delta's number
    Tiles unwritten;        // changed since the last file written, as they are now
};

// A base is written again once its deltas together outgrow it (and this much): the
// disk then holds at most about twice what was drawn, and each save writes little.
constexpr qint64 kLeastFold = 256 * 1024;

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
        lost_.clear();
    }

    void Discard() {
        Forget();
        for (const QString& name : SetFiles(folder_)) QFile::remove(folder_ + u'/' + name);
        RemoveDeltas(folder_);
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
            if (!pending_ || pending_->generation != generation_) {
                pending_ = std::move(job);
            } else {
                // A job not yet started takes the newer one's tiles over its own: only
                // the newest pixels matter, but every tile changed must still be written.
                std::vector<Change>& changes = pending_->changes;
                for (Change& change : job.changes) {
                    auto same = std::find_if(changes.begin(), changes.end(),
                                             [&](const Change& c) { return c.name == change.name; });
                    if (same == changes.end() || same->size != change.size) {
                        if (same != changes.end()) changes.erase(same);
                        changes.push_back(std::move(change));
                        continue;
                    }
                    for (auto& [index, pixels] : change.tiles) same->tiles[index] = std::move(pixels);
                }
                std::erase_if(changes, [&](const Change& c) { return !job.keep.contains(c.name); });
                pending_->keep = job.keep;
            }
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
        {
            // Pieces whose files the worker could not build on are handed over whole.
            std::lock_guard lock(mutex_);
            for (const QString& name : lost_) written_.erase(name);
            lost_.clear();
        }
        // A picture equal to its clean one (nothing drawn) is not worth offering back.
        for (const Source& source : StateSources(*s, Toolbar())) {
            // The key changes whenever the pixels could have been written to.
            Written& known = written_[source.name];
            if (known.key != source.key) {
                known.key = source.key;
                const QImage image = source.image();
                known.kept = !image.isNull() && (source.clean.isNull() || image != source.clean);
                if (known.kept) {
                    Change change = ChangeSince(source.name, image, known.hashes);
                    if (!change.tiles.empty()) job.changes.push_back(std::move(change));
                } else {
                    known.hashes.clear();
                }
            }
            if (known.kept) job.keep << source.name;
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
        RemoveDeltas(folder_);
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
            for (const QString& name : SetFiles(folder_) + DeltaFiles(folder_))
                if (!QFile::rename(folder_ + u'/' + name, part + u'/' + name)) return fail(name);
        } else {
            for (const Piece& piece : job.pieces) {
                if (!piece.clean.isNull() && piece.image == piece.clean) continue;
                QImage image = piece.image;
                if (!piece.over.empty()) {
                    image = image.copy();
                    for (const auto& [index, pixels] : piece.over)
                        PutTile(image, TileRect(image.size(), index), pixels.get());
                }
                QByteArray bytes;
                if (!EncodePng(
                        image, &bytes, [this] { return !stop_.load(); }, &error) ||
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

    // Worker: each piece's changed tiles go into a new delta, or, once the deltas have
    // outgrown the base (or there is none yet), into a new base that replaces them.
    void Write(Job& job) {
        if (job.generation != savedGeneration_) {
            saved_.clear();
            savedGeneration_ = job.generation;
        }
        for (Change& change : job.changes) {
            if (stop_) return;
            Saved& saved = saved_[change.name];
            if (saved.size != change.size) {
                saved = Saved();
                saved.size = change.size;
            }
            for (auto& [index, pixels] : change.tiles) saved.unwritten[index] = std::move(pixels);
            if (!WritePiece(change.name, saved, job.generation)) return;
        }
        {
            std::lock_guard lock(mutex_);
            if (job.generation != generation_) return;
        }
        for (const QString& name : SetFiles(folder_))
            if (!job.keep.contains(name)) {
                RemoveDeltas(folder_, name);
                QFile::remove(folder_ + u'/' + name);
                saved_.erase(name);
            }
    }

    // False once the state was discarded meanwhile (what it wrote is gone again).
    bool WritePiece(const QString& name, Saved& saved, unsigned generation) {
        if (saved.unwritten.empty()) return true;
        const bool whole = saved.unwritten.size() == size_t(TileCount(saved.size));
        QByteArray bytes;
        QString file;
        bool fold = saved.digest.isEmpty() || whole;
        if (!fold) {
            bytes = EncodeDelta(saved.digest, saved.next, saved.size, saved.unwritten);
            fold = saved.deltaBytes + bytes.size() > std::max(saved.baseBytes, kLeastFold);
            file = DeltaName(name, saved.next);
        }
        QString error;
        bool written = false;
        if (fold) {
            file = name;
            bytes.clear();
            QImage image;
            if (whole) {
                image = QImage(saved.size, QImage::Format_RGB32);
            } else {
                QByteArray digest;
                image = ReadPicture(folder_ + u'/' + name, saved.size, &digest);
                if (digest != saved.digest) image = QImage();
            }
            if (image.isNull()) {
                // What is on the disk is not what this run wrote: the GUI thread hands
                // the piece over whole at the next save.
                std::fprintf(stderr, "pemblo: autosave of %s starts again from the whole picture\n",
                             qPrintable(name));
                const QSize size = saved.size;
                saved = Saved();
                saved.size = size;
                std::lock_guard lock(mutex_);
                lost_.push_back(name);
                return true;
            }
            for (const auto& [index, pixels] : saved.unwritten)
                PutTile(image, TileRect(saved.size, index), pixels.get());
            written =
                EncodePng(
                    image, &bytes, [this, generation] { return !stop_.load() && generation_ == generation; },
                    &error) &&
                FileWrite::WriteWholeFile(folder_ + u'/' + file, bytes, &error, FileWrite::Access::OwnerOnly);
        } else {
            written =
                FileWrite::WriteWholeFile(folder_ + u'/' + file, bytes, &error, FileWrite::Access::OwnerOnly);
        }
        {
            // Discarded while it was being written: it must not outlive the discard.
            std::lock_guard lock(mutex_);
            if (generation != generation_) {
                if (written) QFile::remove(folder_ + u'/' + file);
                return false;
            }
        }
        if (!written) {
            // The tiles stay unwritten and go with the next save.
            std::fprintf(stderr, "pemblo: autosave of %s failed: %s\n", qPrintable(file), qPrintable(error));
            return true;
        }
        saved.unwritten.clear();
        if (fold) {
            // The new base is on the disk: the deltas of the old one no longer follow it.
            RemoveDeltas(folder_, name);
            saved.digest = Digest(bytes);
            saved.baseBytes = bytes.size();
            saved.deltaBytes = 0;
            saved.next = 1;
        } else {
            saved.deltaBytes += bytes.size();
            ++saved.next;
        }
        return true;
    }

    QString folder_;
    int lockFd_;
    QTimer timer_;
    QObject context_;  // the GUI thread's end of what the worker hands back
    bool offered_ = false;
    struct Written {
        qint64 key = 0;
        bool kept = false;
        std::vector<size_t> hashes;  // of each tile as last handed over
    };
    std::map<QString, Written> written_;  // GUI thread only
    std::map<QString, Saved> saved_;      // worker only
    unsigned savedGeneration_ = 0;        // worker only: what saved_ was made under
    QStringList lost_;                    // pieces to hand over whole; under mutex_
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
    // Moderate compression: a base is written seldom, and a screen's PNG then costs a
    // fraction of its pixels on the disk; the worker still keeps up with a busy teacher.
    writer.setQuality(50);
    if (writer.write(image)) return true;
    if (error) *error = writer.errorString();
    return false;
}

void LaySetOn(DrawingSurface& surface, ToolbarState& toolbar, const Set& set) {
    surface.AbandonFigure();
    const bool onBoard = surface.SurfaceMode != QLatin1String("normal");
    QImage shown;  // what replaces the picture on the screen, as one step
    QImage blanks[2];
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
        QImage& blank = blanks[black];
        if (blank.isNull() && toolbar.PaintBlankPage) toolbar.PaintBlankPage(black, blank);
        auto page = std::make_unique<PageTiles>();
        page->Store(image, blank);
        // Kept as it would be on leaving it: as what differs from the blank page.
        if (!page->Empty()) slot = std::move(page);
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
        for (const QString& name : SetFiles(dir) + DeltaFiles(dir))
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
    if (Saver* saver = TheSaver().get()) {
        std::vector<size_t> none;
        Job job;
        job.changes.push_back(ChangeSince(kPicture, image, none));
        job.keep << kPicture;
        saver->Submit(std::move(job));
    }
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
