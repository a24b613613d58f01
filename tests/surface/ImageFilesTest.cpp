// Saving the surface as a picture file and opening picture files onto it, with real
// files in a temporary folder and the file names, questions and messages scripted.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <cmath>
#include <functional>
#include <future>
#include <random>

#include "SurfaceFixture.h"
#include "graphics/ImageCodecs.h"
#include "platform/FileWorker.h"
#include "platform/FileWrite.h"
#include "surface/ImageFiles.h"

namespace {

// The tests use these texts in two ways. The overwrite question is compared whole, and a success
// message must equal kSaved followed directly by the path, so the two trailing spaces in kSaved
// count. The disk-full and old-file texts are only searched for inside a longer message.
const QString kOverwrite = QStringLiteral("文件已存在，覆盖替换此文件吗？");
const QString kSaved = QStringLiteral("保存成功!  ");
const QString kDiskFull = QStringLiteral("磁盘空间已满");
const QString kOldKept = QStringLiteral("原有的文件没有改变");

// Smooth fields that JPEG keeps well.
QImage Smooth(int w, int h) {
    // The amplitudes keep each channel inside 0 to 255, so nothing wraps: red and green stay
    // within 28 to 228, blue within 38 to 218.
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y,
                           qRgb(128 + int(100 * std::sin(x / 41.0)), 128 + int(100 * std::cos(y / 37.0)),
                                128 + int(90 * std::sin((x + y) / 53.0))));
    return image;
}

// Squares of distinct colours: a scaled view can be checked at the squares' centres.
QImage Blocks(int w, int h, int side = 32) {
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // 37 and 53 are odd, so bx * 37 and by * 53 do not repeat modulo 256 for fewer than
            // 256 squares, and no two squares of a 1024 × 768 picture share a colour. Pixel (70,
            // 40) lies in square (2, 1) and gets red 74, green 53 and blue 273 & 0xFF = 17.
            const int bx = x / side, by = y / side;
            image.setPixel(x, y, qRgb((bx * 37) & 0xFF, (by * 53) & 0xFF, ((bx + by) * 91) & 0xFF));
        }
    return image;
}

// The same seed gives the same picture on every run, because the output of std::mt19937 is fixed
// by the standard. Neighbouring pixels have nothing in common, so a shifted row or swapped channel
// shows up in a plain comparison.
QImage Noise(int w, int h, unsigned seed) {
    std::mt19937 rng(seed);
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image.setPixel(x, y, 0xFF000000u | (rng() & 0xFFFFFF));
    return image;
}

QImage Solid(int w, int h, QRgb colour) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// A file that cannot be opened gives the same empty array as an empty file. Comparing the result
// with non-empty old bytes therefore also fails when the file has vanished; a test that must know
// whether a file exists asks QFile::exists.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces whatever the file held. It returns void because the ASSERT macros need that; a failed
// ASSERT leaves only this helper, so the calling test is marked as failed but runs on. The file is
// closed when f goes out of scope, so its bytes can be read back after the call.
void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// The largest of the three colour differences, with alpha ignored: (10, 20, 30) against (13, 20,
// 25) gives 5.
int ChannelDiff(QRgb a, QRgb b) {
    return qMax(qMax(std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b))),
                std::abs(qBlue(a) - qBlue(b)));
}

// Mean channel difference, and the share of pixels off by more than 32.
struct JpegError {
    double mean = 0;
    double badShare = 0;
};
// The loops follow the size of a, so b must be at least as large, and a must not be empty or the
// division by n has no meaning. The mean is taken over three channels per pixel, while badShare
// counts whole pixels: one pixel off by 40 in red alone adds 40 to sum and 1 to bad.
JpegError CompareLossy(const QImage& a, const QImage& b) {
    qint64 sum = 0, bad = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum +=
                std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
            if (ChannelDiff(p, q) > 32) ++bad;
        }
    const double n = double(a.width()) * a.height();
    return {sum / (3 * n), bad / n};
}

// Holds the file worker until opened: what is handed to it meanwhile waits behind it,
// as behind a slow encode, so a test can act while a save or an open is under way.
class WorkerGate {
public:
    WorkerGate() {
        FileWorker::Run([this, gate = gate_] {
            reached_.set_value();
            gate.wait();
        });
    }
    ~WorkerGate() { Open(); }
    void Open() {
        if (opened_) return;
        opened_ = true;
        open_.set_value();
    }
    // Returns once the worker has done all before the gate and waits at it; what
    // follows that work is then due on the GUI thread.
    void WaitUntilReached() { reached_.get_future().wait(); }

private:
    std::promise<void> open_;
    std::shared_future<void> gate_ = open_.get_future().share();
    std::promise<void> reached_;
    bool opened_ = false;
};

QStringList Listing(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

class ImageFilesTest : public SurfaceFixture {
protected:
    void SetUp() override {
        SurfaceFixture::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so no test goes on to build
        // paths in a folder that was not created.
        ASSERT_TRUE(dir.isValid());
    }

    QString Path(const QString& name) const { return dir.filePath(name); }

    // A picture whose PNG is small (a few KiB, well inside one write buffer).
    void SmallPicture() {
        // Needs a surface, so SwitchOn must come first. The white ground replaces the captured
        // desktop, and the stroke then draws on it.
        SetPicture(Solid(1024, 768, qRgb(255, 255, 255)));
        Stroke(1);
    }

    void TearDown() override {
        // Nothing of this test may report into the next one.
        if (waitInTearDown_) FileWorker::WaitIdle();
        SurfaceFixture::TearDown();
    }

    // Saves through the toolbar's button under the given name, and waits until the
    // save has been written and reported.
    void SaveAs(const QString& path) {
        StartSave(path);
        FileWorker::WaitIdle();
    }
    void StartSave(const QString& path) {
        dialogs.AnswerSaveFileName(path);
        MainToolbar->SpeedButton15Click();
    }

    // Opens through the toolbar's button, and waits until the picture is laid on.
    void Open(const QString& path) {
        dialogs.AnswerOpenFileName(path);
        MainToolbar->SpeedButton17Click();
        FileWorker::WaitIdle();
    }

    // Writes into the surface's picture directly and adds no history step: after this and one
    // stroke HistoryCount is 2, just as after a stroke alone. CurrentSurface must exist.
    void SetPicture(const QImage& image) { CurrentSurface->Picture().Assign(image); }

    QTemporaryDir dir;
    bool waitInTearDown_ = true;
};

}  // namespace

TEST_F(ImageFilesTest, TimestampNameHasNoLeadingZerosAndNoExtension) {
    // The three dates cover one-digit parts, two-digit parts and midnight, where a zero must still
    // be written as a single 0 instead of being dropped.
    EXPECT_EQ(TimestampFileName(QDateTime(QDate(2021, 4, 5), QTime(9, 7, 3))),
              QStringLiteral("2021年4月5日9时7分3秒"));
    EXPECT_EQ(TimestampFileName(QDateTime(QDate(2023, 12, 31), QTime(23, 59, 58))),
              QStringLiteral("2023年12月31日23时59分58秒"));
    EXPECT_EQ(TimestampFileName(QDateTime(QDate(2024, 1, 1), QTime(0, 0, 0))),
              QStringLiteral("2024年1月1日0时0分0秒"));
}

