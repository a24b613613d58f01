#pragma once
// What a picture held before it was drawn on, kept only where it was drawn: the undo
// history's view of the state a stroke started from, without a whole copy of it.
//
// While on, every write to the picture first calls Keep for the area it is about to
// change; a 64 x 64 tile touched for the first time since the last Forget is copied
// aside. The picture as it was is then the kept tiles over the picture as it is.
// A write over the whole picture before any other (a fill, a page) keeps it whole
// instead: a write that reads nothing of the old pixels just takes the old buffer and
// writes into a spare one, with no copy at all.

#include <QImage>
#include <QRect>
#include <QSize>
#include <memory>
#include <vector>

class PriorTiles {
public:
    static constexpr int kShift = 6;
    static constexpr int kSide = 1 << kShift;

    // A rectangle of pixels: rows of rect.width() each in pixels, or, for a whole
    // picture, an image of rect's size.
    struct Tile {
        QRect rect;
        std::unique_ptr<QRgb[]> pixels;
        QImage image;
        bool Held() const { return pixels || !image.isNull(); }
        QRgb* Row(int y) {
            return pixels ? pixels.get() + qsizetype(y - rect.top()) * rect.width()
                          : reinterpret_cast<QRgb*>(image.scanLine(y - rect.top()));
        }
        const QRgb* Row(int y) const {
            return pixels ? pixels.get() + qsizetype(y - rect.top()) * rect.width()
                          : reinterpret_cast<const QRgb*>(image.constScanLine(y - rect.top()));
        }
        // Writes the pixels within area into image, whose top-left pixel stands at
        // origin; returns what it wrote.
        QRect CopyTo(QImage& image, const QRect& area, QPoint origin = {}) const;
    };

    PriorTiles();

    // Starts keeping for a picture of this size, with nothing kept yet.
    void Start(QSize size);
    // Keeps nothing and frees what was kept; writes then cost nothing.
    void Stop();
    bool On() const { return on_; }
    // The picture changed size or was replaced by one of another size: what it held
    // before is no longer known.
    void Lose();
    bool Lost() const { return lost_; }

    // Before image's pixels within area are written.
    void Keep(const QImage& image, const QRect& area) {
        if (on_ && !lost_) KeepTiles(image, area);
    }
    // Before every pixel of image is written without any being read: where nothing is
    // kept yet, image's buffer itself is kept and image gets a spare one of its size,
    // whose pixels are undefined.
    void KeepReplacing(QImage& image);
    // The picture as it is now is the one to keep from: everything kept is freed.
    void Forget();

    // Whether the whole picture was kept in one piece (then there are no kept tiles).
    bool WholeKept() const { return whole_.Held(); }
    Tile& Whole() { return whole_; }
    // A buffer of the picture's size for the next whole keep, so that a full-page step
    // need not wait for fresh memory.
    void GiveSpare(QImage spare);
    bool HasSpare() const { return !spare_.isNull(); }

    // Indices of the kept tiles, in the order they were kept.
    const std::vector<int>& Kept() const { return kept_; }
    Tile& At(int index) { return tiles_[size_t(index)]; }
    const Tile& At(int index) const { return tiles_[size_t(index)]; }

    // The pixel (x, y) as it was, given the picture as it is; white outside it.
    QRgb Before(const QImage& image, int x, int y) const;
    // Writes every kept pixel within area back into image, which then shows what it
    // held before there. Returns what it wrote.
    QRect PutBack(QImage& image, const QRect& area) const;
    // Whether image differs from what it was anywhere.
    bool Differs(const QImage& image) const;
    // Bytes of pixels kept, and of the spare.
    qsizetype Bytes() const;

    // The picture's lifetime: whoever follows the picture holds this weakly.
    std::weak_ptr<const void> Token() const { return token_; }

private:
    void KeepTiles(const QImage& image, const QRect& area);
    QImage TakeSpare();

    bool on_ = false;
    bool lost_ = false;
    QSize size_;
    int cols_ = 0, rows_ = 0;
    std::vector<Tile> tiles_;  // cols_ x rows_; not held where not kept
    std::vector<int> kept_;
    Tile whole_;    // the whole picture, when kept at once
    QImage spare_;  // for the next whole keep
    std::shared_ptr<const void> token_;
};

// A picture kept as the 64 x 64 tiles where it differs from a reference of its size
// (a board page over its blank page): it costs what was drawn on it, not a screen.
class PageTiles {
public:
    // Keeps the tiles of picture that differ from blank (of the same size), and
    // nothing else.
    void Store(const QImage& picture, const QImage& blank);
    // Nothing differs: the picture is its reference.
    bool Empty() const { return tiles_.empty(); }
    QSize Size() const { return size_; }
    // Writes the kept tiles over image (the reference, of Size()); returns the area written.
    QRect PaintOver(QImage& image) const;
    // The kept tiles, in row order: each with its rect and pixels.
    const std::vector<PriorTiles::Tile>& Tiles() const { return tiles_; }
    // Bytes of pixels kept.
    qsizetype Bytes() const;
    // Differs after every Store, across all pages: a reader can tell a page stored again.
    quint64 Stamp() const { return stamp_; }

private:
    QSize size_;
    std::vector<PriorTiles::Tile> tiles_;
    quint64 stamp_ = 0;
};
