// Calibration and strobe analysis as a teacher meets them: a strobe photo on the
// desktop (a ruler and a ball at 0, 1, 4, 9, 16 and 25 units along it), calibrated on
// the ruler and the balls marked by real clicks, the results read back from the screen.

#include <QPainter>

#include "Harness.h"

using namespace e2e;

namespace {

constexpr int kUnit = 24;                 // pixels per unit of the ruler
constexpr QPoint kRulerZero(100, 300);    // the ruler's 0 mark
constexpr int kBallY = 420;
constexpr QRgb kNavy = qRgb(0, 0, 128);  // the read-out's background
// The option panels' widths: each is centred at the foot of the screen.
constexpr int kMeasureWidth = 340;
constexpr int kStrobeWidth = 560;

QPoint Ball(int i) { return QPoint(kRulerZero.x() + i * i * kUnit, kBallY); }

// The photo: white, a ruler marked every unit, six grey balls. It leaves the screen's
// right edge free, so the toolbar stays in view above the desktop.
class StrobePhoto : public QWidget {
public:
    StrobePhoto() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) { setGeometry(0, 0, 740, kH); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        p.setPen(QPen(Qt::black, 2));
        p.drawLine(kRulerZero.x(), kRulerZero.y(), kRulerZero.x() + 26 * kUnit, kRulerZero.y());
        QFont font;
        font.setPixelSize(11);
        p.setFont(font);
        for (int i = 0; i <= 26; ++i) {
            const int x = kRulerZero.x() + i * kUnit;
            p.drawLine(x, kRulerZero.y(), x, kRulerZero.y() + (i % 5 == 0 ? 14 : 8));
            if (i % 5 == 0) p.drawText(x - 6, kRulerZero.y() + 28, QString::number(i));
        }
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(70, 70, 70));
        for (int i = 0; i < 6; ++i) p.drawEllipse(Ball(i), 7, 7);
    }
};

bool Reddish(QRgb p) { return qRed(p) > 200 && qGreen(p) < 90 && qBlue(p) < 90; }

int RedIn(const QImage& screen, const QRect& area) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) n += Reddish(screen.pixel(x, y));
    return n;
}

// Red pixels in area now that were not red before.
int RedAdded(const QImage& before, const QImage& now, const QRect& area) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += Reddish(now.pixel(x, y)) && !Reddish(before.pixel(x, y));
    return n;
}

class Strobe : public Pemblo {
protected:
    void SetUp() override {
        Pemblo::SetUp();
        if (HasFatalFailure()) return;
        photo_ = std::make_unique<StrobePhoto>();
        photo_->show();
        ASSERT_TRUE(WaitFor([] {
            const QImage s = GrabScreen();
            return s.pixel(50, 50) == qRgb(255, 255, 255) && s.pixel(Ball(3).x(), kBallY) == qRgb(70, 70, 70);
        })) << "the photo did not show";
    }
    void TearDown() override {
        Pemblo::TearDown();
        photo_.reset();
    }
    // The top left of the option panel, `width` wide and centred, that choosing figure n
    // brings up: its top where the screen's lower part changed.
    QPoint ChoosePanel(int n, int width) {
        const QRect lower(0, kH / 2 + 150, kW, kH / 2 - 150);
        const QImage before = GrabScreen().copy(lower);
        ChooseFigure(n);
        QRect panel;
        WaitFor([&] {
            panel = ChangedArea(before, GrabScreen().copy(lower));
            return panel.width() > 200;
        }, 5000);
        Pump(200);
        panel = ChangedArea(before, GrabScreen().copy(lower)).translated(lower.topLeft());
        EXPECT_GE(panel.width(), width) << "the option panel did not show";
        return QPoint((kW - width) / 2, panel.top());
    }
    // The read-out's width in the middle of a measuring drag from `from` to `to`.
    int ReadoutWidth(QPoint from, QPoint to) {
        Xdo({"mousemove", QString::number(from.x()), QString::number(from.y())});
        Xdo({"mousedown", "1"});
        for (int i = 1; i <= 6; ++i) {
            const QPoint p = from + (to - from) * i / 6;
            Xdo({"mousemove", QString::number(p.x()), QString::number(p.y())});
        }
        int widest = 0;
        WaitFor([&] {
            const QImage s = GrabScreen();
            QRect navy;
            for (int y = 0; y < kH; y += 2)
                for (int x = 0; x < kW; ++x)
                    if (s.pixel(x, y) == kNavy) navy |= QRect(x, y, 1, 1);
            widest = navy.width();
            return widest > 20;
        }, 5000);
        Pump(200);
        Xdo({"mouseup", "1"});
        Pump(300);
        return widest;
    }
    void Dump(const char* name) {
        if (qEnvironmentVariableIsSet("PEMBLO_E2E_DUMP"))
            GrabScreen().save(QStringLiteral("/tmp/e2e_strobe_%1.png").arg(name));
    }

