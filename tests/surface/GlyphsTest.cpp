// Toolbar glyphs: every picture button has one, and each one is a valid picture that draws at button size.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSet>
#include <QSvgRenderer>

namespace {
// Numbers of the SpeedButtons that show a picture rather than a caption: the tool panel, the two panel
// toggles beside the start button, the drop-downs, then the figure panel.
const int kPictureButtons[] = {3,  4,  5,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 19, 20, 22, 23, 24,
                               26, 59, 77, 79, 25, 49, 21, 34, 37, 38, 62, 63, 64, 39, 67, 75, 85, 35, 36,
                               72, 73, 84, 87, 28, 74, 42, 43, 61, 76, 78, 81, 82, 83, 86, 29, 44, 45, 46,
                               47, 48, 50, 51, 52, 53, 54, 55, 56, 57, 58, 65, 66, 68, 69, 70, 71, 88};

QStringList CompiledGlyphs() {
    return QDir(QStringLiteral(":/glyphs")).entryList({QStringLiteral("*.svg")}, QDir::Files, QDir::Name);
}

QImage Render(QSvgRenderer& renderer, int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}

struct Coverage {
    int painted = 0;
    int clear = 0;
};

Coverage Measure(const QImage& image) {
    Coverage c;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) (qAlpha(image.pixel(x, y)) != 0 ? c.painted : c.clear)++;
    return c;
}
}  // namespace

TEST(GlyphsTest, EveryPictureButtonHasAGlyphAndEveryGlyphAButton) {
    const QStringList compiled = CompiledGlyphs();
    ASSERT_FALSE(compiled.isEmpty()) << "no glyphs compiled into the program";

    QStringList expected;
    for (int number : kPictureButtons) expected << QStringLiteral("SpeedButton%1.svg").arg(number);
    for (const QString& file : expected)
        EXPECT_TRUE(QFile::exists(QStringLiteral(":/glyphs/") + file))
            << "missing glyph " << file.toStdString();
    // A stray file is a misnamed glyph: its button would silently show nothing.
    for (const QString& file : compiled)
        EXPECT_TRUE(expected.contains(file)) << "glyph for no known button: " << file.toStdString();
    EXPECT_EQ(QSet<QString>(expected.begin(), expected.end()).size(), expected.size())
        << "button listed twice";
}

TEST(GlyphsTest, EveryGlyphLoadsAndDrawsAtButtonSize) {
    const QStringList compiled = CompiledGlyphs();
    ASSERT_FALSE(compiled.isEmpty());
    for (const QString& file : compiled) {
        SCOPED_TRACE(file.toStdString());
        QSvgRenderer renderer(QStringLiteral(":/glyphs/") + file);
        ASSERT_TRUE(renderer.isValid());
        // One drawing grid for all glyphs keeps line weights alike across the toolbar.
        EXPECT_EQ(renderer.viewBox(), QRect(0, 0, 24, 24));
        // Square buttons and the wide open/save buttons.
        for (const QSize size : {QSize(25, 25), QSize(32, 25)}) {
            const Coverage c = Measure(Render(renderer, size.width(), size.height()));
            EXPECT_GT(c.painted, size.width() * size.height() / 20) << "nearly blank at " << size.width();
            // Some background must show, or a pressed button would look the same as a raised one.
            EXPECT_GT(c.clear, 0) << "covers the whole button at " << size.width();
        }
    }
}
