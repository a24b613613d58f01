// Picture files as a teacher meets them: the toolbar's save and open buttons, the real
// file dialogs answered by typing a name, and the result read back from the file and
// from the screen.

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QSet>
#include <cmath>

#include "Harness.h"

using namespace e2e;

namespace {

// Places inside the tool panel (Panel6 at x = 38 in the toolbar): the save button
// SpeedButton15 at (127, 73) and the open button SpeedButton17 at (127, 48), 32 × 25;
// the line tool SpeedButton9 at (28, 24).
QPoint SaveButton(const QRect& toolbar) { return toolbar.topLeft() + QPoint(38 + 127 + 16, 73 + 12); }
QPoint OpenButton(const QRect& toolbar) { return toolbar.topLeft() + QPoint(38 + 127 + 16, 48 + 12); }
QPoint LineTool(const QRect& toolbar) { return toolbar.topLeft() + QPoint(38 + 28 + 10, 24 + 10); }

// What the saved view must hold: the screen as it was, except under the toolbar,
// which floats above the picture and hides the desktop captured there.
QRgb Expected(const QImage& shown, const QRect& toolbar, int x, int y) {
    return toolbar.contains(x, y) ? Pattern(x, y) : shown.pixel(x, y);
}

// A lossless file holds exactly what the screen showed (the first few wrong pixels named).
void ExpectSavedAsShown(const QImage& saved, const QImage& shown, const QRect& toolbar) {
    int wrong = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            if (saved.pixel(x, y) != Expected(shown, toolbar, x, y) && ++wrong <= 3)
                ADD_FAILURE() << "pixel " << x << "," << y;
    EXPECT_EQ(wrong, 0);
}

double MeanDifference(const QImage& file, const QImage& shown, const QRect& toolbar) {
    double sum = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const QRgb a = file.pixel(x, y), b = Expected(shown, toolbar, x, y);
            sum +=
                std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
        }
    return sum / (3.0 * kW * kH);
}

QImage Decode(const QString& path) {
    QImageReader reader(path);
    return reader.read().convertToFormat(QImage::Format_RGB32);
}

TEST_F(Pemblo, SaveButtonWritesWhatTheScreenShowsAndOpenPlacesAPicture) {
    const QRect toolbar = SwitchOn();
    if (toolbar.width() <= 200 && qEnvironmentVariableIsSet("PEMBLO_E2E_DUMP"))
        GrabScreen().save(QStringLiteral("/tmp/e2e_files_not_on.png"));
    ASSERT_GT(toolbar.width(), 200) << ToolbarRect().x() << "," << ToolbarRect().y();

    // A red line, so that the file holds a drawing and not only the capture.
    ClickAt(LineTool(toolbar));
    DragOnScreen({60, 120}, {400, 120});
    ASSERT_TRUE(WaitFor([] { return GrabScreen().pixel(200, 120) == qRgb(255, 0, 0); }))
        << "the line did not appear";
    Xdo({"mousemove", "500", "700"});
    Pump(300);
    const QImage shown = GrabScreen();

    // Save as a bitmap: no question, no message; the file is the view, pixel for pixel.
    QSet<QString> before = VisibleWindows();
    ClickAt(SaveButton(toolbar));
    QString dialog = WaitForNewWindow(before, QStringLiteral("另存为"));
    ASSERT_FALSE(dialog.isEmpty()) << "the save dialog did not open";
    const QString bmp = dir_.filePath(QStringLiteral("lesson.bmp"));
    AnswerFileDialog(dialog, bmp);
    ASSERT_TRUE(WaitFor([&] { return WindowGone(dialog) && QFile::exists(bmp); })) << "nothing was saved";
    Pump(300);
    const QImage saved = Decode(bmp);
    ASSERT_EQ(saved.size(), QSize(kW, kH));
    ExpectSavedAsShown(saved, shown, toolbar);
    EXPECT_EQ(saved.pixel(200, 120), qRgb(255, 0, 0));
    EXPECT_EQ(VisibleWindows(), before) << "a message or dialog stayed open";

    // A name without an extension, under the dialog's first filter, becomes a JPEG and
    // is reported with the full path in a message, which Return closes.
    before = VisibleWindows();
    ClickAt(SaveButton(toolbar));
    dialog = WaitForNewWindow(before, QStringLiteral("另存为"));
    ASSERT_FALSE(dialog.isEmpty());
    AnswerFileDialog(dialog, dir_.filePath(QStringLiteral("lesson")));
    const QString jpg = dir_.filePath(QStringLiteral("lesson.jpg"));
    ASSERT_TRUE(WaitFor([&] { return QFile::exists(jpg); }));
    before.insert(dialog);
    const QString message = WaitForNewWindow(before, kMessageTitle);
    ASSERT_FALSE(message.isEmpty()) << "no success message";
    Xdo({"windowfocus", "--sync", message});
    Xdo({"key", "Return"});
    ASSERT_TRUE(WaitFor([&] { return WindowGone(message); }));
    const QImage jpeg = Decode(jpg);
    ASSERT_EQ(jpeg.size(), QSize(kW, kH));
    // JPEG loses some of the desktop's fine pattern; a wrong picture is off by ten times more.
    EXPECT_LT(MeanDifference(jpeg, shown, toolbar), 10.0);
    EXPECT_GT(qRed(jpeg.pixel(200, 120)), 200);
    EXPECT_LT(qGreen(jpeg.pixel(200, 120)), 60);

    // Open a 300 × 200 picture: it lies unscaled in the middle of the screen.
    QImage picture(300, 200, QImage::Format_RGB32);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x) picture.setPixel(x, y, qRgb(x * 255 / 300, 40 + (y / 20) * 20, 200));
    const QString png = dir_.filePath(QStringLiteral("apparatus.png"));
    ASSERT_TRUE(picture.save(png));
    before = VisibleWindows();
    ClickAt(OpenButton(toolbar));
    dialog = WaitForNewWindow(before, QStringLiteral("打开"));
    ASSERT_FALSE(dialog.isEmpty()) << "the open dialog did not open";
    AnswerFileDialog(dialog, png);
    const QPoint at((kW - 300) / 2, (kH - 200) / 2);
    ASSERT_TRUE(WaitFor([&] {
        const QImage screen = GrabScreen();
        return screen.pixel(at + QPoint(150, 100)) == picture.pixel(150, 100);
    })) << "the picture did not appear";
    Pump(300);
    const QImage after = GrabScreen();
    if (qEnvironmentVariableIsSet("PEMBLO_E2E_DUMP")) after.save(QStringLiteral("/tmp/e2e_opened.png"));
    int wrong = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x)
            if (after.pixel(at + QPoint(x, y)) != picture.pixel(x, y) && ++wrong <= 3)
                ADD_FAILURE() << "picture pixel " << x << "," << y;
    EXPECT_EQ(wrong, 0);
    // Around it the drawing stays as it was.
    EXPECT_EQ(after.pixel(200, 120), qRgb(255, 0, 0));
    EXPECT_EQ(after.pixel(at + QPoint(-3, 50)), shown.pixel(at + QPoint(-3, 50)));
    EXPECT_EQ(program_.state(), QProcess::Running);
}