// The offered name, the filter and the default extension; a name without extension
// becomes a JPEG, which decodes back to the surface within JPEG's tolerance.
TEST_F(ImageFilesTest, SaveOffersTheTimestampAndWritesAJpeg) {
    SwitchOn();
    SetPicture(Smooth(1024, 768));
    Stroke(1);
    const QImage shown = Picture();

    const QString before = TimestampFileName();
    SaveAs(Path(QStringLiteral("drawing")));
    const QString after = TimestampFileName();

    ASSERT_EQ(dialogs.SaveRequests().size(), 1u);
    const auto& request = dialogs.SaveRequests().front();
    EXPECT_EQ(request.filter,
              QStringLiteral("JPEG Image File (*.jpg);;Bitmaps (*.bmp);;PNG Image File (*.png);;"
                             "PDF 文档 (*.pdf)"));
    EXPECT_EQ(request.defaultExt, QStringLiteral("jpg"));
    EXPECT_TRUE(request.defaultName == before || request.defaultName == after)
        << request.defaultName.toStdString();

    const QString written = Path(QStringLiteral("drawing.jpg"));
    EXPECT_EQ(dialogs.Messages(), QStringList({kSaved + written}));
    EXPECT_TRUE(dialogs.Questions().isEmpty());
    const ImageCodecs::Decoded d = ImageCodecs::DecodeJpeg(ReadAll(written));
    ASSERT_TRUE(d.ok());
    ASSERT_EQ(d.image.size(), QSize(1024, 768));
    const JpegError e = CompareLossy(shown, d.image);
    EXPECT_LT(e.mean, 2.5);
    EXPECT_LT(e.badShare, 0.002);
    // Saving changes nothing on the surface.
    EXPECT_EQ(Picture(), shown);
    EXPECT_EQ(MainToolbar->HistoryCount, 2);
}

