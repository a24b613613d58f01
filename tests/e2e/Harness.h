#pragma once
// The end-to-end harness: the real program on a private Xvfb, driven by xdotool as a
// teacher would drive it, and the screen read back. The test program is itself an X
// client: it shows the "desktop" (a full-screen pattern) and grabs the screen to
// check what is shown.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QSet>
#include <QTemporaryDir>
#include <QWidget>
#include <functional>
#include <memory>

namespace e2e {

// The program under test, from the command line.
extern QString pembloBinary;
// The private X server's screen.
constexpr int kW = 1024;
constexpr int kH = 768;

// The desktop's pixel at (x, y): differs from its neighbours almost everywhere.
QRgb Pattern(int x, int y);

// A full-screen window showing the pattern: the desktop the program freezes.
class Desktop : public QWidget {
public:
    Desktop();
    // Each repaint waits this long first, as a busy program's windows do.
    int PaintDelayMs = 0;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QImage image_;
};

// Runs the event loop for ms milliseconds.
void Pump(int ms);
// Pumps until condition holds or ms pass; the condition's last answer.
bool WaitFor(const std::function<bool()>& condition, int ms = 10000);
// Runs a program to its end (at most 10 s) and returns what it printed.
QString Run(const QString& program, const QStringList& args);
void Xdo(const QStringList& args);
// A real click at a screen position, and a real drag through several moves.
void ClickAt(QPoint p, int button = 1);
void DragOnScreen(QPoint from, QPoint to, int steps = 6);
QImage GrabScreen();
// Screen rectangle of the toolbar window, found by its caption.
QRect ToolbarRect();
// The toolbar's place once it has stopped changing (a few looks apart).
QRect SettledToolbarRect();
// A window's place from `xdotool getwindowgeometry --shell`'s answer.
QRect GeometryFromShell(const QString& shell);
// The place where() reports once it has stopped changing (a few looks apart).
QRect Settled(const std::function<QRect()>& where);
// The visible windows' ids.
QSet<QString> VisibleWindows();
// The program's message boxes carry this title. Waiting for "Pemblo" alone could find
// another of its windows (a tool tip is named after the program).
inline const QString kMessageTitle = QStringLiteral("Pemblo教学画板");
// Waits for a window that was not there before, with a title containing titlePart;
// empty when none came.
QString WaitForNewWindow(const QSet<QString>& before, const QString& titlePart, int ms = 10000);
bool WindowGone(const QString& id);
// Types a file name into the real Qt file dialog (its name field has the focus and
// the offered name selected) and presses Return.
void AnswerFileDialog(const QString& dialog, const QString& fileName);
// Pixels of colour within region.
int CountColour(const QImage& image, const QRect& region, QRgb colour);
// Opens the figure panel with "◆" (16, 72 in the toolbar) and clicks its n-th button
// (nine a row, 27 pixels apart, the panel at the foot of the toolbar); returns once the
// panel has closed again with the tool chosen.
void ChooseFigure(int n);
// The smallest rectangle holding every pixel where the two pictures differ.
QRect ChangedArea(const QImage& a, const QImage& b);
// Opens a menu by a real click at `opener` and finds its item `ups` Up keys from the top
// (wrapping round to the bottom): the keys only light it. The item's centre on the
// screen, for a real click there; a null point when no menu or no lit item came.
QPoint MenuItemByKeys(QPoint opener, int ups);
// Pixels (every third) of the screen that differ from what the pattern shifted by
// offset predicts, inside region and outside the excluded rectangle.
int Mismatches(const QImage& screen, QPoint offset, const QRect& region, const QRect& excluded);

// Starts the program (a copy in its own folder, so its INI files stay there) over
// the desktop, and waits for its toolbar.
class Pemblo : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Runs before the program starts: a test may write INI files into dir_ here.
    virtual void BeforeStart() {}
    // Writes text as the file name in the program's folder (an INI file, in BeforeStart).
    void WriteProgramFile(const QString& name, const QByteArray& text);
    // The program to start (a sanitizer build, say, instead of the plain one).
    virtual QString Binary() const { return pembloBinary; }
    // Clicks the start button of the docked or pulled-out toolbar and waits until the
    // pointer is on (the tool panel is out).
    QRect SwitchOn();
    // What the program has written to its standard error so far (it runs with
    // PEMBLO_TIMING, so this includes its paint reports).
    QString ProgramMessages() const;

    std::unique_ptr<Desktop> desktop_;
    QTemporaryDir dir_;
    QProcess program_;
};

// The same tests against the sanitizer build as well, when scripts/run-tests made one
// (PEMBLO_SANITIZED_BINARY): derive the fixture from AlsoSanitized<Base>, write TEST_P,
// and instantiate it with ::testing::Bool() (true: the sanitizer build).
template <class Base>
class AlsoSanitized : public Base, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        if (GetParam() && qEnvironmentVariableIsEmpty("PEMBLO_SANITIZED_BINARY"))
            GTEST_SKIP() << "no sanitizer build (scripts/run-tests makes one)";
        if (GetParam()) {
            // Leaks at exit are Qt's business; a memory fault or undefined behaviour ends
            // the program, which the test then sees.
            qputenv("ASAN_OPTIONS", "detect_leaks=0:abort_on_error=1");
            qputenv("UBSAN_OPTIONS", "halt_on_error=1:print_stacktrace=1");
        }
        Base::SetUp();
    }
    QString Binary() const override {
        return GetParam() ? qEnvironmentVariable("PEMBLO_SANITIZED_BINARY") : Base::Binary();
    }
    // A report the program survived (UBSan's, printed and carried on from) is a fault too.
    void TearDown() override {
        Base::TearDown();
        const QString messages = this->ProgramMessages();
        EXPECT_FALSE(messages.contains(QStringLiteral("runtime error"))) << "the sanitizer reported";
        EXPECT_FALSE(messages.contains(QStringLiteral("AddressSanitizer"))) << "the sanitizer reported";
    }
};

}  // namespace e2e