// A PNG is encoded and written off the GUI thread: when its message shows, the file is
// already complete and holds the view exactly. A camera-sized JPEG (decoded at half
// size for this screen) lands fitted and centred with its colours where they belong.
TEST_F(Pemblo, PngSaveIsReportedOnceWrittenAndABigJpegOpensInItsPlace) {
    const QRect toolbar = SwitchOn();
    ASSERT_GT(toolbar.width(), 200);
    ClickAt(LineTool(toolbar));
    DragOnScreen({60, 160}, {420, 160});
    ASSERT_TRUE(WaitFor([] { return GrabScreen().pixel(200, 160) == qRgb(255, 0, 0); }));
    Xdo({"mousemove", "500", "700"});
    Pump(300);
    const QImage shown = GrabScreen();

    QSet<QString> before = VisibleWindows();
    ClickAt(SaveButton(toolbar));
    const QString dialog = WaitForNewWindow(before, QStringLiteral("另存为"));
    ASSERT_FALSE(dialog.isEmpty()) << "the save dialog did not open";
    const QString png = dir_.filePath(QStringLiteral("lesson.png"));
    AnswerFileDialog(dialog, png);
    before.insert(dialog);
    const QString message = WaitForNewWindow(before, kMessageTitle);
    ASSERT_FALSE(message.isEmpty()) << "no success message";
    const QImage saved = Decode(png);
    ASSERT_EQ(saved.size(), QSize(kW, kH)) << "the file was not complete when the message showed";
    ExpectSavedAsShown(saved, shown, toolbar);
    EXPECT_EQ(QDir(dir_.path()).entryList({QStringLiteral(".*.part")}, QDir::Files | QDir::Hidden),
              QStringList());
    Xdo({"windowfocus", "--sync", message});
    Xdo({"key", "Return"});
    ASSERT_TRUE(WaitFor([&] { return WindowGone(message); }));

    // Six bands of colour across a 2400 × 1600 picture: on 1024 × 768 it lies at
    // (0, 42), 1024 × 683, each band 170 pixels wide.
    const QRgb colours[] = {qRgb(230, 30, 30),  qRgb(30, 200, 60), qRgb(40, 60, 230),
                            qRgb(250, 230, 30), qRgb(20, 20, 20),  qRgb(240, 240, 240)};
    QImage camera(2400, 1600, QImage::Format_RGB32);
    for (int x = 0; x < 2400; ++x)
        for (int y = 0; y < 1600; ++y) camera.setPixel(x, y, colours[x * 6 / 2400]);
    const QString jpg = dir_.filePath(QStringLiteral("camera.jpg"));
    ASSERT_TRUE(camera.save(jpg, "JPEG", 90));
    before = VisibleWindows();
    ClickAt(OpenButton(toolbar));
    const QString open = WaitForNewWindow(before, QStringLiteral("打开"));
    ASSERT_FALSE(open.isEmpty()) << "the open dialog did not open";
    AnswerFileDialog(open, jpg);
    const auto near = [](QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) <= 12 && std::abs(qGreen(a) - qGreen(b)) <= 12 &&
               std::abs(qBlue(a) - qBlue(b)) <= 12;
    };
    ASSERT_TRUE(WaitFor([&] { return near(GrabScreen().pixel(85, 100), colours[0]); }))
        << "the picture did not appear";
    Pump(300);
    const QImage after = GrabScreen();
    if (qEnvironmentVariableIsSet("PEMBLO_E2E_DUMP")) after.save(QStringLiteral("/tmp/e2e_camera.png"));
    for (int band = 0; band < 6; ++band)
        for (const int y : {50, 383, 720}) {
            const QPoint at(band * 1024 / 6 + 85, y);
            if (toolbar.contains(at)) continue;
            EXPECT_TRUE(near(after.pixel(at), colours[band])) << "band " << band << " at " << y;
        }
    // Above and below it the drawing stays.
    EXPECT_EQ(after.pixel(300, 20), shown.pixel(300, 20));
    EXPECT_EQ(after.pixel(300, 740), shown.pixel(300, 740));
    EXPECT_EQ(program_.state(), QProcess::Running);
}

}  // namespace