TEST_F(ImageFilesTest, TheExtensionPicksTheFormatInAnyCase) {
    SwitchOn();
    // Noise makes the lossless check strict, since BMP and PNG must give back every single pixel.
    // JPEG cannot keep noise, so for that format only the size is compared.
    SetPicture(Noise(1024, 768, 11));
    const QImage shown = Picture();
    enum Kind { Bmp, Jpeg, Png, Refused };
    struct Case {
        const char* name;
        Kind kind;
    };
    // The kinds differ in what the user is told: a bitmap is saved without a message, JPEG and PNG
    // report the path with its case as typed, and a refused extension gives one message naming the
    // path and creates no file. No two names are alike, even ignoring case, so the overwrite
    // question must not come up.
    const Case cases[] = {
        {"a.bmp", Bmp},   {"b.BMP", Bmp}, {"c.Bmp", Bmp}, {"d.jpg", Jpeg},    {"e.JPG", Jpeg},
        {"f.jpeg", Jpeg}, {"g.png", Png}, {"h.PNG", Png}, {"i.gif", Refused}, {"j.txt", Refused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The checks below count messages exactly, so the records of the previous case have to go
        // first.
        dialogs.ClearRecords();
        const QString path = Path(QString::fromLatin1(c.name));
        SaveAs(path);
        const QByteArray bytes = ReadAll(path);
        switch (c.kind) {
            case Bmp: {
                EXPECT_TRUE(dialogs.Messages().isEmpty());
                const ImageCodecs::Decoded d = ImageCodecs::DecodeBmp(bytes);
                ASSERT_TRUE(d.ok());
                EXPECT_EQ(d.image, shown);
                break;
            }
            case Jpeg: {
                EXPECT_EQ(dialogs.Messages(), QStringList({kSaved + path}));
                const ImageCodecs::Decoded d = ImageCodecs::DecodeJpeg(bytes);
                ASSERT_TRUE(d.ok());
                EXPECT_EQ(d.image.size(), shown.size());
                break;
            }
            case Png: {
                EXPECT_EQ(dialogs.Messages(), QStringList({kSaved + path}));
                const ImageCodecs::Decoded d = ImageCodecs::DecodePng(bytes);
                ASSERT_TRUE(d.ok());
                EXPECT_EQ(d.image, shown);
                break;
            }
            case Refused:
                EXPECT_FALSE(QFile::exists(path));
                ASSERT_EQ(dialogs.Messages().size(), 1);
                EXPECT_TRUE(dialogs.Messages().front().contains(path));
                EXPECT_FALSE(dialogs.Messages().front().startsWith(kSaved));
                break;
        }
        EXPECT_TRUE(dialogs.Questions().isEmpty());
    }
}

TEST_F(ImageFilesTest, OverwriteQuestionGuardsJpegsButNotBitmaps) {
    SwitchOn();
    // These bytes are no picture, so a file that still equals them was not written, and one that
    // decodes afterwards was replaced.
    const QByteArray old("the old file, kept byte for byte");
    const QString jpg = Path(QStringLiteral("old.jpg"));
    WriteAll(jpg, old);

    dialogs.AnswerQuestion(false);
    SaveAs(jpg);
    EXPECT_EQ(dialogs.Questions(), QStringList({kOverwrite}));
    EXPECT_TRUE(dialogs.Messages().isEmpty());
    EXPECT_EQ(ReadAll(jpg), old);
    // Refusing to overwrite must not leave a second file beside the old one either.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({QStringLiteral("old.jpg")}));

    dialogs.ClearRecords();
    dialogs.AnswerQuestion(true);
    SaveAs(jpg);
    EXPECT_EQ(dialogs.Questions(), QStringList({kOverwrite}));
    EXPECT_EQ(dialogs.Messages(), QStringList({kSaved + jpg}));
    EXPECT_TRUE(ImageCodecs::DecodeJpeg(ReadAll(jpg)).ok());

    // A bitmap replaces an existing file silently.
    dialogs.ClearRecords();
    const QString bmp = Path(QStringLiteral("old.bmp"));
    WriteAll(bmp, old);
    SaveAs(bmp);
    EXPECT_TRUE(dialogs.Questions().isEmpty());
    EXPECT_TRUE(dialogs.Messages().isEmpty());
    EXPECT_EQ(ImageCodecs::DecodeBmp(ReadAll(bmp)).image, Picture());
}

// The file holds what the surface shows, zoom and pan included, but never the option
// panels, gallery or page bar floating above the picture.
TEST_F(ImageFilesTest, TheSavedImageIsTheViewWithoutFloatingControls) {
    SwitchOn();
    SetPicture(Blocks(1024, 768));
    CurrentSurface->Panel123->show();
    CurrentSurface->PageControl1->show();
    CurrentSurface->Panel1->show();
    CurrentSurface->Panel2->show();

    // Nothing is zoomed or panned yet, so the view equals the picture pixel for pixel. Any trace
    // of the four controls shown above would break this exact comparison.
    SaveAs(Path(QStringLiteral("plain.bmp")));
    EXPECT_EQ(ImageCodecs::DecodeBmp(ReadAll(Path(QStringLiteral("plain.bmp")))).image, Picture());

    struct View {
        const char* name;
        std::function<void()> set;
    };
    const View views[] = {
        {"zoomed in", [] { MainToolbar->SpeedButton3Click(); }},
        {"zoomed in twice and panned",
         [] {
             MainToolbar->SpeedButton3Click();
             MainToolbar->SpeedButton3Click();
             CurrentSurface->Pan(-40, 30);
         }},
        {"zoomed out and panned",
         [] {
             MainToolbar->SpeedButton4Click();
             CurrentSurface->Pan(200, -50);
         }},
    };
    for (const View& v : views) {
        SCOPED_TRACE(v.name);
        // Each view is set up after this same click. The checks below read the geometry that
        // results, so they do not depend on how far one click on a zoom button goes.
        MainToolbar->SpeedButton77Click();
        v.set();
        const QString path = Path(QString::fromLatin1(v.name) + QStringLiteral(".bmp"));
        SaveAs(path);
        const ImageCodecs::Decoded d = ImageCodecs::DecodeBmp(ReadAll(path));
        ASSERT_TRUE(d.ok());
        ASSERT_EQ(d.image.size(), QSize(1024, 768));
        const QRect view = CurrentSurface->Image1->geometry();
        // Picture pixels per view pixel, used to map a point of the saved file back into the
        // picture. With a view of 1229 × 922 at (-102, -77), file pixel (4, 4) has its centre at
        // (4 + 102 + 0.5) * 1024 / 1229 = 88.7 across and (4 + 77 + 0.5) * 768 / 922 = 67.9 down,
        // so it must have the colour of picture pixel (88, 67).
        const double sx = 1024.0 / view.width(), sy = 768.0 / view.height();
        int checked = 0;
        // Steps of 23 and 29 do not divide the 32-pixel squares, so the samples land at changing
        // places within them. The grid has 34 rows of 36 points, 1224 in all.
        for (int y = 4; y < 768; y += 23)
            for (int x = 4; x < 1024; x += 29) {
                const QPoint at(x, y);
                if (!view.contains(at)) {
                    // Outside the picture the surface shows its background.
                    EXPECT_EQ(d.image.pixel(at), CurrentSurface->palette().color(QPalette::Window).rgb());
                    continue;
                }
                // The added half takes the centre of the view pixel. Points within about 3 picture
                // pixels of a square's edge are skipped, because scaling may blend two colours
                // there.
                const double px = (x - view.left() + 0.5) * sx, py = (y - view.top() + 0.5) * sy;
                // Only where the picture pixel is well inside its square is the colour certain.
                if (std::fmod(px, 32) < 3 || std::fmod(px, 32) > 29 || std::fmod(py, 32) < 3 ||
                    std::fmod(py, 32) > 29)
                    continue;
                EXPECT_EQ(d.image.pixel(at), Picture().pixel(int(px), int(py))) << x << "," << y;
                ++checked;
            }
        // Background points and points near an edge are not counted. Without this lower limit the
        // loop could skip nearly everything and still pass.
        EXPECT_GT(checked, 200);
    }
}

TEST_F(ImageFilesTest, AFailedSaveSaysSoAndKeepsWhatWasThere) {
    SwitchOn();
    // Two kinds of target that cannot be written: a path that runs through a plain file as if it
    // were a folder, and a name already taken by a folder. The file inside that folder would
    // reveal an attempt to remove or replace it.
    const QString notAFolder = Path(QStringLiteral("plain-file"));
    WriteAll(notAFolder, "x");
    const QString folderAsTarget = Path(QStringLiteral("taken.jpg"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("taken.jpg")));
    WriteAll(folderAsTarget + QStringLiteral("/inside"), "kept");

    for (const QString& target :
         {notAFolder + QStringLiteral("/pic.jpg"), notAFolder + QStringLiteral("/pic.bmp"), folderAsTarget}) {
        SCOPED_TRACE(target.toStdString());
        dialogs.ClearRecords();
        dialogs.AnswerQuestion(true);  // replace, if asked
        SaveAs(target);
        ASSERT_EQ(dialogs.Messages().size(), 1);
        EXPECT_FALSE(dialogs.Messages().front().startsWith(kSaved));
        EXPECT_TRUE(dialogs.Messages().front().contains(target));
    }
    EXPECT_EQ(ReadAll(notAFolder), QByteArray("x"));
    EXPECT_EQ(ReadAll(folderAsTarget + QStringLiteral("/inside")), QByteArray("kept"));
    // The listing shows that the failed saves left no partly written file beside the two original
    // entries.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList({QStringLiteral("plain-file"), QStringLiteral("taken.jpg")}));
}

// The message is shown only once the file is complete under its name: when it comes,
// the file decodes to the picture and no unfinished file is left beside it. Until the
// worker has written it, neither the file nor the message is there.
TEST_F(ImageFilesTest, TheMessageComesOnlyOnceTheFileIsCompleteOnTheDisk) {
    SwitchOn();
    SetPicture(Noise(1024, 768, 31));
    const QImage shown = Picture();
    for (const char* name : {"done.png", "done.jpg", "done.bmp"}) {
        SCOPED_TRACE(name);
        const QString path = Path(QString::fromLatin1(name));
        const bool reported = !path.endsWith(QLatin1String(".bmp"));
        dialogs.ClearRecords();
        QStringList listed;
        ImageCodecs::Decoded atMessage;
        {
            WorkerGate gate;
            StartSave(path);
            EXPECT_FALSE(QFile::exists(path));
            EXPECT_TRUE(dialogs.Messages().isEmpty());
            dialogs.WhileNextDialogIsUp([&] {
                listed = Listing(dir.path());
                const QByteArray bytes = ReadAll(path);
                atMessage = path.endsWith(QLatin1String(".png")) ? ImageCodecs::DecodePng(bytes)
                                                                 : ImageCodecs::DecodeJpeg(bytes);
            });
        }
        FileWorker::WaitIdle();
        if (reported) {
            EXPECT_EQ(dialogs.Messages(), QStringList({kSaved + path}));
            EXPECT_TRUE(listed.contains(QString::fromLatin1(name)));
            EXPECT_FALSE(listed.join(' ').contains(QLatin1String(".part"))) << listed.join(' ').toStdString();
            ASSERT_TRUE(atMessage.ok());
            if (path.endsWith(QLatin1String(".png")))
                EXPECT_EQ(atMessage.image, shown);
            else
                EXPECT_EQ(atMessage.image.size(), shown.size());
        } else {
            dialogs.WhileNextDialogIsUp({});
            EXPECT_TRUE(dialogs.Messages().isEmpty());
            EXPECT_EQ(ImageCodecs::DecodeBmp(ReadAll(path)).image, shown);
        }
    }
}

// The file holds the picture as it was at the click, whatever is drawn while it is
// encoded and written; a second save of the same name meanwhile asks first (the file is
// as good as there) and, once written, is the one that stays.
TEST_F(ImageFilesTest, DrawingDuringASaveDoesNotReachTheFileAndTheLaterSaveWins) {
    SwitchOn();
    SetPicture(Noise(1024, 768, 41));
    const QImage first = Picture();
    const QString path = Path(QStringLiteral("lesson.png"));
    QImage second;
    QByteArray firstFile;
    {
        WorkerGate gate;
        StartSave(path);
        // Held again after the first save, to read its file when it is reported.
        WorkerGate between;
        Stroke(1);
        Stroke(2);
        second = Picture();
        ASSERT_NE(second, first);
        // Asked although nothing is on the disk yet; No leaves the first save alone.
        dialogs.AnswerQuestion(false);
        StartSave(path);
        EXPECT_EQ(dialogs.Questions(), QStringList({kOverwrite}));
        dialogs.AnswerQuestion(true);
        StartSave(path);
        EXPECT_EQ(dialogs.Questions(), QStringList({kOverwrite, kOverwrite}));
        Stroke(3);
        EXPECT_FALSE(QFile::exists(path));
        dialogs.WhileNextDialogIsUp([&] { firstFile = ReadAll(path); });
        gate.Open();
        between.WaitUntilReached();
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(dialogs.Messages(), QStringList({kSaved + path}));
    }
    FileWorker::WaitIdle();
    EXPECT_EQ(ImageCodecs::DecodePng(firstFile).image, first);
    EXPECT_EQ(ImageCodecs::DecodePng(ReadAll(path)).image, second);
    EXPECT_EQ(dialogs.Messages(), QStringList({kSaved + path, kSaved + path}));
    EXPECT_EQ(Listing(dir.path()), QStringList({QStringLiteral("lesson.png")}));
    EXPECT_FALSE(SavePending(path));
    // Written and reported: the next save asks because the file is there.
    dialogs.ClearRecords();
    dialogs.AnswerQuestion(false);
    SaveAs(path);
    EXPECT_EQ(dialogs.Questions(), QStringList({kOverwrite}));
}

// A save that fails while the teacher draws on: the old file stays byte for byte and the
// reason comes as the one message, once the worker has tried.
TEST_F(ImageFilesTest, ASaveFailingInTheBackgroundKeepsTheOldFileAndSaysWhy) {
    SwitchOn();
    SmallPicture();
    for (const char* name : {"old.png", "old.bmp"}) {
        SCOPED_TRACE(name);
        const QString path = Path(QString::fromLatin1(name));
        const QByteArray bytes("the old picture");
        WriteAll(path, bytes);
        dialogs.ClearRecords();
        dialogs.AnswerQuestion(true);
        FileWrite::SetFaultHook([](FileWrite::Step s) { return s == FileWrite::Step::Create ? EACCES : 0; });
        {
            WorkerGate gate;
            StartSave(path);
            Stroke(4);
            EXPECT_TRUE(dialogs.Messages().isEmpty());
        }
        FileWorker::WaitIdle();
        FileWrite::SetFaultHook(nullptr);
        ASSERT_EQ(dialogs.Messages().size(), 1);
        const QString message = dialogs.Messages().front();
        EXPECT_TRUE(message.contains(path) && message.contains(QStringLiteral("没有写入这个文件夹的权限")) &&
                    message.contains(kOldKept))
            << message.toStdString();
        EXPECT_FALSE(message.contains(kSaved));
        EXPECT_EQ(ReadAll(path), bytes);
        EXPECT_EQ(Listing(dir.path()).filter(QStringLiteral(".part")), QStringList());
        QFile::remove(path);
    }
}

// Switching the pointer off, or off and on again, while a save is under way: the file is
// still written whole, with the picture of the click, and reported.
TEST_F(ImageFilesTest, SwitchingOffDuringASaveStillWritesTheWholeFile) {
    for (const bool onAgain : {false, true}) {
        SCOPED_TRACE(onAgain ? "off and on again" : "off");
        SwitchOn();
        SetPicture(Noise(1024, 768, onAgain ? 52 : 51));
        const QImage shown = Picture();
        const QString path = Path(onAgain ? QStringLiteral("again.png") : QStringLiteral("off.png"));
        dialogs.ClearRecords();
        {
            WorkerGate gate;
            StartSave(path);
            SwitchOff();
            if (onAgain) {
                SwitchOn();
                Stroke(5);
            }
        }
        FileWorker::WaitIdle();
        EXPECT_EQ(ImageCodecs::DecodePng(ReadAll(path)).image, shown);
        EXPECT_EQ(dialogs.Messages(), QStringList({kSaved + path}));
        if (CurrentSurface) SwitchOff();
    }
}

// Quitting while a save is under way: the program ends only once the file is written.
// The test runs itself again as a child that quits through the toolbar's close while
// the worker is held, and lets the worker go only as the application object is torn
// down; the file must then be there, whole.
TEST_F(ImageFilesTest, QuittingDuringASaveEndsOnlyOnceTheFileIsWritten) {
    const QByteArray childPath = qgetenv("PEMBLO_QUIT_DURING_SAVE");
    const QImage picture = Noise(1024, 768, 61);
    if (childPath.isEmpty()) {
        const QString path = Path(QStringLiteral("quit.png"));
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PEMBLO_QUIT_DURING_SAVE"), path);
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {"--gtest_filter=ImageFilesTest.QuittingDuringASaveEndsOnlyOnceTheFileIsWritten"});
        ASSERT_TRUE(child.waitForFinished(60000));
        const QString output = QString::fromLocal8Bit(child.readAll());
        EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
        EXPECT_TRUE(output.contains(QLatin1String("[  PASSED  ] 1 test"))) << output.toStdString();
        EXPECT_EQ(ImageCodecs::DecodePng(ReadAll(path)).image, picture);
        EXPECT_EQ(Listing(dir.path()), QStringList({QStringLiteral("quit.png")}));
        return;
    }
    waitInTearDown_ = false;
    SwitchOn();
    SetPicture(picture);
    static std::promise<void> open;
    FileWorker::Run([gate = open.get_future().share()] { gate.wait(); });
    // Post routines run newest first: this one, then the worker's own end.
    qAddPostRoutine([] { open.set_value(); });
    StartSave(QString::fromLocal8Bit(childPath));
    MainToolbar->close();
    EXPECT_FALSE(QFile::exists(QString::fromLocal8Bit(childPath)));
}

