// Sharing as a teacher meets it: Ctrl+C and the settings menu's "复制到剪贴板", read back
// by another X client (xclip), and a PDF of the lesson saved through the real dialog and
// read back by poppler's pdfinfo and pdftoppm.

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <optional>

#include "Harness.h"

using namespace e2e;

namespace {

constexpr int kPanelLeft = 38;  // the tool panel inside the toolbar
QPoint InPanel(const QRect& toolbar, QPoint p) { return toolbar.topLeft() + QPoint(kPanelLeft, 0) + p; }
// Buttons of the tool panel: save (127, 73), 白板 (127, 0), 黑板 (127, 26); the settings
// menu opens at (14, 20).
QPoint SaveButton(const QRect& t) { return InPanel(t, {127 + 16, 73 + 12}); }
QPoint WhiteButton(const QRect& t) { return InPanel(t, {127 + 16, 12}); }
QPoint BlackButton(const QRect& t) { return InPanel(t, {127 + 16, 26 + 12}); }
QPoint SettingsMenu(const QRect& t) { return InPanel(t, {14, 20}); }
// From the menu's top, wrapping round: 退出, 帮助, 关于, 开机时自动启动, 恢复上次的板书, 复制到剪贴板.
constexpr int kCopyItemUps = 6;
// The page bar's next button, at the bottom centre.
const QPoint kNextPage((kW - 290) / 2 + 190 + 24, kH - 48 + 4 + 20);

// The pen's red, which the desktop's pattern never holds (its blue is never 0).
bool Reddish(QRgb p) { return (p & 0xFFFFFF) == 0xFF0000; }
int RedIn(const QImage& image, const QRect& region) {
    int n = 0;
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x) n += Reddish(image.pixel(x, y));
    return n;
}

void Stroke(QPoint from, QPoint to) {
    Xdo({"mousemove", QString::number(from.x()), QString::number(from.y())});
    Xdo({"mousedown", "1"});
    for (int k = 1; k <= 8; ++k) {
        const QPoint p = from + (to - from) * k / 8;
        Xdo({"mousemove", QString::number(p.x()), QString::number(p.y())});
    }
    Xdo({"mouseup", "1"});
}

// Runs a program and returns its standard output as bytes (a PNG, say); nothing on failure.
std::optional<QByteArray> Output(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(10000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return {};
    return p.readAllStandardOutput();
}

// What another program gets on pasting an image; null while the clipboard holds none.
QImage Clipboard() {
    const QByteArray png =
        Output(QStringLiteral("xclip"), {"-selection", "clipboard", "-t", "image/png", "-o"})
            .value_or(QByteArray());
    return png.startsWith("\x89PNG") ? QImage::fromData(png, "PNG").convertToFormat(QImage::Format_RGB32)
                                     : QImage();
}

// Three strokes in places of their own, clear of the toolbar and the page bar.
const QRect kScreenStroke(100, 150, 200, 60);
const QRect kWhiteStroke(100, 300, 200, 60);
const QRect kBlackStroke(100, 450, 200, 60);
void StrokeIn(const QRect& r) { Stroke(r.topLeft() + QPoint(10, 10), r.bottomRight() - QPoint(10, 10)); }

// The screen once the stroke's last moves have been painted: two looks alike.
QImage SettledScreen() {
    QImage now = GrabScreen(), before;
    WaitFor([&] {
        Pump(150);
        before = now;
        now = GrabScreen();
        return now == before;
    });
    return now;
}

void CloseMessage(const QSet<QString>& before) {
    const QString message = WaitForNewWindow(before, kMessageTitle);
    ASSERT_FALSE(message.isEmpty()) << "no message";
    Xdo({"windowfocus", "--sync", message});
    Xdo({"key", "Return"});
    ASSERT_TRUE(WaitFor([&] { return WindowGone(message); }));
}

TEST_F(Pemblo, CtrlCPutsThePictureOnTheClipboardAndItStaysAfterSwitchOff) {
    const QRect toolbar = SwitchOn();
    ASSERT_GT(toolbar.width(), 200);
    StrokeIn(kScreenStroke);
    ASSERT_TRUE(WaitFor([] { return RedIn(GrabScreen(), kScreenStroke) > 0; })) << "no stroke";
    const QImage shown = SettledScreen();

    Xdo({"key", "ctrl+c"});
    QImage copied;
    ASSERT_TRUE(WaitFor([&] { return !(copied = Clipboard()).isNull(); })) << "nothing on the clipboard";
    ASSERT_EQ(copied.size(), QSize(kW, kH));
    // The picture itself: the stroke over the frozen desktop, and under the toolbar the
    // desktop that was captured there, not the toolbar.
    int wrong = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const QRgb expected = toolbar.contains(x, y) ? Pattern(x, y) : shown.pixel(x, y);
            if (copied.pixel(x, y) != expected && ++wrong <= 3) ADD_FAILURE() << "pixel " << x << "," << y;
        }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(RedIn(copied, kScreenStroke), 100);

    Xdo({"mousemove", "500", "400"});
    Xdo({"key", "Escape"});
    ASSERT_TRUE(WaitFor([] { return ToolbarRect().width() < 100; })) << "Esc did not switch off";
    ASSERT_TRUE(WaitFor([] { return RedIn(GrabScreen(), kScreenStroke) == 0; })) << "the surface stayed";
    Pump(500);
    EXPECT_EQ(Clipboard(), copied) << "the clipboard lost the picture at switch-off";
    EXPECT_EQ(program_.state(), QProcess::Running);
}

