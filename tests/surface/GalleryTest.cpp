// The clip-art gallery: its pictures, the stamp's size and place through the zoom, the
// stamp as one undo step, and the gallery's height kept in "lessontimer.ini".

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTabBar>

#include "SurfaceFixture.h"
#include "boards/Boards.h"
#include "gallery/Gallery.h"

namespace {

// The alpha byte is masked off, and one step short of full white already counts as part of a line.
bool IsWhite(QRgb c) { return (c & 0xFFFFFF) == 0xFFFFFF; }
bool IsDark(QRgb c) { return qGray(c) < 96; }

class GalleryTest : public SurfaceFixture {
protected:
    // Looked up on the current surface at each call, so it stays right after a SwitchOff and
    // SwitchOn within one test.
    GalleryState& Gallery() { return CurrentSurface->State<GalleryState>(); }
    // The name has to be one of the gallery's pictures, as the result is a reference to what the
    // lookup finds.
    GalleryPicture& Thumb(const char* name) {
        GalleryPicture* picture = FindGalleryPicture(*CurrentSurface, QLatin1String(name));
        EXPECT_NE(picture, nullptr) << name;
        return *picture;
    }

    // Replaces the whole file. The tests call it before SwitchOn, since the gallery takes its
    // place from the file then.
    void WriteLessonTimer(const QByteArray& text) {
        QFile file(QDir(iniDir_.path()).filePath(QStringLiteral("lessontimer.ini")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    // Opens the file anew to see what was really written. The default of -1 cannot be mistaken for
    // a saved top, which is clamped to 0 or more.
    int SavedTop() {
        return TIniFile(QStringLiteral("lessontimer.ini"))
            .ReadInteger(QStringLiteral("info"), QStringLiteral("tukutop"), -1);
    }

    // Presses on the picture's thumbnail at (5, 5), moves the pointer by `by` in four
    // steps and lets go there. Returns where the floating copy stood at the release.
    QRect DragOut(GalleryPicture& picture, QPoint by) {
        Image100MouseDown(*CurrentSurface, picture, 5, 5);
        EXPECT_TRUE(Gallery().Image000->isVisible());
        // The fourth step lands exactly on `by`, whatever the integer division drops before it.
        // For (-400, 50) the moves go by (-100, 12), (-200, 25), (-300, 37) and (-400, 50).
        for (int i = 1; i <= 4; ++i)
            Image100MouseMove(*CurrentSurface, picture, 5 + by.x() * i / 4, 5 + by.y() * i / 4);
        // Read before the button goes up, because the release hides the copy. The last move has
        // already put it at the release point.
        const QRect copy = Gallery().Image000->geometry();
        Image100MouseUp(*CurrentSurface, picture, 5 + by.x(), 5 + by.y());
        EXPECT_FALSE(Gallery().Image000->isVisible());
        return copy;
    }

    // Every pixel of target shows the picture drawn at target's size where it has a line
    // and the picture before where it is white; a band around target is untouched.
    void ExpectStamp(const char* name, const QImage& before, const QRect& target) {
        // The expected picture is rendered here at the target's size, apart from the stamp, so
        // scaling the thumbnail's pixels instead would show up as wrong ones.
        const QImage drawn =
            RenderGalleryPicture(*FindGalleryPictureInfo(QLatin1String(name)), target.size());
        ASSERT_FALSE(drawn.isNull());
        const QImage after = Picture();
        int lines = 0, wrong = 0;
        for (int y = target.top() - 3; y <= target.bottom() + 3; ++y)
            for (int x = target.left() - 3; x <= target.right() + 3; ++x) {
                // The band of three pixels may reach past the picture's edge, where there is
                // nothing to compare.
                if (!after.rect().contains(x, y)) continue;
                QRgb want = before.pixel(x, y);
                if (target.contains(x, y)) {
                    const QRgb line = drawn.pixel(x - target.left(), y - target.top());
                    if (!IsWhite(line)) {
                        want = line;
                        ++lines;
                    }
                }
                wrong += after.pixel(x, y) != want;
            }
        // Wrong pixels are counted and reported once instead of one failure for each of them.
        EXPECT_EQ(wrong, 0);
        // An empty drawing would leave the picture as it was and pass the check above, so a fair
        // number of line pixels is demanded as well.
        EXPECT_GT(lines, 100);
    }
};

TEST_F(GalleryTest, EveryPictureIsThereAtItsOwnSizeAsALineDrawingOnWhite) {
    const auto& pictures = GalleryPictures();
    ASSERT_EQ(pictures.size(), 74u);
    int perTab[4] = {};
    QSet<QString> names;
    for (const auto& info : pictures) {
        SCOPED_TRACE(info.name);
        // Has to stop the test on failure, since the tab is used as an index into perTab next.
        ASSERT_TRUE(info.tab >= 0 && info.tab < 4);
        ++perTab[info.tab];
        names.insert(QLatin1String(info.name));
        EXPECT_FALSE(info.Title().isEmpty());
        const QImage image = RenderGalleryPicture(info, info.Size());
        ASSERT_FALSE(image.isNull()) << "source missing or unreadable";
        ASSERT_EQ(image.size(), info.Size());
        int dark = 0, white = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                dark += IsDark(image.pixel(x, y));
                white += IsWhite(image.pixel(x, y));
            }
        const int area = image.width() * image.height();
        // The limits grow with the picture: one of 39 by 23 has 897 pixels and needs more than 8
        // dark and more than 448 white ones.
        EXPECT_GT(dark, area / 100) << "too few line pixels";
        EXPECT_GT(white, area / 2) << "not a line drawing on white";
        // The stamp leaves out the colour of the bottom-left pixel: it must be the background.
        EXPECT_TRUE(IsWhite(image.pixel(0, image.height() - 1)));
    }
    // A name used twice would make the set smaller than the list, and pictures are looked up by
    // name. The four tab counts add up to the same 74.
    EXPECT_EQ(names.size(), 74);
    EXPECT_EQ(perTab[0], 30);
    EXPECT_EQ(perTab[1], 8);
    EXPECT_EQ(perTab[2], 32);
    EXPECT_EQ(perTab[3], 4);
}

TEST_F(GalleryTest, TabsCaptionsSizesAndHintsAreTheTeachersOnes) {
    SwitchOn();
    QTabWidget* pages = CurrentSurface->PageControl1;
    ASSERT_EQ(pages->count(), 4);
    EXPECT_EQ(pages->tabText(0), QStringLiteral("电学   "));
    EXPECT_EQ(pages->tabText(1), QStringLiteral("光学"));
    EXPECT_EQ(pages->tabText(2), QStringLiteral("力学"));
    EXPECT_EQ(pages->tabText(3), QStringLiteral("热学"));
    EXPECT_EQ(pages->currentIndex(), 0);
    EXPECT_EQ(pages->size(), QSize(297, 345));
    EXPECT_EQ(CurrentSurface->Panel1->size(), QSize(297, 73));
    EXPECT_TRUE(Gallery().RadioButton2->isChecked());
    EXPECT_EQ(Gallery().RadioButton0->text(), QStringLiteral("很小"));
    EXPECT_EQ(Gallery().RadioButton4->text(), QStringLiteral("很大"));
    EXPECT_EQ(Gallery().SpeedButton3->text(), QStringLiteral("关闭"));

    // Many pictures share one hint, so a hint cannot identify a picture; the pairs are keyed by
    // name.
    const std::pair<const char*, const char*> hinted[] = {
        {"Image5", "滑动变阻器"},  {"Image110", "蓄电池"},    {"Image111", "干电池"},
        {"Image115", "电阻"},      {"Image113", "开关"},      {"Image112", "灯泡"},
        {"Image116", "电压表"},    {"Image117", "电流表"},    {"Image114", "滑动变阻器"},
        {"Image54", "滑动变阻器"}, {"Image63", "滑动变阻器"}, {"Image64", "滑动变阻器"},
        {"Image65", "滑动变阻器"}, {"Image66", "滑动变阻器"}, {"Image67", "滑动变阻器"},
        {"Image81", "滑动变阻器"}, {"Image82", "蓄电池"},
    };
    for (const auto& [name, hint] : hinted) EXPECT_EQ(Thumb(name).toolTip(), QString::fromUtf8(hint)) << name;
    // A very wide, a very tall and a tiny picture are among these, where a swapped or rounded side
    // would be noticed.
    const std::pair<const char*, QSize> sizes[] = {
        {"Image100", {62, 101}}, {"Image46", {601, 95}}, {"Image69", {43, 544}}, {"Image93", {39, 23}}};
    for (const auto& [name, size] : sizes) EXPECT_EQ(Thumb(name).Info().Size(), size) << name;
    // Every picture is on its own tab and shows a hint.
    for (GalleryPicture* picture : Gallery().Pictures) EXPECT_FALSE(picture->toolTip().isEmpty());
}

TEST_F(GalleryTest, ToolbarButtonShowsAndHidesGalleryAndPanelTogetherAndCloseHidesBoth) {
    SwitchOn();
    EXPECT_FALSE(CurrentSurface->PageControl1->isVisible());
    EXPECT_EQ(MainToolbar->SpeedButton22->toolTip(), QStringLiteral("打开各科图库"));
    MainToolbar->SpeedButton22->click();
    EXPECT_TRUE(CurrentSurface->PageControl1->isVisible());
    EXPECT_TRUE(CurrentSurface->Panel1->isVisible());
    MainToolbar->SpeedButton22->click();
    EXPECT_FALSE(CurrentSurface->PageControl1->isVisible());
    EXPECT_FALSE(CurrentSurface->Panel1->isVisible());
    // Opened once more so that the close button has something to hide.
    MainToolbar->SpeedButton22->click();
    Gallery().SpeedButton3->click();
    EXPECT_FALSE(CurrentSurface->PageControl1->isVisible());
    EXPECT_FALSE(CurrentSurface->Panel1->isVisible());
}

// The last two sizes differ by the zoom: covered is copy divided by the view's scale. With a view
// of 512 by 384 the scale is 0.5, and a copy of 100 covers 200 image pixels.
struct StampCase {
    const char* name;
    int sizeButton;  // 0 很小 .. 4 很大
    QSize view;      // Image1's size on the screen
    QSize copy;      // the floating copy on the screen
    QSize covered;   // image pixels the stamp covers
};

class GalleryStampTest : public GalleryTest, public ::testing::WithParamInterface<StampCase> {};

TEST_P(GalleryStampTest, StampCoversThePictureTimesItsSizeThroughTheZoomWhereTheCopyWas) {
    const StampCase c = GetParam();
    SwitchOn();
    ToggleGallery(*CurrentSurface);
    QRadioButton* buttons[] = {Gallery().RadioButton0, Gallery().RadioButton1, Gallery().RadioButton2,
                               Gallery().RadioButton3, Gallery().RadioButton4};
    // Size and zoom are both set before the drag, because the copy measured at its end depends on
    // the size and the stamp on the zoom.
    buttons[c.sizeButton]->setChecked(true);
    CurrentSurface->SetViewSize(c.view.width(), c.view.height());
    const int count = MainToolbar->HistoryCount;
    const QImage before = Picture();

    const QRect copy = DragOut(Thumb(c.name), QPoint(-600, 60));
    ASSERT_EQ(copy.size(), c.copy);
    // Image1 sits at (0, 0): the copy's screen place divided by the view scale.
    const double sx = double(c.view.width()) / 1024, sy = double(c.view.height()) / 768;
    // At a scale of 0.5 a copy standing at screen x 200 would land at image x 400.
    const QRect target(QPoint(Round(copy.x() / sx), Round(copy.y() / sy)), c.covered);
    ASSERT_EQ(StampRect(*CurrentSurface, copy), target);
    // With the whole target inside the picture, ExpectStamp compares all of the stamp and skips
    // none of it.
    ASSERT_TRUE(QRect(0, 0, 1024, 768).contains(target));
    ExpectStamp(c.name, before, target);
    EXPECT_EQ(MainToolbar->HistoryCount, count + 1);
    EXPECT_TRUE(MainToolbar->UndoEnabled());
}

// Image116 is tried at both ends of the size scale, Image104 in a halved view, and Image111 and
// Image105 have unequal sides, so that width and height cannot be mixed up unseen.
INSTANTIATE_TEST_SUITE_P(Sizes, GalleryStampTest,
                         ::testing::Values(StampCase{"Image116", 4, {1024, 768}, {400, 400}, {400, 400}},
                                           StampCase{"Image116", 0, {1024, 768}, {100, 100}, {100, 100}},
                                           StampCase{"Image104", 2, {512, 384}, {100, 100}, {200, 200}},
                                           StampCase{"Image111", 3, {1024, 768}, {300, 150}, {300, 150}},
                                           StampCase{"Image105", 1, {1024, 768}, {72, 68}, {72, 68}}));

TEST_F(GalleryTest, DropOverItsOwnThumbnailStampsNothingAndRecordsNothing) {
    SwitchOn();
    ToggleGallery(*CurrentSurface);
    Stroke(1);
    const QImage before = Picture();
    GalleryPicture& picture = Thumb("Image116");
    // A stamp undone, so that there is a redo state to keep.
    DragOut(picture, QPoint(-400, 50));
    ASSERT_NE(Picture(), before);
    MainToolbar->Undo();
    ASSERT_EQ(Picture(), before);
    const int count = MainToolbar->HistoryCount;

    // Driven by hand because DragOut goes in a straight line, while this pointer has to leave the
    // thumbnail and come back before the release.
    Image100MouseDown(*CurrentSurface, picture, 5, 5);
    Image100MouseMove(*CurrentSurface, picture, -200, 80);
    Image100MouseMove(*CurrentSurface, picture, 10, 12);  // back over the thumbnail
    Image100MouseUp(*CurrentSurface, picture, 10, 12);
    EXPECT_EQ(Picture(), before);
    EXPECT_EQ(MainToolbar->HistoryCount, count);
    EXPECT_TRUE(MainToolbar->RedoEnabled()) << "a cancelled drop must not empty the redo state";
    EXPECT_FALSE(Gallery().Image000->isVisible());
}

TEST_F(GalleryTest, StampIsOneUndoStepThatRedoBringsBackAndALaterUndoKeeps) {
    SwitchOn();
    ToggleGallery(*CurrentSurface);
    Stroke(1);
    const QImage before = Picture();
    DragOut(Thumb("Image112"), QPoint(-500, 100));
    const QImage stamped = Picture();
    ASSERT_NE(stamped, before);

    MainToolbar->Undo();
    EXPECT_EQ(Picture(), before);
    MainToolbar->Redo();
    EXPECT_EQ(Picture(), stamped);
    // The stroke's undo goes back to the entry before it. If the stamp were on the picture but not
    // in that entry, this undo would wipe it out as well.
    Stroke(2);
    MainToolbar->Undo();
    EXPECT_EQ(Picture(), stamped) << "undoing the next stroke must leave the stamp";
}

TEST_F(GalleryTest, StampLandsOnABoardPageAndStaysWithThePage) {
    SwitchOn();
    OpenWhiteboard(*CurrentSurface, *MainToolbar);
    ToggleGallery(*CurrentSurface);
    const QImage blank = Picture();
    const QRect copy = DragOut(Thumb("Image117"), QPoint(-400, 50));
    // The untouched board page serves as the picture before, so the page's background has to show
    // through the white of the stamp.
    ExpectStamp("Image117", blank, StampRect(*CurrentSurface, copy));
    const QImage stamped = Picture();
    NextPage(*CurrentSurface, *MainToolbar);
    EXPECT_EQ(Picture(), blank);
    PreviousPage(*CurrentSurface, *MainToolbar);
    EXPECT_EQ(Picture(), stamped);
}

TEST_F(GalleryTest, StampOnABlackPictureLeavesNoRimRoundItsLines) {
    SwitchOn();
    ToggleGallery(*CurrentSurface);
    Gallery().RadioButton4->setChecked(true);
    // The fill below writes to the image directly and not through the canvas, so Keep is called by
    // hand before it and AddDamage after it, both for the full picture.
    CurrentSurface->Canvas().Keep(CurrentSurface->Picture().Image().rect());
    CurrentSurface->Picture().Image().fill(Qt::black);
    CurrentSurface->Canvas().AddDamage(CurrentSurface->Picture().Image().rect());
    DragOut(Thumb("Image108"), QPoint(-500, 80));
    const QImage after = Picture();
    int notBlack = 0;
    // Every second pixel in both directions is read, a quarter of the picture. A grey or white
    // edge left beside a line would count here, as anything but pure black does.
    for (int y = 0; y < after.height(); y += 2)
        for (int x = 0; x < after.width(); x += 2) notBlack += (after.pixel(x, y) & 0xFFFFFF) != 0;
    EXPECT_EQ(notBlack, 0);
}

TEST_F(GalleryTest, StampEndsASelectionSoItsFrameIsNeitherStampedNorRecorded) {
    SwitchOn();
    ToggleGallery(*CurrentSurface);
    const QImage before = Picture();
    MainToolbar->CurrentTool = 88;
    Drag(QPoint(100, 100), QPoint(300, 250));
    ASSERT_TRUE(CurrentSurface->SelectionActive);
    ASSERT_NE(Picture(), before) << "the selection shows a frame";
    DragOut(Thumb("Image116"), QPoint(-400, 300));
    EXPECT_FALSE(CurrentSurface->SelectionActive);
    // The region holds the selection from (100, 100) to (300, 250) with a margin of at least 10
    // pixels for its frame. The drop has to land clear of it.
    EXPECT_EQ(Picture().copy(90, 90, 230, 180), before.copy(90, 90, 230, 180));
    MainToolbar->Undo();
    // A single undo reaches the picture from before the selection, so the frame got into neither
    // the stamp's entry nor the one below it.
    EXPECT_EQ(Picture(), before);
}

TEST_F(GalleryTest, StampOffThePictureOrThroughATinyViewDrawsOnlyWhatShows) {
    SwitchOn();
    ToggleGallery(*CurrentSurface);
    Gallery().RadioButton4->setChecked(true);
    const int count = MainToolbar->HistoryCount;
    const QImage before = Picture();
    // The view panned far away: the drop lands beside the picture, nothing changes.
    CurrentSurface->Image1->move(-5000, -5000);
    // At full scale the panned view turns a screen x into x + 5000 on the picture, far beyond its
    // 1024 columns.
    DragOut(Thumb("Image116"), QPoint(-300, 40));
    EXPECT_EQ(Picture(), before);
    EXPECT_EQ(MainToolbar->HistoryCount, count);
    // A view a few pixels wide makes the stamp huge: only the picture's part is drawn.
    CurrentSurface->Image1->move(0, 0);
    // One screen pixel now spans about 341 image pixels across and 384 down, so a copy 100 wide
    // would cover some 34133 columns.
    CurrentSurface->SetViewSize(3, 2);
    DragOut(Thumb("Image116"), QPoint(-700, 0));
    EXPECT_EQ(Picture().size(), before.size());
    // A view of no size has a scale of zero, by which no place can be divided. The drag just has
    // to run to its end; the picture is not compared.
    CurrentSurface->SetViewSize(0, 0);
    DragOut(Thumb("Image116"), QPoint(-700, 0));
}

TEST_F(GalleryTest, GalleryTopIsKeptClampedToTheScreenAndShownAtTheRightEdgeNextTime) {
    WriteLessonTimer("[info]\ntukutop=100\n");
    SwitchOn();
    QTabWidget* pages = CurrentSurface->PageControl1;
    // The stored top is used as it is, while the left is worked out from the screen: 1024 - 297 -
    // 10 = 717.
    EXPECT_EQ(pages->pos(), QPoint(1024 - 297 - 10, 100));
    EXPECT_EQ(CurrentSurface->Panel1->pos(), QPoint(1024 - 297 - 10, 100 + 345 + 1));

    // Dragged by the tab strip past the right and bottom edges: stopped there, saved.
    PageControl1MouseDown(*CurrentSurface, 40, 10);
    PageControl1MouseMove(*CurrentSurface, 40 + 3000, 10 + 3000);
    EXPECT_EQ(pages->pos(), QPoint(1024 - 297, 768 - 345));
    // The limits hold for the gallery alone. The panel keeps its place one pixel below it, at 423
    // + 345 + 1 = 769, which is past the last screen row.
    EXPECT_EQ(CurrentSurface->Panel1->pos(), QPoint(1024 - 297, 768 - 345 + 345 + 1));
    PageControl1MouseUp(*CurrentSurface);
    EXPECT_EQ(SavedTop(), 768 - 345);
    // Past the top and left edges.
    PageControl1MouseDown(*CurrentSurface, 40, 10);
    PageControl1MouseMove(*CurrentSurface, 40 - 3000, 10 - 3000);
    EXPECT_EQ(pages->pos(), QPoint(0, 0));
    // Positions are relative to the gallery where it now stands, at (0, 0), so this moves it to
    // (30, 200) and 200 is saved.
    PageControl1MouseMove(*CurrentSurface, 40 + 30, 10 + 200);
    PageControl1MouseUp(*CurrentSurface);
    EXPECT_EQ(SavedTop(), 200);

    SwitchOff();
    SwitchOn();
    // Only the top was kept: the left is back at 717, not at the 30 it was dragged to.
    EXPECT_EQ(CurrentSurface->PageControl1->pos(), QPoint(1024 - 297 - 10, 200));

    // Moving by the panel takes the gallery along, unclamped, and saves nothing.
    Panel1MouseDown(*CurrentSurface, 10, 10);
    Panel1MouseMove(*CurrentSurface, 10 - 100, 10 + 50);
    Panel1MouseUp(*CurrentSurface);
    EXPECT_EQ(CurrentSurface->Panel1->pos(), QPoint(1024 - 297 - 10 - 100, 200 + 346 + 50));
    // When the panel leads, the gallery sits 347 above it, not 346 as when the gallery leads. The
    // panel goes to 596 and the gallery to 249, one less than 200 + 50.
    EXPECT_EQ(CurrentSurface->PageControl1->pos(), QPoint(1024 - 297 - 10 - 100, 200 + 346 + 50 - 345 - 2));
    EXPECT_EQ(SavedTop(), 200);
}

TEST_F(GalleryTest, MissingGarbledOrOffScreenTopGivesAPlaceOnTheScreen) {
    // Text that is no number, a number too large for an int, or a missing key or section counts as
    // 0. Numbers that can be read are clamped: -40 to 0 and 5000 to 768 - 345 = 423.
    const std::pair<QByteArray, int> cases[] = {
        {QByteArray(), 0},
        {"[info]\ntukutop=abc\n", 0},
        {"[info]\ntukutop=\n", 0},
        {"[info]\ntukutop=99999999999999\n", 0},
        {"[info]\ntukutop=-40\n", 0},
        {"[info]\ntukutop=5000\n", 768 - 345},
        {"[other]\ntukutop=300\n", 0},
        {"\xff\xfe garbage \x00\x01", 0},
    };
    for (const auto& [text, top] : cases) {
        SCOPED_TRACE(text.constData());
        // Removed first, so that the case without a file does not find one from an earlier run of
        // the loop.
        QFile::remove(QDir(iniDir_.path()).filePath(QStringLiteral("lessontimer.ini")));
        // The null array stands for no file at all, which is different from a file with nothing
        // usable in it.
        if (!text.isNull()) WriteLessonTimer(text);
        SwitchOn();
        EXPECT_EQ(CurrentSurface->PageControl1->pos(), QPoint(1024 - 297 - 10, top));
        // The surface has to go before the next case, as the place is read from the file at
        // switch-on.
        SwitchOff();
    }
}

}  // namespace