// Old files of every format that a full disk must not harm.
struct OldFile {
    const char* name;
    QByteArray bytes;
};
// The 16 × 16 noise is unlike the picture that the tests save over it, so a replaced file can be
// told from a kept one by its bytes. The files are also small enough to fit on the 1 MiB disk of
// the real full-disk test.
std::vector<OldFile> OldFiles() {
    const QImage old = Noise(16, 16, 5);
    return {{"old.png", ImageCodecs::EncodePng(old)},
            {"old.jpg", ImageCodecs::EncodeJpeg(old)},
            {"old.bmp", ImageCodecs::EncodeBmp(old)}};
}

// A disk that fills up while the file is written, synced or closed: one message that
// says so, never "保存成功!", the old file byte for byte, no unfinished file left.
TEST_F(ImageFilesTest, AFullDiskNeverReportsSuccessNorHarmsTheOldFile) {
    SwitchOn();
    SmallPicture();
    struct Fault {
        const char* name;
        FileWrite::Step step;
        int err;
    };
    // The steps fail one at a time, so an error that appears only at sync or close, after the
    // writes went well, must be reported too. EDQUOT, an exhausted quota, must lead to the same
    // disk-full text as ENOSPC.
    const Fault faults[] = {{"write", FileWrite::Step::Write, ENOSPC},
                            {"sync", FileWrite::Step::Sync, ENOSPC},
                            {"close", FileWrite::Step::Close, EDQUOT}};
    for (const OldFile& old : OldFiles()) {
        for (const Fault& f : faults) {
            for (const bool hadFile : {true, false}) {
                SCOPED_TRACE(testing::Message()
                             << old.name << ", " << f.name << (hadFile ? ", old" : ", new"));
                const QString path = Path(QString::fromLatin1(old.name));
                // Every round starts from a known state. The file of the previous round may still
                // be there, and a round without an old file must not find it.
                QFile::remove(path);
                if (hadFile) WriteAll(path, old.bytes);
                // Hidden entries are listed too, so an unfinished file with a leading dot would
                // also show up as a difference after the save.
                const QStringList before =
                    QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
                dialogs.ClearRecords();
                dialogs.AnswerQuestion(true);  // replace, where asked
                // The hook is asked at each step and returns the error to raise, or 0 to let the
                // step go on. With the sync fault, for example, write passes and sync fails with
                // ENOSPC.
                FileWrite::SetFaultHook([&f](FileWrite::Step s) { return s == f.step ? f.err : 0; });
                SaveAs(path);
                // Left in place, the hook would make later saves fail as well, and it refers to an
                // element of the local faults array.
                FileWrite::SetFaultHook(nullptr);
                ASSERT_EQ(dialogs.Messages().size(), 1);
                const QString message = dialogs.Messages().front();
                EXPECT_FALSE(message.contains(kSaved)) << message.toStdString();
                EXPECT_TRUE(message.contains(path) && message.contains(kDiskFull)) << message.toStdString();
                // The text that the old file is unchanged may appear only when there was an old
                // file.
                EXPECT_EQ(message.contains(kOldKept), hadFile) << message.toStdString();
                EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                          before);
                if (hadFile) {
                    EXPECT_EQ(ReadAll(path), old.bytes);
                }
            }
        }
    }
    // The same saves succeed once there is room again.
    for (const OldFile& old : OldFiles()) {
        // The last round for each name ran without an old file, so these saves create the files
        // anew.
        dialogs.AnswerQuestion(true);
        SaveAs(Path(QString::fromLatin1(old.name)));
        EXPECT_NE(ReadAll(Path(QString::fromLatin1(old.name))), old.bytes);
    }
}