    std::unique_ptr<StrobePhoto> photo_;
};

TEST_F(Strobe, CalibratedOnTheRulerTheMarkedBallsGetTheirResultsWritten) {
    SwitchOn();
    const QPoint ten = kRulerZero + QPoint(10 * kUnit, 0);

    // The measuring tool's panel; its read-out before any calibration.
    const QPoint panel = ChoosePanel(14, kMeasureWidth);
    const int plain = ReadoutWidth(kRulerZero + QPoint(0, -60), ten + QPoint(0, -60));
    ASSERT_GT(plain, 20) << "no read-out";

    // "标定", the reference along the ruler from 0 to 10, its length typed in the box.
    ClickAt(panel + QPoint(8 + 24, 34 + 12));
    Pump(200);
    DragOnScreen(kRulerZero, ten);
    Pump(400);
    ClickAt(panel + QPoint(136 + 74, 34 + 12));
    Xdo({"type", "10 cm"});
    Xdo({"key", "Return"});
    Pump(400);
    Dump("calibrated");
    const int calibrated = ReadoutWidth(kRulerZero + QPoint(0, -90), ten + QPoint(0, -90));
    EXPECT_GT(calibrated, plain + 40) << "the read-out shows no real length beside the pixels";

    // The strobe tool, its interval typed, one ball after another.
    const QPoint strobe = ChoosePanel(21, kStrobeWidth);
    ClickAt(strobe + QPoint(156 + 40, 4 + 12));
    Xdo({"key", "ctrl+a"});
    Xdo({"type", "100 ms"});
    const QImage unmarked = GrabScreen();
    for (int i = 0; i < 6; ++i) {
        ClickAt(Ball(i));
        Pump(250);
    }
    // A stray click, taken back with Backspace.
    const QPoint stray(620, 200);
    ClickAt(stray);
    Pump(300);
    const QRect strayBox(stray - QPoint(8, 24), QSize(30, 34));
    EXPECT_GT(RedIn(GrabScreen(), strayBox), 8) << "the stray point was not marked";
    Xdo({"key", "BackSpace"});
    Pump(300);
    EXPECT_EQ(RedIn(GrabScreen(), strayBox), 0) << "Backspace left the last mark";
    EXPECT_EQ(GrabScreen().copy(strayBox), unmarked.copy(strayBox));

    QImage marked = GrabScreen();
    for (int i = 0; i < 6; ++i)
        EXPECT_GT(RedIn(marked, QRect(Ball(i) - QPoint(6, 6), QSize(13, 13))), 8) << "no cross on ball " << i;
    // Below the balls nothing yet; Enter writes the results there in the pen colour.
    const QRect below(Ball(0).x() - 20, kBallY + 14, 600, 190);
    EXPECT_EQ(RedIn(marked, below), 0);
    Xdo({"key", "Return"});
    ASSERT_TRUE(WaitFor([&] { return RedIn(GrabScreen(), below) > 800; })) << "no results were written";
    Dump("results");
    // Seven lines of text: T, five intervals, the acceleration.
    const QImage written = GrabScreen();
    int lines = 0;
    bool inLine = false;
    for (int y = below.top(); y <= below.bottom(); ++y) {
        const bool red = RedIn(written, QRect(below.left(), y, below.width(), 1)) > 0;
        if (red && !inLine) ++lines;
        inLine = red;
    }
    EXPECT_EQ(lines, 7);

    // A second series, ended by a double click on its last point: T and two intervals.
    const QImage beforeSecond = GrabScreen();
    ClickAt(QPoint(450, 120));
    Pump(250);
    ClickAt(QPoint(520, 120));
    Pump(250);
    Xdo({"mousemove", "600", "120"});
    Xdo({"click", "--repeat", "2", "--delay", "60", "1"});
    const QRect under(440, 136, 296, 90);
    EXPECT_TRUE(WaitFor([&] { return RedAdded(beforeSecond, GrabScreen(), under) > 300; }))
        << "the double click did not end the series";
    Dump("double");

    // "取消标定": the read-out goes back to pixels alone.
    ClickAt(ChoosePanel(14, kMeasureWidth) + QPoint(60 + 36, 34 + 12));
    Pump(300);
    EXPECT_LT(ReadoutWidth(kRulerZero + QPoint(0, -120), ten + QPoint(0, -120)), calibrated - 40);
}

}  // namespace
