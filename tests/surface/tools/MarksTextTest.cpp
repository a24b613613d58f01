// Tick and cross stamps, and the text panel from opening to the drawn text.

#include <QApplication>
#include <QCoreApplication>
#include <functional>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

#include "SurfaceFixture.h"
#include "tools/basic/MarksText.h"

namespace {

// The smallest rectangle holding every pixel where the two images differ.
QRect ChangedArea(const QImage& a, const QImage& b) {
    // The rectangle starts null, and uniting a null rectangle with another gives the other, so the
    // first differing pixel becomes the area and later ones stretch it. Equal images return an
    // empty rectangle, which the callers test with isEmpty().
    QRect area;
    // The bounds come from the first image alone and rows are read as 32-bit pixels, so both
    // images need that depth and the second must be at least as large. The comparison takes in the
    // alpha byte too.
    for (int y = 0; y < a.height(); ++y) {
        const auto* la = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* lb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            if (la[x] != lb[x]) area |= QRect(x, y, 1, 1);
    }
    return area;
}

// The global position is worked out from where the widget stands at the moment of sending. Once an
// earlier event has moved the widget, the same local point therefore means another place on the
// screen. Delivery is synchronous, so the effects can be checked on return.
void SendMouse(QWidget* w, QEvent::Type type, QPoint local) {
    QMouseEvent e(type, QPointF(local), w->mapToGlobal(QPointF(local)), Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

// The event goes straight to the given widget, whether or not it has the focus. It carries no text
// and no release follows, which is enough for Enter and Esc but would type no letter.
void PressKey(QWidget* w, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
}

}  // namespace

class MarksTextTest : public SurfaceFixture {
protected:
    // The base fixture comes first and the pointer is switched on after it, so every test body
    // starts with a CurrentSurface to click on.
    void SetUp() override {
        SurfaceFixture::SetUp();
        SwitchOn();
    }
    void Click(QPoint p) { Drag(p, p, 0); }
    // Where the committed text starts on the picture (100 % zoom).
    QPoint TextOrigin() const {
        // Panel coordinates become picture coordinates by taking off the image's offset. The box's
        // own y within the panel is added, plus 2 pixels: with the image at 0, the panel at y 380
        // and the box at y 0, the text starts at y 382. Call it while the panel still stands where
        // the text will be committed.
        return QPoint(CurrentSurface->Paneltext->x() - CurrentSurface->Image1->Left(),
                      CurrentSurface->Paneltext->y() + CurrentSurface->State<TextState>().Edit1->y() - CurrentSurface->Image1->Top() + 2);
    }
};

// The stamp is 10 × width + 10 screen pixels, centred on the click, whatever the zoom.
TEST_F(MarksTextTest, MarksFillTheirSquareAndLeaveTheBackgroundOut) {
    struct Case {
        int code;
        int width;
        int viewWidth;  // Image1's displayed width; the picture is 1024 wide
        int side;       // expected side in picture pixels
    };
    // At full size, width 4 gives 10 × 4 + 10 = 50 picture pixels and width 1 gives 20. In the
    // half-size view the same 50 screen pixels cover 100 picture pixels.
    for (const Case& k : {Case{7, 4, 1024, 50}, Case{8, 4, 1024, 50}, Case{7, 1, 1024, 20},
                          Case{8, 1, 1024, 20}, Case{7, 4, 512, 100}}) {
        SCOPED_TRACE(testing::Message()
                     << "code " << k.code << " width " << k.width << " view " << k.viewWidth);
        SwitchOn();
        CurrentSurface->ViewWidth = k.viewWidth;
        CurrentSurface->ViewHeight = k.viewWidth * 3 / 4;
        // Picture pixels per screen pixel: 1.0 at full size, 2.0 when the view is 512 wide.
        const double scale = 1024.0 / k.viewWidth;
        MainToolbar->CurrentTool = k.code;
        MainToolbar->PenWidth = k.width;
        const QImage before = Picture();
        const int pushes = MainToolbar->HistoryCount;
        Click(QPoint(200, 150));
        // The click is given in view coordinates, the result is looked for in picture coordinates.
        // At scale 2 the click at (200, 150) lands on (400, 300), and the 100-pixel square runs
        // from (350, 250) to (449, 349).
        const QPoint c(Round(200 * scale), Round(150 * scale));
        const QRect square(c.x() - k.side / 2, c.y() - k.side / 2, k.side, k.side);
        const QRect changed = ChangedArea(before, Picture());
        // Inside the square, and close to filling it: the artwork runs nearly to its edges.
        EXPECT_TRUE(square.contains(changed)) << changed.x() << "," << changed.y() << " " << changed.width();
        // Integer arithmetic rounds the limit down: at least 44 of 50 pixels, 17 of 20, 88 of 100.
        EXPECT_GE(changed.width(), k.side * 88 / 100);
        EXPECT_GE(changed.height(), k.side * 88 / 100);
        // The light background is not drawn: the square's corners keep the desktop.
        for (const QPoint corner : {square.topLeft(), square.bottomLeft(), square.bottomRight()})
            EXPECT_EQ(Picture().pixel(corner), before.pixel(corner));
        // A green tick or a red cross, with a dark outline.
        int markColour = 0, dark = 0;
        // QRect's bottom() and right() are the last row and column inside the rectangle, hence the
        // <= in both loops.
        for (int y = square.top(); y <= square.bottom(); ++y) {
            for (int x = square.left(); x <= square.right(); ++x) {
                const QRgb p = Picture().pixel(x, y);
                // Pixels the click left alone are skipped, so a dark, red or green spot already on
                // the desktop cannot count as artwork.
                if (p == before.pixel(x, y)) continue;
                // The leading channel is green for code 7 and red for code 8, and the stronger of
                // the other two must stay low. A pixel of (0, 200, 40) counts for code 7, while
                // white fails because its other channels are 255.
                const int main = k.code == 7 ? qGreen(p) : qRed(p);
                const int other = k.code == 7 ? std::max(qRed(p), qBlue(p)) : std::max(qGreen(p), qBlue(p));
                if (main > 150 && other < 100) ++markColour;
                if (qRed(p) < 60 && qGreen(p) < 60 && qBlue(p) < 60) ++dark;
            }
        }
        // Both limits grow with the stamp: a side of 50 needs more than 100 coloured and more than
        // 50 dark pixels.
        EXPECT_GT(markColour, k.side * 2);
        EXPECT_GT(dark, k.side);
        EXPECT_EQ(MainToolbar->HistoryCount, pushes + 1);
    }
}

TEST_F(MarksTextTest, MarksStampNothingInTheMoveState) {
    // Both stamps are tried at the point where the test above does draw them, and the whole
    // picture is compared, so a mark anywhere would show.
    for (int code : {7, 8}) {
        MainToolbar->CurrentTool = code;
        MainToolbar->DrawMode = false;
        const QImage before = Picture();
        Click(QPoint(200, 150));
        EXPECT_EQ(Picture(), before) << code;
    }
}

TEST_F(MarksTextTest, TextFontFollowsThePenWhenTheSurfaceIsMade) {
    // SetUp has already made a surface, so the new colour and width can reach the text font only
    // through the switch off and on that follows. A width of 6 then gives size 2 × 6 + 8 = 20.
    MainToolbar->ApplyColor(clBlue);
    MainToolbar->ComboBox1->setEditText(QStringLiteral("6"));
    SwitchOff();
    SwitchOn();
    EXPECT_EQ(CurrentSurface->State<TextState>().TextFont.Color, clBlue);
    EXPECT_EQ(CurrentSurface->State<TextState>().TextFont.Size(), 2 * 6 + 8);
    // Later pen changes leave the text font alone.
    MainToolbar->ApplyColor(clGreen);
    EXPECT_EQ(CurrentSurface->State<TextState>().TextFont.Color, clBlue);
}

TEST_F(MarksTextTest, ClickOpensThePanelAtThePointer) {
    MainToolbar->CurrentTool = 5;
    Click(QPoint(200, 300));
    EXPECT_TRUE(CurrentSurface->Paneltext->isVisible());
    EXPECT_TRUE(CurrentSurface->SpeedButton1->isVisible());
    // The box opens holding two spaces rather than empty, so a test that needs exact text has to
    // clear or replace them first.
    EXPECT_EQ(CurrentSurface->State<TextState>().Edit1->text(), QStringLiteral("  "));
    EXPECT_EQ(CurrentSurface->Paneltext->x(), 200);
    // The box is centred vertically on the click by integer division: a height of 31 puts the
    // panel at 300 - 15 = 285.
    EXPECT_EQ(CurrentSurface->Paneltext->y(), 300 - CurrentSurface->State<TextState>().Edit1->height() / 2);
    // The row: box, "√", "×", font, handle.
    EXPECT_GT(CurrentSurface->SpeedButton1->x(), CurrentSurface->State<TextState>().Edit1->x() + CurrentSurface->State<TextState>().Edit1->width());
    // From "√" onwards each control starts one pixel after the right edge of the one before it.
    EXPECT_EQ(CurrentSurface->State<TextState>().SpeedButton1b->x(), CurrentSurface->SpeedButton1->x() + CurrentSurface->SpeedButton1->width() + 1);
    EXPECT_EQ(CurrentSurface->State<TextState>().SpeedButton1a->x(), CurrentSurface->State<TextState>().SpeedButton1b->x() + CurrentSurface->State<TextState>().SpeedButton1b->width() + 1);
    EXPECT_EQ(CurrentSurface->State<TextState>().Label24->x(), CurrentSurface->State<TextState>().SpeedButton1a->x() + CurrentSurface->State<TextState>().SpeedButton1a->width() + 1);
    EXPECT_EQ(CurrentSurface->State<TextState>().Label24->text(), QStringLiteral("||"));
}

// Enter and "√" draw the text at the panel, in the text font's colour, and close it.
TEST_F(MarksTextTest, CommitDrawsTheTextWhereThePanelIs) {
    for (const bool byEnter : {true, false}) {
        SCOPED_TRACE(byEnter);
        SwitchOn();
        MainToolbar->CurrentTool = 5;
        Click(QPoint(300, 400));
        CurrentSurface->State<TextState>().Edit1->setText(QStringLiteral("物理 Physics"));
        // Both values are taken after the panel has opened and before it commits, so the
        // difference shows the commit alone and the origin is that of the open panel.
        const QImage before = Picture();
        const QPoint origin = TextOrigin();
        if (byEnter)
            PressKey(CurrentSurface->State<TextState>().Edit1, Qt::Key_Return);
        else
            CurrentSurface->SpeedButton1->click();
        EXPECT_FALSE(CurrentSurface->Paneltext->isVisible());
        const QRect changed = ChangedArea(before, Picture());
        ASSERT_FALSE(changed.isEmpty());
        // The bitmap serves only to measure the text in the same font. Its 10 × 10 size does not
        // limit the measured width or height.
        TBitmap probe(10, 10);
        probe.Canvas().Font = CurrentSurface->State<TextState>().TextFont;
        const int w = probe.Canvas().TextWidth(QStringLiteral("物理 Physics"));
        const int h = probe.Canvas().TextHeight(QStringLiteral("物理 Physics"));
        EXPECT_TRUE(QRect(origin.x() - 2, origin.y() - 2, w + 4, h + 4).contains(changed));
        // More than half the measured width must change, so a drawing that kept only a small part
        // of the text would fail.
        EXPECT_GT(changed.width(), w / 2);
        // Glyph pixels in the pen colour the font took (red).
        int red = 0;
        for (int y = changed.top(); y <= changed.bottom(); ++y)
            for (int x = changed.left(); x <= changed.right(); ++x)
                if (Picture().pixel(x, y) == qRgb(255, 0, 0)) ++red;
        // Only pure red is counted. Smoothed glyph edges blend with the background and fall out,
        // which is why the limit is low.
        EXPECT_GT(red, 20);
        EXPECT_EQ(CurrentSurface->State<TextState>().Edit1->text(), QStringLiteral("物理 Physics"));
    }
}

TEST_F(MarksTextTest, EnterWithTheUntouchedBoxDrawsNothing) {
    MainToolbar->CurrentTool = 5;
    Click(QPoint(300, 400));
    const QImage before = Picture();
    // Key_Enter is the keypad key, while the other tests send Key_Return. The box still holds just
    // its two opening spaces.
    PressKey(CurrentSurface->State<TextState>().Edit1, Qt::Key_Enter);
    EXPECT_EQ(Picture(), before);
    EXPECT_FALSE(CurrentSurface->Paneltext->isVisible());
}

TEST_F(MarksTextTest, DraggedPanelDrawsAtItsNewPlace) {
    MainToolbar->CurrentTool = 5;
    Click(QPoint(300, 400));
    CurrentSurface->State<TextState>().Edit1->setText(QStringLiteral("Ohm"));
    const QPoint oldOrigin = TextOrigin();
    QLabel* handle = CurrentSurface->State<TextState>().Label24;
    // The press at (3, 5) sets the grip point from which the following moves are measured.
    SendMouse(handle, QEvent::MouseButtonPress, QPoint(3, 5));
    SendMouse(handle, QEvent::MouseMove, QPoint(53, 45));          // the panel follows: +50, +40
    SendMouse(handle, QEvent::MouseMove, QPoint(3 + 70, 5 + 10));  // in the handle's new place: +70, +10
    // The release is again 70, 10 away from the grip, yet the expected total is 50 + 70 = 120
    // across and 40 + 10 = 50 down, so the release itself must not move the panel.
    SendMouse(handle, QEvent::MouseButtonRelease, QPoint(3 + 70, 5 + 10));
    SendMouse(handle, QEvent::MouseMove, QPoint(200, 200));  // released: no more moving
    EXPECT_FALSE(CurrentSurface->State<TextState>().TextPanelDragging);
    EXPECT_EQ(TextOrigin(), oldOrigin + QPoint(120, 50));

    const QImage before = Picture();
    PressKey(CurrentSurface->State<TextState>().Edit1, Qt::Key_Return);
    const QRect changed = ChangedArea(before, Picture());
    ASSERT_FALSE(changed.isEmpty());
    // Text drawn at the old place would start about 120 pixels too far left and fail here. The 2
    // pixels are slack for glyph edges.
    EXPECT_GE(changed.left(), oldOrigin.x() + 120 - 2);
    EXPECT_GE(changed.top(), oldOrigin.y() + 50 - 2);
}

TEST_F(MarksTextTest, ChineseInputLandsInTheBox) {
    MainToolbar->CurrentTool = 5;
    Click(QPoint(300, 400));
    // Without this the two opening spaces would remain beside the committed characters.
    CurrentSurface->State<TextState>().Edit1->clear();
    EXPECT_TRUE(CurrentSurface->State<TextState>().Edit1->testAttribute(Qt::WA_InputMethodEnabled));
    // Text still being composed is not part of text(). The second event has an empty preedit
    // string, so it ends the composition and inserts the two characters.
    QInputMethodEvent preedit(QStringLiteral("wuli"), {});
    QCoreApplication::sendEvent(CurrentSurface->State<TextState>().Edit1, &preedit);
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("物理"));
    QCoreApplication::sendEvent(CurrentSurface->State<TextState>().Edit1, &commit);
    EXPECT_EQ(CurrentSurface->State<TextState>().Edit1->text(), QStringLiteral("物理"));
    // The box widened to the text.
    EXPECT_EQ(CurrentSurface->State<TextState>().Edit1->width(), std::max(CurrentSurface->State<TextState>().Label1->width() + 25, 50));
}

TEST_F(MarksTextTest, ClickWithAnotherToolAbandonsTheText) {
    MainToolbar->CurrentTool = 5;
    Click(QPoint(300, 400));
    CurrentSurface->State<TextState>().Edit1->setText(QStringLiteral("lost"));
    MainToolbar->CurrentTool = kPenCode;
    const QImage before = Picture();
    Click(QPoint(600, 100));
    EXPECT_FALSE(CurrentSurface->Paneltext->isVisible());
    // The pen click may mark the picture at (600, 100), so only the area around the old panel, x
    // 250 to 549 and y 350 to 449, must stay unchanged.
    EXPECT_EQ(ChangedArea(before, Picture()) & QRect(250, 350, 300, 100), QRect());
}

TEST_F(MarksTextTest, FontDialogWidensTheBoxAndMovesTheRow) {
    MainToolbar->CurrentTool = 5;
    Click(QPoint(300, 400));
    TFont big = CurrentSurface->State<TextState>().TextFont;
    big.SetSize(48);
    // The answer has to be ready before the click, because the click runs the dialog through to
    // its end.
    dialogs.AnswerFont(big);
    CurrentSurface->State<TextState>().SpeedButton1a->click();
    EXPECT_EQ(CurrentSurface->State<TextState>().TextFont.Size(), 48);
    EXPECT_EQ(CurrentSurface->State<TextState>().Edit1->font().pixelSize(), big.Height);
    EXPECT_EQ(CurrentSurface->State<TextState>().Edit1->height(), CurrentSurface->State<TextState>().Label1->height() + 5);
    // The gap before "√" is 2 pixels after a font change, but 5 after the text changes, as checked
    // below.
    EXPECT_EQ(CurrentSurface->SpeedButton1->x(), CurrentSurface->State<TextState>().Edit1->x() + CurrentSurface->State<TextState>().Edit1->width() + 2);

    const int narrow = CurrentSurface->State<TextState>().Edit1->width();
    CurrentSurface->State<TextState>().Edit1->setText(QStringLiteral("Galileo Galilei"));
    EXPECT_GT(CurrentSurface->State<TextState>().Edit1->width(), narrow);
    EXPECT_EQ(CurrentSurface->State<TextState>().Edit1->width(), CurrentSurface->State<TextState>().Label1->width() + 25);
    EXPECT_EQ(CurrentSurface->SpeedButton1->x(), CurrentSurface->State<TextState>().Edit1->x() + CurrentSurface->State<TextState>().Edit1->width() + 5);
    EXPECT_EQ(CurrentSurface->State<TextState>().Label24->x(), CurrentSurface->State<TextState>().SpeedButton1a->x() + CurrentSurface->State<TextState>().SpeedButton1a->width() + 1);

    // Cancelling changes nothing.
    CurrentSurface->State<TextState>().SpeedButton1a->click();
    // No answer was prepared for this second click, so the dialog counts as cancelled and the size
    // stays at 48.
    EXPECT_EQ(CurrentSurface->State<TextState>().TextFont.Size(), 48);
}

// After the font dialog, and after the toolbar's colour dialog, the box has the keys
// again, answered or cancelled: "ab" typed next is text, not the colour keys a and b.
TEST_F(MarksTextTest, TheBoxHasTheKeysBackAfterTheFontAndColourDialogs) {
    MainToolbar->CurrentTool = 5;
    Click(QPoint(300, 400));
    TextState& t = CurrentSurface->State<TextState>();
    struct Case {
        const char* name;
        std::function<void()> dialog;
    };
    // The lambdas capture by reference and run inside the loop. The answered font is the one the
    // box already has and the answered colour is red, so the pen colour expected at the end is the
    // same in all four rounds.
    const Case cases[] = {
        {"font answered", [&] { dialogs.AnswerFont(t.TextFont); t.SpeedButton1a->click(); }},
        {"font cancelled", [&] { t.SpeedButton1a->click(); }},
        {"colour answered", [&] { dialogs.AnswerColor(clRed); MainToolbar->Image1DblClick(); }},
        {"colour cancelled", [&] { dialogs.AnswerColor(std::nullopt); MainToolbar->Image1DblClick(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        t.Edit1->clear();
        // The keys elsewhere while the dialog was up: the toolbar had them.
        MainToolbar->activateWindow();
        MainToolbar->setFocus();
        // The toolbar's activation is processed before the dialog opens. Left pending, it could
        // arrive afterwards and take the focus from the box.
        QCoreApplication::processEvents();
        c.dialog();
        QCoreApplication::processEvents();  // the window system's answer to the activation
        QWidget* focused = QApplication::focusWidget();
        // The letters go to whichever widget has the focus, so the test must stop here if there is
        // none.
        ASSERT_EQ(focused, t.Edit1) << (focused ? focused->objectName().toStdString() : "nothing");
        for (const char* letter : {"a", "b"}) {
            // The line edit inserts the event's text, so each letter is given both as a key code
            // and as a string: 'b' - 'a' is 1, which makes Key_B.
            QKeyEvent key(QEvent::KeyPress, Qt::Key_A + (letter[0] - 'a'), Qt::NoModifier, QString::fromLatin1(letter));
            QApplication::sendEvent(focused, &key);
        }
        EXPECT_EQ(t.Edit1->text(), QStringLiteral("ab"));
        EXPECT_EQ(MainToolbar->PenColor, clRed) << "a letter chose a colour";
    }
}

// The text belongs to the click that opened the panel: undo takes it away with that
// click, redo brings it back, and undoing a later stroke keeps it.
TEST_F(MarksTextTest, CommittedTextIsPartOfTheClicksUndoStep) {
    const QImage start = Picture();
    MainToolbar->CurrentTool = 5;
    Click(QPoint(300, 400));
    CurrentSurface->State<TextState>().Edit1->setText(QStringLiteral("Newton"));
    PressKey(CurrentSurface->State<TextState>().Edit1, Qt::Key_Return);
    const QImage withText = Picture();
    ASSERT_NE(withText, start);
    // The click accounts for one step and the commit adds none. A separate step for the text would
    // make the second undo below stop short of the starting picture.
    EXPECT_EQ(MainToolbar->HistoryCount, 2);

    Stroke(1);
    MainToolbar->SpeedButton23Click();
    EXPECT_EQ(Picture(), withText);
    MainToolbar->SpeedButton23Click();
    EXPECT_EQ(Picture(), start);
    MainToolbar->SpeedButton79Click();
    EXPECT_EQ(Picture(), withText);
}

// A click on the top row records nothing: the text joins the newest state, the
// picture it was written on, and redo still brings it back.
TEST_F(MarksTextTest, TextFromAnUnrecordedClickJoinsTheNewestState) {
    // The stroke gives the history a newest state that differs from the starting picture before
    // the text joins it.
    Stroke(1);
    const int count = MainToolbar->HistoryCount;
    MainToolbar->CurrentTool = 5;
    Click(QPoint(300, 0));
    ASSERT_TRUE(CurrentSurface->Paneltext->isVisible());
    CurrentSurface->State<TextState>().Edit1->setText(QStringLiteral("Joule"));
    PressKey(CurrentSurface->State<TextState>().Edit1, Qt::Key_Return);
    const QImage withText = Picture();
    EXPECT_EQ(MainToolbar->HistoryCount, count);
    // Going back and forward again reloads the stored state. Had the text been only on the visible
    // picture, redo would return the stroke without it.
    MainToolbar->SpeedButton23Click();
    MainToolbar->SpeedButton79Click();
    EXPECT_EQ(Picture(), withText);
}

// Esc in the text box cancels the entry as "×" does: nothing drawn, nothing recorded,
// and the pointer stays on with the same surface.
TEST_F(MarksTextTest, EscInTheBoxCancelsTheEntryAndKeepsThePointerOn) {
    MainToolbar->CurrentTool = 5;
    Click(QPoint(300, 400));
    CurrentSurface->State<TextState>().Edit1->setText(QStringLiteral("Volta"));
    const QImage before = Picture();
    const int count = MainToolbar->HistoryCount;
    DrawingSurface* surface = CurrentSurface;
    PressKey(CurrentSurface->State<TextState>().Edit1, Qt::Key_Escape);
    // Pending deletions are carried out first, so a surface that Esc had closed would be gone
    // before the pointer is compared. The assertion then stops the test before CurrentSurface is
    // used again.
    FlushDeletes();
    ASSERT_EQ(CurrentSurface, surface);
    EXPECT_TRUE(MainToolbar->PointerOn);
    EXPECT_FALSE(CurrentSurface->Paneltext->isVisible());
    EXPECT_EQ(Picture(), before);
    EXPECT_EQ(MainToolbar->HistoryCount, count);
}
