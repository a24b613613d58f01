/*
 * Checks the basic conversions the drawing code builds on: rounding to a whole number, reading a
 * whole number from text, and turning font sizes into pixels and back. The first two run through
 * tables of inputs and results, while the font test changes one TFont step by step, so its lines
 * depend on their order.
 */
#include <gtest/gtest.h>

#include "graphics/TCanvas.h"
#include "graphics/Types.h"

// 2.5 gives 2 but 3.5 gives 4, and 2.5001 is no longer a half and gives 3. A value too large for
// int, such as 1e12, stops at 2147483647.
TEST(Round, HalvesGoToTheEvenNeighbour) {
    const struct {
        double in;
        int out;
    } cases[] = {{0.5, 0},   {1.5, 2},    {2.5, 2},    {3.5, 4},      {-0.5, 0}, {-1.5, -2},
                 {-2.5, -2}, {2.4999, 2}, {2.5001, 3}, {-2.5001, -3}, {7.0, 7},  {1e12, 2147483647}};
    for (const auto& c : cases) EXPECT_EQ(Round(c.in), c.out) << c.in;
}

// Hex is read as a 32-bit pattern, so $FFFFFFFF is -1, while decimal text must fit the signed
// range.
TEST(StrToInt, AcceptsWholeNumbersWithSignBlanksAndHex) {
    const struct {
        const char* text;
        int value;
    } cases[] = {{"0", 0},
                 {"42", 42},
                 {"  17  ", 17},
                 {"\t-3", -3},
                 {"+8", 8},
                 {"007", 7},
                 {"$1F", 31},
                 {"$ff", 255},
                 {"0x10", 16},
                 {"-$10", -16},
                 {"2147483647", 2147483647},
                 {"-2147483648", -2147483647 - 1},
                 {"$FFFFFFFF", -1}};
    for (const auto& c : cases) EXPECT_EQ(StrToInt(QString::fromUtf8(c.text)), c.value) << c.text;
}

TEST(StrToInt, RejectsOtherTextWithAReadableMessage) {
    const char* bad[] = {"",           "   ",         "abc",        "12a",  "1 2",
                         "1.5",        "--1",         "+",          "$",    "$G1",
                         "2147483648", "-2147483649", "$100000000", "１２", "99999999999999999999"};
    for (const char* text : bad) {
        const QString q = QString::fromUtf8(text);
        try {
            StrToInt(q);
            ADD_FAILURE() << "accepted '" << text << "'";
        } catch (const EConvertError& e) {
            // The message quotes the text as it was given, blanks included.
            EXPECT_EQ(e.Message(), QStringLiteral("“%1”不是有效的整数。").arg(q));
            EXPECT_EQ(QString::fromUtf8(e.what()), e.Message());
        }
    }
}

// Pixels are points times 96/72: 12 points give 16. Back from 13 pixels, 13 * 72 / 96 = 9.75.
TEST(TFont, SizeInPointsMapsToPixelsAt96Dpi) {
    TFont font;
    font.SetSize(12);
    EXPECT_EQ(font.Height, 16);
    font.SetSize(9);
    EXPECT_EQ(font.Height, 12);
    font.SetSize(10);
    EXPECT_EQ(font.Height, 13);  // 13.33 rounds down
    EXPECT_EQ(font.Size(), 10);  // and back: 9.75 rounds up
    font.Height = 20;
    EXPECT_EQ(font.Size(), 15);

    font.Name = QStringLiteral("Arial Black");
    font.Style = fsBold | fsItalic | fsUnderline;
    const QFont q = font.ToQFont();
    EXPECT_EQ(q.pixelSize(), 20);
    EXPECT_TRUE(q.bold());
    EXPECT_TRUE(q.italic());
    EXPECT_TRUE(q.underline());
    EXPECT_FALSE(q.strikeOut());
    EXPECT_EQ(q.family(), QStringLiteral("Arial Black"));
}