TEST_F(Pemblo, TheLessonAsAPdfAndTheMenusCopyCommand) {
    const QRect toolbar = SwitchOn();
    ASSERT_GT(toolbar.width(), 200);
    StrokeIn(kScreenStroke);
    ASSERT_TRUE(WaitFor([] { return RedIn(GrabScreen(), kScreenStroke) > 0; })) << "no stroke on the screen";
    const QImage annotated = SettledScreen();

    // 白板 page 2, then 黑板 page 1, a stroke on each.
    ClickAt(WhiteButton(toolbar));
    ASSERT_TRUE(WaitFor([] { return RedIn(GrabScreen(), kScreenStroke) == 0; })) << "no whiteboard";
    ClickAt(kNextPage);
    Pump(500);
    StrokeIn(kWhiteStroke);
    ASSERT_TRUE(WaitFor([] { return RedIn(GrabScreen(), kWhiteStroke) > 0; })) << "no stroke on 白板 page 2";
    ClickAt(BlackButton(toolbar));
    ASSERT_TRUE(WaitFor([] { return RedIn(GrabScreen(), kWhiteStroke) == 0; })) << "no blackboard";
    Pump(300);
    StrokeIn(kBlackStroke);
    ASSERT_TRUE(WaitFor([] { return RedIn(GrabScreen(), kBlackStroke) > 0; })) << "no stroke on 黑板 page 1";
    Pump(300);
    const QImage blackPage = GrabScreen();

    // The menu's copy command, by a real click: the page shown, without the page bar.
    const QPoint item = MenuItemByKeys(SettingsMenu(toolbar), kCopyItemUps);
    ASSERT_FALSE(item.isNull()) << "no menu, or no item lit";
    ClickAt(item);
    QImage copied;
    ASSERT_TRUE(WaitFor([&] { return !(copied = Clipboard()).isNull(); })) << "nothing on the clipboard";
    ASSERT_EQ(copied.size(), QSize(kW, kH));
    EXPECT_GT(RedIn(copied, kBlackStroke), 100);
    EXPECT_EQ(RedIn(copied, kScreenStroke) + RedIn(copied, kWhiteStroke), 0);
    const QRect pageBar((kW - 290) / 2, kH - 48, 290, 48);
    EXPECT_EQ(copied.pixel(pageBar.center()), copied.pixel(pageBar.center() - QPoint(0, 100)))
        << "the page bar was copied";
    EXPECT_EQ(copied.pixel(300, 100), blackPage.pixel(300, 100));
    int wrong = 0;

    // Saved as PDF through the real dialog, which offers it.
    const QString pdf = dir_.filePath(QStringLiteral("lesson.pdf"));
    QSet<QString> before = VisibleWindows();
    ClickAt(SaveButton(toolbar));
    const QString dialog = WaitForNewWindow(before, QStringLiteral("另存为"));
    ASSERT_FALSE(dialog.isEmpty()) << "the save dialog did not open";
    AnswerFileDialog(dialog, pdf);
    ASSERT_TRUE(WaitFor([&] { return QFile::exists(pdf); })) << "no PDF";
    before.insert(dialog);
    CloseMessage(before);

    const QString info = QString::fromUtf8(
        Output(QStringLiteral("pdfinfo"), {"-f", "1", "-l", "3", pdf}).value_or("no pdfinfo"));
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\n")))) << info.toStdString();
    for (int page = 1; page <= 3; ++page)
        EXPECT_TRUE(
            info.contains(QRegularExpression(QStringLiteral("Page\\s+%1 size:\\s+1024 x 768 pts").arg(page))))
            << info.toStdString();
    // Each page at 72 dpi, one pixel a point: its own stroke and no other.
    const QString prefix = dir_.filePath(QStringLiteral("page"));
    ASSERT_TRUE(Output(QStringLiteral("pdftoppm"), {"-r", "72", "-png", pdf, prefix})) << "pdftoppm failed";
    const QRect strokes[] = {kScreenStroke, kWhiteStroke, kBlackStroke};
    for (int page = 1; page <= 3; ++page) {
        SCOPED_TRACE(page);
        const QImage shown =
            QImage(prefix + QStringLiteral("-%1.png").arg(page)).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(shown.size(), QSize(kW, kH));
        for (int s = 0; s < 3; ++s) {
            if (s == page - 1)
                EXPECT_GT(RedIn(shown, strokes[s]), 100) << "stroke " << s;
            else
                EXPECT_EQ(RedIn(shown, strokes[s]), 0) << "stroke " << s;
        }
    }
    // pdftoppm smooths a little where neighbours differ, as the desktop's pattern does
    // everywhere; the pictures themselves, taken out as they are stored, are exact: the
    // first is the desktop with the screen's stroke, pixel for pixel as the screen showed
    // it before the boards were opened, the last the blackboard's page.
    ASSERT_TRUE(Output(QStringLiteral("pdfimages"), {"-png", pdf, prefix + QStringLiteral("-image")}))
        << "pdfimages failed";
    const QImage first =
        QImage(prefix + QStringLiteral("-image-000.png")).convertToFormat(QImage::Format_RGB32);
    const QImage last =
        QImage(prefix + QStringLiteral("-image-002.png")).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(first.size(), QSize(kW, kH));
    wrong = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const QRgb expected = toolbar.contains(x, y) ? Pattern(x, y) : annotated.pixel(x, y);
            if (first.pixel(x, y) != expected && ++wrong <= 3)
                ADD_FAILURE() << "first page's pixel " << x << "," << y;
        }
    EXPECT_EQ(wrong, 0);
    ASSERT_EQ(last.size(), QSize(kW, kH));
    EXPECT_EQ(last.pixel(300, 100), blackPage.pixel(300, 100));
    EXPECT_EQ(program_.state(), QProcess::Running);
}

}  // namespace
