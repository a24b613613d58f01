/*
 * Sets pixels aside before they are overwritten, and later reads, compares or restores them.
 * PriorTiles fills either one whole picture or separate tiles, not both: Start lays out the grid,
 * the keep calls fill it, and Forget empties it for the next step. Lose blocks further keeping
 * until Stop or Start clears it. A whole buffer that is let go returns as the spare for the next
 * whole keep. PageTiles uses the same Tile type to hold where a page differs from its blank.
 */
#include "graphics/PriorTiles.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <utility>

PriorTiles::PriorTiles() : token_(std::make_shared<int>(0)) {}

void PriorTiles::Start(QSize size) {
    Stop();
    on_ = true;
    size_ = size;
    // Rounded up, so that a partial tile at the edge counts: 1920 pixels give 30 columns, 1921
    // give 31.
    cols_ = (size.width() + kSide - 1) >> kShift;
    rows_ = (size.height() + kSide - 1) >> kShift;
    tiles_.resize(size_t(cols_) * size_t(rows_));
}

void PriorTiles::Stop() {
    on_ = lost_ = false;
    whole_ = Tile();
    spare_ = QImage();
    tiles_.clear();
    // clear alone would keep the vector's memory.
    tiles_.shrink_to_fit();
    kept_.clear();
    kept_.shrink_to_fit();
    cols_ = rows_ = 0;
}

void PriorTiles::Lose() {
    if (!on_) return;
    Forget();
    // After Forget, which may just have made the whole picture's buffer the spare.
    spare_ = QImage();
    lost_ = true;
}

void PriorTiles::Forget() {
    // Only tiles listed in kept_ hold pixels, so the cost follows what was touched, not the
    // picture's size.
    for (const int index : kept_) tiles_[size_t(index)].pixels.reset();
    kept_.clear();
    if (!whole_.image.isNull()) GiveSpare(std::move(whole_.image));
    whole_ = Tile();
}

// Callers must move the image in: a copy left with them counts as sharing, and the buffer is then
// not taken.
void PriorTiles::GiveSpare(QImage spare) {
    // Only a buffer of our own: one shared with another picture would be copied when written.
    if (on_ && !lost_ && spare_.isNull() && spare.size() == size_ && spare.format() == QImage::Format_RGB32 &&
        spare.isDetached())
        spare_ = std::move(spare);
}

// The pixels are old or undefined, and the image is null when memory runs out, so callers check
// for that and overwrite everything.
QImage PriorTiles::TakeSpare() {
    if (!spare_.isNull()) return std::exchange(spare_, QImage());
    return QImage(size_, QImage::Format_RGB32);
}

void PriorTiles::KeepReplacing(QImage& image) {
    if (!on_ || lost_) return;
    if (image.size() != size_) {
        Lose();
        return;
    }
    // Something was already written since the last Forget, so this buffer no longer holds the old
    // picture. Only tiles not yet kept may still be taken from it.
    if (whole_.Held() || !kept_.empty()) {
        KeepTiles(image, image.rect());
        return;
    }
    QImage fresh = TakeSpare();
    if (fresh.isNull()) {  // short of memory: keep by copying, which needs no second buffer
        KeepTiles(image, image.rect());
        return;
    }
    whole_.rect = image.rect();
    whole_.image = std::exchange(image, std::move(fresh));
}

void PriorTiles::KeepTiles(const QImage& image, const QRect& area) {
    if (image.size() != size_) {
        Lose();
        return;
    }
    const QRect all(QPoint(0, 0), size_);
    const QRect a = area & all;
    if (a.isEmpty() || whole_.Held()) return;
    if (a == all && kept_.empty()) {
        QImage copy = TakeSpare();
        if (!copy.isNull()) {
            // Equal strides allow one copy of the whole buffer; otherwise the row padding differs
            // and each row goes alone.
            if (copy.bytesPerLine() == image.bytesPerLine())
                std::memcpy(copy.bits(), image.constBits(), size_t(image.sizeInBytes()));
            else
                for (int y = 0; y < size_.height(); ++y)
                    std::memcpy(copy.scanLine(y), image.constScanLine(y), size_t(size_.width()) * sizeof(QRgb));
            whole_.rect = all;
            whole_.image = std::move(copy);
            return;
        }
    }
    // right() and bottom() are inclusive: an area from x = 60, 10 wide, ends at 69 and touches
    // columns 0 and 1.
    const int c0 = a.left() >> kShift, c1 = a.right() >> kShift;
    const int r0 = a.top() >> kShift, r1 = a.bottom() >> kShift;
    for (int r = r0; r <= r1; ++r) {
        for (int c = c0; c <= c1; ++c) {
            const int index = r * cols_ + c;
            Tile& tile = tiles_[size_t(index)];
            // The first copy wins. Copying again would replace the old pixels with ones already
            // drawn on.
            if (tile.pixels) continue;
            // Clipped at the edge: in a picture 100 wide, the second tile is 36 wide. Row steps by
            // this width, so the buffer has no padding.
            tile.rect = QRect(c << kShift, r << kShift, kSide, kSide) & all;
            const int w = tile.rect.width();
            tile.pixels.reset(new QRgb[size_t(w) * size_t(tile.rect.height())]);
            for (int y = tile.rect.top(); y <= tile.rect.bottom(); ++y)
                std::memcpy(tile.Row(y), reinterpret_cast<const QRgb*>(image.constScanLine(y)) + tile.rect.left(),
                            size_t(w) * sizeof(QRgb));
            // Added once the pixels are there, so that each index in kept_ names a held tile.
            kept_.push_back(index);
        }
    }
}

