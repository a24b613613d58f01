// Autosave as a teacher meets it: the program is killed with a drawing on the desktop
// and on whiteboard page 2, started again, switched on, and the restore question is
// answered.

#include <QDirIterator>
#include <csignal>

#include "Harness.h"

using namespace e2e;

namespace {

const QRect kPageBar((kW - 290) / 2, kH - 48, 290, 48);
const QPoint kNext = kPageBar.topLeft() + QPoint(190 + 24, 4 + 20);
const QPoint kClose = kPageBar.topLeft() + QPoint(242 + 22, 4 + 20);
// Clear of the toolbar and the page bar.
const QRect kWriting(40, 40, 600, 600);

void Stroke(QPoint from, QPoint to) {
    Xdo({"mousemove", QString::number(from.x()), QString::number(from.y())});
    Xdo({"mousedown", "1"});
    for (int k = 1; k <= 8; ++k) {
        const QPoint p = from + (to - from) * k / 8;
        Xdo({"mousemove", QString::number(p.x()), QString::number(p.y())});
    }
    Xdo({"mouseup", "1"});
    Xdo({"mousemove", "700", "8"});
}

int Differences(const QImage& a, const QImage& b, const QRect& region) {
    int n = 0;
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

class AutosaveE2e : public Pemblo {
protected:
    QStringList SavedFiles() const {
        QStringList files;
        QDirIterator it(dir_.filePath(QStringLiteral("data")), {QStringLiteral("*.png")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) files << QFileInfo(it.next()).fileName();
        files.sort();
        return files;
    }

    // The white board's button in the tool panel, and its page 2.
    void OpenWhiteboardPage2(const QRect& toolbar) {
        ClickAt(toolbar.topLeft() + QPoint(38 + 127 + 16, 12));
        ASSERT_TRUE(WaitFor([] { return GrabScreen().pixel(300, 300) == qRgb(255, 255, 255); }));
        ClickAt(kNext);
        Pump(500);
    }

    // Killed as a power cut or a lost X server would end it: no chance to clean up.
    void KillAndStartAgain() {
        ::kill(pid_t(program_.processId()), SIGKILL);
        ASSERT_TRUE(program_.waitForFinished(5000));
        program_.start(dir_.filePath(QStringLiteral("pemblo")), {});
        ASSERT_TRUE(program_.waitForStarted());
        ASSERT_TRUE(WaitFor([] {
            const QRect bar = ToolbarRect() & QRect(0, 0, kW, kH);
            return !bar.isEmpty() && Mismatches(GrabScreen(), {}, bar, {}) > 0;
        })) << "toolbar never came back";
        Pump(800);
    }

    // Draws on the desktop and on whiteboard page 2, waits for the autosave, kills
    // the program and starts it again; keeps what the screen showed.
    void DrawAndKill() {
        const QRect toolbar = SwitchOn();
        ASSERT_FALSE(toolbar.intersects(kWriting));
        Stroke({100, 200}, {300, 260});
        Pump(400);
        desktop_ = GrabScreen();
        ASSERT_GT(Differences(desktop_, GrabScreenOfPattern(), QRect(100, 190, 200, 80)), 0) << "no stroke";
        OpenWhiteboardPage2(toolbar);
        Stroke({150, 400}, {450, 300});
        Pump(400);
        page2_ = GrabScreen();
        ASSERT_TRUE(WaitFor(
            [this] {
                return SavedFiles() == QStringList{"picture.png", "whiteboard-2.png"};
            },
            15000))
            << SavedFiles().join(' ').toStdString();
        KillAndStartAgain();
    }

    static QImage GrabScreenOfPattern() {
        QImage image(kW, kH, QImage::Format_RGB32);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) image.setPixel(x, y, Pattern(x, y));
        return image;
    }

    static bool QuestionShown() {
        return Mismatches(GrabScreen(), {}, QRect(300, 200, 450, 350), ToolbarRect()) > 50;
    }

    QImage desktop_, page2_;
};

TEST_F(AutosaveE2e, AcceptedAfterAKillBringsPageTwoAndTheDesktopDrawingBack) {
    DrawAndKill();
    ClickAt(ToolbarRect().topLeft() + QPoint(16 + 10, 20));
    ASSERT_TRUE(WaitFor(QuestionShown, 10000)) << "no restore question";
    Pump(500);
    Xdo({"key", "Return"});  // Yes, the default answer
    ASSERT_TRUE(WaitFor([] { return !QuestionShown(); }, 5000));
    Pump(800);
    const QRect toolbar = ToolbarRect();
    EXPECT_EQ(Differences(GrabScreen(), desktop_, kWriting), 0) << "the desktop drawing is not back";
    OpenWhiteboardPage2(toolbar);
    EXPECT_EQ(Differences(GrabScreen(), page2_, kWriting), 0) << "page 2 is not back";
}

TEST_F(AutosaveE2e, DeclinedAfterAKillIsGoneAndNotOfferedAgain) {
    DrawAndKill();
    ClickAt(ToolbarRect().topLeft() + QPoint(16 + 10, 20));
    ASSERT_TRUE(WaitFor(QuestionShown, 10000)) << "no restore question";
    Pump(500);
    Xdo({"key", "Escape"});  // No
    ASSERT_TRUE(WaitFor([] { return !QuestionShown(); }, 5000));
    Pump(800);
    const QRect toolbar = ToolbarRect();
    EXPECT_EQ(Differences(GrabScreen(), GrabScreenOfPattern(), kWriting), 0) << "the old drawing came back";
    OpenWhiteboardPage2(toolbar);
    EXPECT_GT(Differences(GrabScreen(), page2_, kWriting), 0) << "page 2 came back";
    ClickAt(kClose);
    Pump(500);

    // Killed again with nothing new drawn: the next switch-on asks nothing.
    KillAndStartAgain();
    SwitchOn();
    Pump(1500);
    EXPECT_FALSE(QuestionShown()) << "offered again";
}

}  // namespace
