// Every GDI reference case under tests/fixtures/gdi replayed on our canvas and compared
// with the picture GDI drew. Cases the canvas matches must stay exact; the others may
// not differ in more pixels than they do now (the budget only ever goes down).
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <iostream>
#include <map>

#include "GdiReplay.h"

using namespace graphics_test;

namespace {

const QString kDir = QStringLiteral(PEMBLO_FIXTURES_DIR "/gdi");

// Differing pixels allowed per case (0: identical to GDI).
const std::map<QString, int>& Budgets() {
    static const std::map<QString, int> budgets = {
        {"arcs-fills", 242},   {"dash-outlines", 0}, {"dashes-bg", 0}, {"ellipse-sizes", 0},
        {"floodfill-rop", 23328}, {"hatches", 0},   {"lines", 0},         {"rops-shapes", 1320},
        {"rops", 0},           {"shapes", 0},        {"small-ellipses", 0}, {"wide-lines", 0},
        {"xor-once", 140},    {"xor-twice", 0},
    };
    return budgets;
}

}  // namespace

TEST(GdiReplay, PenModeCodesFollowSetRop2) {
    EXPECT_EQ(PenModeOfRop2(1), pmBlack);
    EXPECT_EQ(PenModeOfRop2(2), pmNotMerge);  // R2_NOTMERGEPEN
    EXPECT_EQ(PenModeOfRop2(7), pmXor);
    EXPECT_EQ(PenModeOfRop2(10), pmNotXor);
    EXPECT_EQ(PenModeOfRop2(11), pmNop);
    EXPECT_EQ(PenModeOfRop2(13), pmCopy);
    EXPECT_EQ(PenModeOfRop2(16), pmWhite);
}

TEST(GdiReplay, EveryCaseHasItsPictureAndABudget) {
    const QStringList cases = QDir(kDir).entryList({"*.gdi"});
    ASSERT_FALSE(cases.isEmpty()) << qPrintable(kDir);
    for (const QString& name : cases) {
        const QString base = name.chopped(4);
        EXPECT_TRUE(QFile::exists(kDir + "/" + base + ".png")) << qPrintable(base);
        EXPECT_TRUE(Budgets().count(base)) << qPrintable(base);
    }
}

TEST(GdiReplay, CanvasDrawsWhatGdiDraws) {
    for (const auto& [base, budget] : Budgets()) {
        const Replay replay = ReplayScript(ReadText(kDir + "/" + base + ".gdi"));
        ASSERT_TRUE(replay.error.isEmpty()) << qPrintable(replay.error);
        const QImage reference(kDir + "/" + base + ".png");
        ASSERT_FALSE(reference.isNull()) << qPrintable(base);
        const std::vector<QPoint> diffs = Differences(replay.image, reference);
        const std::vector<int> perFigure = DifferencesPerFigure(replay, diffs);
        int matching = 0;
        for (int n : perFigure) matching += n == 0;
        std::cout << "[ gdi      ] " << qPrintable(base) << ": " << diffs.size() << " pixels differ, " << matching
                  << "/" << perFigure.size() << " figures identical\n";
        EXPECT_LE(int(diffs.size()), budget) << qPrintable(base);
        if (budget == 0 && !diffs.empty()) {
            for (size_t i = 0; i < perFigure.size(); ++i) {
                if (perFigure[i] == 0) continue;
                ADD_FAILURE() << qPrintable(base) << " line " << replay.figures[i].line << " "
                              << qPrintable(replay.figures[i].command) << ": " << perFigure[i] << " pixels\n"
                              << DiffPicture(replay.image, reference, replay.figures[i].reach,
                                             reference.pixel(0, 0));
            }
        }
    }
}