QRgb PriorTiles::Before(const QImage& image, int x, int y) const {
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) return 0xFFFFFFFFu;
    if (on_ && !lost_ && image.size() == size_) {
        if (whole_.Held()) return whole_.Row(y)[x];
        // With 30 columns, pixel (70, 130) is in tile 2 * 30 + 1 = 61, at column 70 - 64 = 6 of
        // its row.
        const Tile& tile = tiles_[size_t((y >> kShift) * cols_ + (x >> kShift))];
        if (tile.pixels) return tile.Row(y)[x - tile.rect.left()];
    }
    // A tile not kept was not written to, so the present pixel is still the old one.
    return reinterpret_cast<const QRgb*>(image.constScanLine(y))[x];
}

QRect PriorTiles::Tile::CopyTo(QImage& image, const QRect& area, QPoint origin) const {
    // All three rectangles are in the picture's coordinates. With origin (64, 64), the tile
    // starting there lands at (0, 0) of image. Without overlap the loop does not run.
    const QRect r = rect & area & image.rect().translated(origin);
    for (int y = r.top(); y <= r.bottom(); ++y)
        std::memcpy(reinterpret_cast<QRgb*>(image.scanLine(y - origin.y())) + (r.left() - origin.x()),
                    Row(y) + (r.left() - rect.left()), size_t(r.width()) * sizeof(QRgb));
    return r;
}

// What is kept stays kept, so this can be repeated. The result is one bounding rectangle: two
// tiles in opposite corners give the whole picture.
QRect PriorTiles::PutBack(QImage& image, const QRect& area) const {
    if (image.size() != size_) return {};
    QRect touched;
    if (whole_.Held()) touched |= whole_.CopyTo(image, area);
    for (const int index : kept_) touched |= tiles_[size_t(index)].CopyTo(image, area);
    return touched;
}

bool PriorTiles::Differs(const QImage& image) const {
    if (image.size() != size_) return true;
    const auto differs = [&](const Tile& tile) {
        for (int y = tile.rect.top(); y <= tile.rect.bottom(); ++y)
            if (std::memcmp(tile.Row(y), reinterpret_cast<const QRgb*>(image.constScanLine(y)) + tile.rect.left(),
                            size_t(tile.rect.width()) * sizeof(QRgb)) != 0)
                return true;
        return false;
    };
    if (whole_.Held() && differs(whole_)) return true;
    // Tiles not kept need no look, as nothing was written there.
    for (const int index : kept_)
        if (differs(tiles_[size_t(index)])) return true;
    return false;
}

qsizetype PriorTiles::Bytes() const {
    qsizetype bytes = spare_.sizeInBytes();
    // A whole picture kept by taking the old buffer may still share it with another.
    if (whole_.Held() && whole_.image.isDetached()) bytes += whole_.image.sizeInBytes();
    for (const int index : kept_) {
        const QRect& r = tiles_[size_t(index)].rect;
        bytes += qsizetype(r.width()) * r.height() * 4;
    }
    return bytes;
}

void PageTiles::Store(const QImage& picture, const QImage& blank) {
    static std::atomic<quint64> stores = 0;
    // Counted before the early return, so that even a Store that keeps nothing gets a new stamp.
    // The counter is atomic and shared by all pages.
    stamp_ = ++stores;
    tiles_.clear();
    size_ = picture.size();
    if (picture.isNull() || blank.size() != size_) return;
    const QRect all = picture.rect();
    const int side = PriorTiles::kSide;
    for (int top = 0; top < size_.height(); top += side) {
        for (int left = 0; left < size_.width(); left += side) {
            const QRect rect = QRect(left, top, side, side) & all;
            const size_t rowBytes = size_t(rect.width()) * sizeof(QRgb);
            const auto row = [&](const QImage& image, int y) {
                return reinterpret_cast<const QRgb*>(image.constScanLine(y)) + rect.left();
            };
            // Stops at the first row that differs; passing the bottom means the tile equals the
            // blank and is left out.
            int y = rect.top();
            while (y <= rect.bottom() && std::memcmp(row(picture, y), row(blank, y), rowBytes) == 0) ++y;
            if (y > rect.bottom()) continue;
            PriorTiles::Tile tile;
            tile.rect = rect;
            tile.pixels.reset(new QRgb[size_t(rect.width()) * size_t(rect.height())]);
            // From the top again: the tile is stored whole, its equal rows included, since
            // PaintOver copies all of it.
            for (y = rect.top(); y <= rect.bottom(); ++y) std::memcpy(tile.Row(y), row(picture, y), rowBytes);
            tiles_.push_back(std::move(tile));
        }
    }
    tiles_.shrink_to_fit();
}

QRect PageTiles::PaintOver(QImage& image) const {
    if (image.size() != size_) return {};
    QRect written;
    for (const PriorTiles::Tile& tile : tiles_) written |= tile.CopyTo(image, tile.rect);
    return written;
}

qsizetype PageTiles::Bytes() const {
    qsizetype bytes = 0;
    for (const PriorTiles::Tile& tile : tiles_)
        bytes += qsizetype(tile.rect.width()) * tile.rect.height() * 4;
    return bytes;
}