// The same on a real full disk: a small tmpfs in a mount namespace of its own. The test
// runs itself again inside `unshare`, which mounts it; where that is not allowed it is
// skipped.
TEST_F(ImageFilesTest, ARealFullDiskKeepsTheOldFiles) {
    // The variable tells the two runs apart. The outer run finds it empty, starts the child and
    // judges its output; the child finds the mount point in it and goes on to the real test below.
    const QByteArray mounted = qgetenv("PEMBLO_FULL_DISK");
    if (mounted.isEmpty()) {
        QTemporaryDir mountPoint;
        ASSERT_TRUE(mountPoint.isValid());
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PEMBLO_FULL_DISK"), mountPoint.path());
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        // In the sh arguments, the word after the script becomes $0 and the mount point $1. After
        // the shift, "$@" holds this test program and its filter, and exec puts the program in the
        // shell's place, so the child's exit code is the test's own. The mount exists only in the
        // child's namespace and disappears with it.
        child.start(
            QStringLiteral("unshare"),
            {"--user", "--map-root-user", "--mount", "sh", "-c",
             "mount -t tmpfs -o size=1m tmpfs \"$1\" || exit 77; echo TMPFS-MOUNTED; shift; exec \"$@\"",
             "sh", mountPoint.path(), QCoreApplication::applicationFilePath(),
             "--gtest_filter=ImageFilesTest.ARealFullDiskKeepsTheOldFiles"});
        if (!child.waitForStarted()) GTEST_SKIP() << "unshare is not available";
        ASSERT_TRUE(child.waitForFinished(60000));
        const QString output = QString::fromLocal8Bit(child.readAll());
        // The marker is printed only after the mount succeeded. Its absence means the setup was
        // refused, which is a reason to skip; once it is there, any failure belongs to the test.
        if (!output.contains(QLatin1String("TMPFS-MOUNTED")))
            GTEST_SKIP() << "no tmpfs could be mounted here: " << output.toStdString();
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
        // An exit code of 0 is not enough, because a run whose test was skipped ends with 0 too.
        // The summary line proves that one test really ran and passed.
        EXPECT_TRUE(output.contains(QLatin1String("[  PASSED  ] 1 test"))) << output.toStdString();
        return;
    }

    const QDir disk(QString::fromLocal8Bit(mounted));
    // The old files go in first, while there is still room for them.
    for (const OldFile& old : OldFiles()) WriteAll(disk.filePath(QString::fromLatin1(old.name)), old.bytes);
    // Fill every last byte.
    const int fd = ::open(QFile::encodeName(disk.filePath("filler")).constData(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    const QByteArray block(64 * 1024, 'f');
    // Writes blocks of one size until a write fails, then halves the size: 65536, 32768 and so on
    // down to 1. When even a single byte no longer fits, piece becomes 0 and the loop ends.
    for (qsizetype piece = block.size(); piece > 0;)
        if (::write(fd, block.constData(), size_t(piece)) <= 0) piece /= 2;
    ::close(fd);
    const QStringList before = disk.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

    SwitchOn();
    SmallPicture();
    for (const OldFile& old : OldFiles()) {
        SCOPED_TRACE(old.name);
        const QString path = disk.filePath(QString::fromLatin1(old.name));
        dialogs.ClearRecords();
        dialogs.AnswerQuestion(true);
        SaveAs(path);
        ASSERT_EQ(dialogs.Messages().size(), 1);
        EXPECT_FALSE(dialogs.Messages().front().contains(kSaved));
        EXPECT_TRUE(dialogs.Messages().front().contains(kDiskFull))
            << dialogs.Messages().front().toStdString();
        EXPECT_EQ(ReadAll(path), old.bytes);
    }
    dialogs.ClearRecords();
    // No old file has this name, so nothing is replaced; the listing must still be the one taken
    // after the disk was filled.
    SaveAs(disk.filePath("new.png"));
    ASSERT_EQ(dialogs.Messages().size(), 1);
    EXPECT_TRUE(dialogs.Messages().front().contains(kDiskFull));
    EXPECT_EQ(disk.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
}

// The pointer may be switched off while a file dialog is open (its event loop lets
// the hot key through), and the surface closed or deleted. A picture chosen then goes
// nowhere, and nothing touches the surface that is gone; a save still writes what
// the surface showed when the teacher pressed the button.
TEST_F(ImageFilesTest, ASurfaceGoneWhileTheDialogIsOpenIsNeverTouched) {
    const QString picture = Path(QStringLiteral("picture.bmp"));
    WriteAll(picture, ImageCodecs::EncodeBmp(Noise(300, 200, 7)));
    struct Way {
        const char* name;
        std::function<void()> end;
    };
    // The third way matters because CurrentSurface is set again when the dialog returns, but to
    // another surface. Checking only that a surface exists would not be enough to keep the chosen
    // picture off it.
    const Way ways[] = {
        {"deleted", [] { delete CurrentSurface; }},
        {"switched off", [] { MainToolbar->jiaobianend(); }},
        {"switched off and on again",
         [] {
             MainToolbar->jiaobianend();
             FlushDeletes();
             MainToolbar->jiaobianstart();
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        for (const bool saving : {false, true}) {
            SCOPED_TRACE(saving ? "save" : "open");
            SwitchOn();
            Stroke(3);
            // Taken before the dialog opens, since the surface may no longer be there to ask
            // afterwards.
            const QImage shown = Picture();
            dialogs.ClearRecords();
            dialogs.WhileNextDialogIsUp(way.end);
            // A bitmap suits both checks: it is saved without a message, so the message list must
            // stay empty, and it is lossless, so the file can be compared exactly.
            const QString saved = Path(QString::fromLatin1(way.name) + QStringLiteral(".bmp"));
            if (saving)
                SaveAs(saved);
            else
                Open(picture);
            FlushDeletes();
            EXPECT_TRUE(dialogs.Messages().isEmpty()) << dialogs.Messages().join('\n').toStdString();
            if (saving) {
                EXPECT_EQ(ImageCodecs::DecodeBmp(ReadAll(saved)).image, shown);
            }
            if (CurrentSurface) {
                // The new surface shows a fresh capture, without the picture.
                EXPECT_EQ(Picture(), DesktopPattern());
                EXPECT_EQ(MainToolbar->HistoryCount, 1);
            }
            SwitchOff();
        }
    }
}

TEST_F(ImageFilesTest, CancelledDialogsAndNoSurfaceChangeNothing) {
    MainToolbar->SpeedButton15Click();  // pointer off: no surface, no dialog
    MainToolbar->SpeedButton17Click();
    EXPECT_TRUE(dialogs.Log().isEmpty());

    SwitchOn();
    Stroke(1);
    const QImage drawn = Picture();
    dialogs.AnswerSaveFileName(std::nullopt);
    MainToolbar->SpeedButton15Click();
    dialogs.AnswerOpenFileName(std::nullopt);
    MainToolbar->SpeedButton17Click();
    // The log holds one line for each dialog and nothing else, so a cancelled dialog leads to no
    // question and no message.
    EXPECT_EQ(dialogs.Log(),
              QStringList({QStringLiteral("SaveFileName: ") + dialogs.SaveRequests()[0].defaultName,
                           QStringLiteral("OpenFileName: ") + kOpenPictureFilter}));
    EXPECT_EQ(kOpenPictureFilter, QStringLiteral("Bitmaps (*.bmp);;JPEG Image File (*.jpg);;JPEG Image File "
                                                 "(*.jpeg);;PNG Image File (*.png)"));
    EXPECT_EQ(Picture(), drawn);
    EXPECT_EQ(MainToolbar->HistoryCount, 2);
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST(FittedPictureRectTest, KeepsSmallPicturesAndScalesLargeOnesIntoTheScreen) {
    const QSize screen(1024, 768);
    struct Case {
        QSize picture;
        QRect expected;
    };
    // Large pictures shrink by the smaller of the two ratios: 2000 × 1000 by 1024 / 2000 = 0.512
    // to 1024 × 512, with top (768 - 512) / 2 = 128. Smaller ones keep their size, and an odd
    // margin is rounded down, so 1023 × 767 sits at (0, 0). 16384 × 1 would shrink to a height of
    // 0.06, which is held at 1.
    const Case cases[] = {
        {{800, 600}, {112, 84, 800, 600}},
        {{2000, 1000}, {0, 128, 1024, 512}},
        {{100, 50}, {462, 359, 100, 50}},
        {{500, 1000}, {320, 0, 384, 768}},
        {{1024, 768}, {0, 0, 1024, 768}},
        {{1024, 500}, {0, 134, 1024, 500}},
        {{2048, 1536}, {0, 0, 1024, 768}},
        {{1023, 767}, {0, 0, 1023, 767}},
        {{16384, 1}, {0, 383, 1024, 1}},
        // Hair-thin pictures keep one pixel across.
        {{1, 2000}, {511, 0, 1, 768}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.picture.width() << "x" << c.picture.height());
        EXPECT_EQ(FittedPictureRect(c.picture, screen), c.expected);
    }
}

// Each format opens fitted and centred; everything outside the placed picture keeps
// its pixels.
TEST_F(ImageFilesTest, OpenFitsAndCentresThePicture) {
    SwitchOn();
    struct Case {
        const char* name;
        QImage image;
        QRect place;
        bool exact;  // unscaled and lossless: the placed pixels are the file's
    };
    // Only the unscaled bitmap and PNG use noise and are compared exactly. The scaled or JPEG
    // pictures are of one colour, so every placed pixel has a known value whatever the scaling
    // does, give or take 3 levels.
    const Case cases[] = {
        {"noise.bmp", Noise(800, 600, 3), {112, 84, 800, 600}, true},
        {"wide.jpg", Solid(2000, 1000, qRgb(20, 200, 90)), {0, 128, 1024, 512}, false},
        {"tall.PNG", Solid(500, 1000, qRgb(250, 10, 130)), {320, 0, 384, 768}, false},
        {"small.jpeg", Solid(100, 50, qRgb(60, 60, 250)), {462, 359, 100, 50}, false},
        {"screen.png", Noise(1024, 768, 4), {0, 0, 1024, 768}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = Path(QString::fromLatin1(c.name));
        // Lower case, so that tall.PNG gets PNG bytes; both jpg and jpeg fall through to the JPEG
        // encoder.
        const QString ext = QFileInfo(path).suffix().toLower();
        WriteAll(path, ext == QLatin1String("bmp")   ? ImageCodecs::EncodeBmp(c.image)
                       : ext == QLatin1String("png") ? ImageCodecs::EncodePng(c.image)
                                                     : ImageCodecs::EncodeJpeg(c.image));
        const QImage before = Picture();
        dialogs.ClearRecords();
        Open(path);
        EXPECT_TRUE(dialogs.Messages().isEmpty());
        const QImage after = Picture();
        int wrong = 0;
        for (int y = 0; y < 768; ++y)
            for (int x = 0; x < 1024; ++x) {
                const QRgb p = after.pixel(x, y);
                bool ok;
                if (!c.place.contains(x, y))
                    ok = p == before.pixel(x, y);
                else if (c.exact)
                    ok = p == c.image.pixel(x - c.place.left(), y - c.place.top());
                else
                    ok = ChannelDiff(p, c.image.pixel(0, 0)) <= 3;
                // Every wrong pixel is counted, but only the first three are reported one by one,
                // so a misplaced picture does not flood the output.
                if (!ok && ++wrong <= 3) ADD_FAILURE() << "pixel " << x << "," << y;
            }
        EXPECT_EQ(wrong, 0);
        // Undo takes the placed picture away again before the next case.
        MainToolbar->SpeedButton23Click();
    }
}

// The placed picture is recorded as one step: one undo takes it away, redo brings it
// back; opening after an undo ends the redo.
TEST_F(ImageFilesTest, OpenIsOneUndoableStep) {
    SwitchOn();
    const QString path = Path(QStringLiteral("p.bmp"));
    WriteAll(path, ImageCodecs::EncodeBmp(Noise(300, 200, 9)));
    Stroke(1);
    Stroke(2);
    // Leaves one state to redo, so that the test can see the open discard it. Of three states the
    // second is now shown, so count is 2 and the opened picture becomes state 3 in place of the
    // undone stroke.
    MainToolbar->SpeedButton23Click();
    ASSERT_TRUE(MainToolbar->RedoEnabled());
    const QImage before = Picture();
    const int count = MainToolbar->HistoryCount;

    Open(path);
    const QImage opened = Picture();
    EXPECT_NE(opened, before);
    EXPECT_EQ(MainToolbar->HistoryCount, count + 1);
    EXPECT_EQ(MainToolbar->History.Picture(count + 1), opened);
    EXPECT_EQ(MainToolbar->RedoCount, 0);
    EXPECT_FALSE(MainToolbar->RedoEnabled());
    EXPECT_TRUE(MainToolbar->UndoEnabled());

    MainToolbar->SpeedButton23Click();
    EXPECT_EQ(Picture(), before);
    MainToolbar->SpeedButton79Click();
    EXPECT_EQ(Picture(), opened);
}

// Placing works in picture pixels at 100 %, whatever the view's zoom and pan.
TEST_F(ImageFilesTest, OpenWhileZoomedPlacesThePictureInScreenPixels) {
    SwitchOn();
    MainToolbar->SpeedButton3Click();
    CurrentSurface->Pan(-35, 12);
    const QRect view = CurrentSurface->Image1->geometry();
    const QImage image = Noise(800, 600, 21);
    const QString path = Path(QStringLiteral("zoomed.bmp"));
    WriteAll(path, ImageCodecs::EncodeBmp(image));
    const QImage before = Picture();
    Open(path);
    // An 800 × 600 picture belongs at ((1024 - 800) / 2, (768 - 600) / 2) = (112, 84) of the
    // picture, however the view is zoomed. The next two checks cover the untouched bands above it,
    // rows 0 to 83, and below it, from row 84 + 600 = 684 on.
    EXPECT_EQ(Picture().copy(112, 84, 800, 600), image);
    EXPECT_EQ(Picture().copy(0, 0, 1024, 84), before.copy(0, 0, 1024, 84));
    EXPECT_EQ(Picture().copy(0, 684, 1024, 84), before.copy(0, 684, 1024, 84));
    EXPECT_EQ(CurrentSurface->Image1->geometry(), view);
}

// A file that cannot be decoded gets one message naming it; the picture, the history
// and the redo state stay exactly as they were.
TEST_F(ImageFilesTest, UndecodableFilesChangeNothing) {
    SwitchOn();
    const QByteArray jpeg = ImageCodecs::EncodeJpeg(Smooth(640, 480));
    QByteArray huge = jpeg;
    for (qsizetype i = 2; i + 9 < huge.size(); ++i)
        if (uchar(huge[i]) == 0xFF && uchar(huge[i + 1]) == 0xC0) {
            qToBigEndian<quint16>(60000, huge.data() + i + 5);
            qToBigEndian<quint16>(60000, huge.data() + i + 7);
            break;
        }
    QByteArray random(5000, '\0');
    std::mt19937 rng(17);
    for (char& ch : random) ch = char(rng());
    QByteArray lying = ImageCodecs::EncodeBmp(Noise(64, 48, 2));
    qToLittleEndian<qint32>(480, lying.data() + 22);  // claims ten times the rows it holds

    QByteArray twoBit = ImageCodecs::EncodeBmp(Noise(4, 4, 3));
    qToLittleEndian<quint16>(2, twoBit.data() + 28);  // a sound header of a kind we do not read
    QByteArray twelveBit = jpeg;
    const qsizetype frame = twelveBit.indexOf("\xFF\xC0");
    twelveBit[frame + 1] = char(0xC1);
    twelveBit[frame + 4] = char(12);

    // Names that are not files: a FIFO with no writer would block open() for good, and
    // a device would be read until memory runs out.
    const auto fifo = [](const QString& p) {
        ASSERT_EQ(::mkfifo(QFile::encodeName(p).constData(), 0600), 0);
    };
    const auto zero = [](const QString& p) { ASSERT_TRUE(QFile::link("/dev/zero", p)); };
    const auto folder = [](const QString& p) { ASSERT_TRUE(QDir().mkdir(p)); };

    struct Case {
        const char* name;
        QByteArray bytes;  // null: no file at all, or what make puts there
        const char* detail;
        std::function<void(const QString&)> make;
    };
    const Case cases[] = {
        {"truncated.jpg", jpeg.left(jpeg.size() * 2 / 3), "", {}},
        {"random.jpg", random, "", {}},
        {"lying.bmp", lying, "", {}},
        {"huge.jpg", huge, "60000 × 60000", {}},
        {"random.png", random, "", {}},
        {"missing.jpg", QByteArray(), "", {}},
        {"picture.gif", random, "", {}},
        {"fifo.bmp", QByteArray(), "无法读取文件", fifo},
        {"zero.jpg", QByteArray(), "无法读取文件", zero},
        {"folder.png", QByteArray(), "无法读取文件", folder},
        {"two-bit.bmp", twoBit, "不支持每像素 2 位的 BMP 图像", {}},
        {"twelve-bit.jpg", twelveBit, "不支持精度为 12 位的 JPEG 图像", {}},
    };

    Stroke(1);
    Stroke(2);
    MainToolbar->SpeedButton23Click();
    const QImage picture = Picture();
    const int count = MainToolbar->HistoryCount;
    const int redo = MainToolbar->RedoCount;
    const QImage newest = MainToolbar->History.Picture(count + 1);
    ASSERT_TRUE(MainToolbar->RedoEnabled());

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = Path(QString::fromLatin1(c.name));
        if (!c.bytes.isNull()) WriteAll(path, c.bytes);
        if (c.make) c.make(path);
        dialogs.ClearRecords();
        Open(path);
        ASSERT_EQ(dialogs.Messages().size(), 1);
        const QString message = dialogs.Messages().front();
        EXPECT_TRUE(message.contains(path)) << message.toStdString();
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.detail))) << message.toStdString();
        // Only a sound file of a kind not read is called unsupported, and it says so first.
        EXPECT_EQ(message.contains(QStringLiteral("不支持")), message.startsWith(QStringLiteral("不支持")))
            << message.toStdString();
        EXPECT_EQ(Picture(), picture);
        EXPECT_EQ(MainToolbar->HistoryCount, count);
        EXPECT_EQ(MainToolbar->RedoCount, redo);
        EXPECT_TRUE(MainToolbar->RedoEnabled());
        EXPECT_EQ(MainToolbar->History.Picture(count + 1), newest);
    }
    // Redo still brings back the undone stroke.
    MainToolbar->SpeedButton79Click();
    EXPECT_EQ(Picture(), newest);
}

// A camera-sized JPEG is decoded at half size here (1200 × 800 is the smallest of
// libjpeg's scales still as large as its 1024 × 683 place on a 1024 × 768 screen) and
// still shows its content where it should: each coloured region lands where a whole
// decode stretched into the same place puts it, and only the downsampling differs.
TEST_F(ImageFilesTest, ABigJpegIsDecodedAtTheSizeItIsShownAndShowsItsContent) {
    SwitchOn();
    const int w = 2400, h = 1600;
    const QRgb colours[] = {qRgb(230, 30, 30),  qRgb(30, 200, 60), qRgb(40, 60, 230),
                            qRgb(250, 230, 30), qRgb(20, 20, 20),  qRgb(240, 240, 240)};
    // Six bands across, each with a square of the next colour in the middle.
    const auto colourAt = [&](int x, int y) {
        const int band = x * 6 / w;
        const int cx = band * w / 6 + w / 12, cy = h / 2;
        const bool inner = std::abs(x - cx) < w / 30 && std::abs(y - cy) < h / 8;
        return colours[(band + (inner ? 1 : 0)) % 6];
    };
    QImage picture(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) picture.setPixel(x, y, colourAt(x, y));
    const QByteArray bytes = ImageCodecs::EncodeJpeg(picture);
    const QString path = Path(QStringLiteral("camera.jpg"));
    WriteAll(path, bytes);

    const LoadedPicture loaded = LoadPictureFile(path, QSize(1024, 768));
    ASSERT_TRUE(loaded.failure.isEmpty()) << loaded.failure.toStdString();
    EXPECT_EQ(loaded.image.size(), QSize(1200, 800));
    EXPECT_EQ(loaded.size, QSize(w, h));
    // Without a screen: the whole picture, as before.
    EXPECT_EQ(LoadPictureFile(path).image.size(), QSize(w, h));

    const QRect place(0, 42, 1024, 683);
    const QImage before = Picture();
    Open(path);
    EXPECT_TRUE(dialogs.Messages().isEmpty());
    const QImage after = Picture();
    // What a whole decode stretched into the place gives.
    const QImage whole = ImageCodecs::DecodeJpeg(bytes).image.scaled(place.size(), Qt::IgnoreAspectRatio,
                                                                     Qt::SmoothTransformation);
    int checked = 0;
    for (int y = 0; y < 768; ++y)
        for (int x = 0; x < 1024; ++x) {
            if (!place.contains(x, y)) {
                ASSERT_EQ(after.pixel(x, y), before.pixel(x, y)) << x << "," << y;
                continue;
            }
            // Away from the regions' edges the colour is the region's, at either size.
            const int px = (x - place.left()) * w / place.width(),
                      py = (y - place.top()) * h / place.height();
            bool nearEdge = false;
            for (int dy = -12; dy <= 12; dy += 12)
                for (int dx = -12; dx <= 12; dx += 12) {
                    const int qx = qBound(0, px + dx, w - 1), qy = qBound(0, py + dy, h - 1);
                    nearEdge |= colourAt(qx, qy) != colourAt(px, py);
                }
            const QRgb got = after.pixel(x, y);
            if (!nearEdge) {
                ASSERT_LE(ChannelDiff(got, colourAt(px, py)), 12) << x << "," << y;
                ++checked;
            }
            // Everywhere in the place: what the whole decode gives, within the filters' blur.
            ASSERT_LE(ChannelDiff(got, whole.pixel(x - place.left(), y - place.top())), nearEdge ? 160 : 12)
                << x << "," << y;
        }
    EXPECT_GT(checked, 1024 * 683 / 2);
}

// What the worker hands back while the teacher is in the middle of a stroke waits for
// the stroke to end: a save's message (a modal box would take the pointer away) and an
// opened picture, which is then laid on as its own step after the stroke's.
TEST_F(ImageFilesTest, WhatTheWorkerHandsBackDuringAStrokeWaitsForItsEnd) {
    SwitchOn();
    const QImage image = Noise(300, 200, 71);
    const QString path = Path(QStringLiteral("during.bmp"));
    WriteAll(path, ImageCodecs::EncodeBmp(image));
    const QString saved = Path(QStringLiteral("during.png"));
    const QImage start = Picture();
    const int count = MainToolbar->HistoryCount;
    StartSave(saved);
    MainToolbar->CurrentTool = kPenCode;
    CurrentSurface->Image1MouseDown(Qt::LeftButton, Qt::NoModifier, 500, 300);
    CurrentSurface->Image1MouseMove(Qt::NoModifier, 520, 320);
    Open(path);
    // Saved and decoded, but neither reported nor laid into the stroke.
    EXPECT_EQ(ImageCodecs::DecodePng(ReadAll(saved)).image, start);
    EXPECT_TRUE(dialogs.Messages().isEmpty());
    EXPECT_NE(Picture().copy(362, 284, 300, 200), image);
    EXPECT_EQ(MainToolbar->HistoryCount, count);
    CurrentSurface->Image1MouseMove(Qt::NoModifier, 540, 340);
    CurrentSurface->Image1MouseUp(Qt::LeftButton, Qt::NoModifier, 540, 340);
    EXPECT_EQ(MainToolbar->HistoryCount, count + 1);
    const QImage stroked = Picture();
    // They look again while the stroke lasts; wait for that look, however long it takes.
    QElapsedTimer guard;
    guard.start();
    while ((MainToolbar->HistoryCount == count + 1 || dialogs.Messages().isEmpty()) &&
           guard.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_EQ(dialogs.Messages(), QStringList({kSaved + saved}));
    ASSERT_EQ(MainToolbar->HistoryCount, count + 2);
    EXPECT_EQ(Picture().copy(362, 284, 300, 200), image);
    MainToolbar->SpeedButton23Click();
    EXPECT_EQ(Picture(), stroked);
    MainToolbar->SpeedButton23Click();
    EXPECT_EQ(Picture(), start);
}

// Switched off while the picture is decoded: it goes nowhere, neither onto the next
// surface nor into the history; a file that cannot be opened still says so.
TEST_F(ImageFilesTest, APictureDecodedAfterTheSwitchOffGoesNowhere) {
    const QString good = Path(QStringLiteral("good.bmp"));
    WriteAll(good, ImageCodecs::EncodeBmp(Noise(300, 200, 81)));
    const QString bad = Path(QStringLiteral("bad.png"));
    WriteAll(bad, QByteArray("not a picture at all"));
    for (const bool onAgain : {false, true}) {
        SCOPED_TRACE(onAgain ? "off and on again" : "off");
        for (const QString& path : {good, bad}) {
            SCOPED_TRACE(path.toStdString());
            SwitchOn();
            dialogs.ClearRecords();
            {
                WorkerGate gate;
                dialogs.AnswerOpenFileName(path);
                MainToolbar->SpeedButton17Click();
                SwitchOff();
                if (onAgain) SwitchOn();
            }
            FileWorker::WaitIdle();
            if (path == bad) {
                ASSERT_EQ(dialogs.Messages().size(), 1);
                EXPECT_TRUE(dialogs.Messages().front().contains(path));
            } else {
                EXPECT_TRUE(dialogs.Messages().isEmpty());
            }
            if (onAgain) {
                EXPECT_EQ(Picture(), DesktopPattern());
                EXPECT_EQ(MainToolbar->HistoryCount, 1);
                SwitchOff();
            }
        }
    }
}
