// Every GDI reference case under tests/fixtures/gdi replayed on our canvas and compared
// with the picture GDI drew, figure by figure. A figure may differ from GDI's only by
// the allowance its case states for its kind (or its line); everything else is exact.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <iostream>
#include <map>

#include "GdiReplay.h"

using namespace graphics_test;

namespace {

const QString kDir = QStringLiteral(PEMBLO_FIXTURES_DIR "/gdi");

// Differing pixels allowed per figure, keyed by the figure's command ("ellipse", "arc",
// ...) or by its script line ("line 12"); a figure not named here must match exactly.
using Allowance = std::map<QString, int>;
const std::map<QString, Allowance>& Allowances() {
    static const std::map<QString, Allowance> table = {
        {"arcs-fills", {}},
        {"beziers", {}},
        {"dash-outlines", {}},
        {"dashes-bg", {}},
        {"ellipse-sizes", {}},
        {"floodfills", {}},
        // Wine's ExtFloodFill mixes the brush by the pen mode; ours paints it as it is,
        // the rule the fill tools are built on (not checked against Windows): the two
        // fills in R2_XORPEN differ over their whole area, 108 x 108 pixels each.
        {"floodfill-rop", {{"line 12", 108 * 108}, {"line 13", 108 * 108}}},
        {"hatches", {}},
        {"lines", {}},
        {"polylines", {}},
        {"rops", {}},
        // Wine combines the brush and then the pen on the one-pixel outline of an
        // ellipse with a brush in a mixing mode (not checked against Windows); ours puts
        // the pen alone there, so that the joint discs and construction dots drawn in
        // pmNotXor stay solid: the whole outline of each such ellipse differs.
        {"rops-shapes", {{"ellipse", 120}}},
        {"shapes", {}},
        {"small-ellipses", {}},
        {"wide-arcs", {}},
        {"wide-lines", {}},
        {"xor-once", {}},
        {"xor-twice", {}},
    };
    return table;
}

int AllowanceFor(const Allowance& allowance, const ReplayFigure& figure) {
    const auto byLine = allowance.find(QStringLiteral("line %1").arg(figure.line));
    if (byLine != allowance.end()) return byLine->second;
    const auto byKind = allowance.find(figure.kind);
    return byKind == allowance.end() ? 0 : byKind->second;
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

TEST(GdiReplay, EveryCaseHasItsPictureAndAnAllowance) {
    const QStringList cases = QDir(kDir).entryList({"*.gdi"});
    ASSERT_FALSE(cases.isEmpty()) << qPrintable(kDir);
    for (const QString& name : cases) {
        const QString base = name.chopped(4);
        EXPECT_TRUE(QFile::exists(kDir + "/" + base + ".png")) << qPrintable(base);
        EXPECT_TRUE(Allowances().count(base)) << qPrintable(base);
    }
}

TEST(GdiReplay, CanvasDrawsWhatGdiDraws) {
    for (const auto& [base, allowance] : Allowances()) {
        const Replay replay = ReplayScript(ReadText(kDir + "/" + base + ".gdi"));
        ASSERT_TRUE(replay.error.isEmpty()) << qPrintable(replay.error);
        const QImage reference(kDir + "/" + base + ".png");
        ASSERT_FALSE(reference.isNull()) << qPrintable(base);
        const std::vector<QPoint> diffs = Differences(replay.image, reference);
        int outside = 0;
        const std::vector<int> perFigure = DifferencesPerFigure(replay, diffs, &outside);
        // The worst figure of each kind, for the log.
        std::map<QString, int> worst;
        for (size_t i = 0; i < perFigure.size(); ++i) {
            const ReplayFigure& figure = replay.figures[i];
            worst[figure.kind] = std::max(worst[figure.kind], perFigure[i]);
            if (perFigure[i] <= AllowanceFor(allowance, figure)) continue;
            ADD_FAILURE() << qPrintable(base) << " line " << figure.line << " " << qPrintable(figure.command)
                          << ": " << perFigure[i] << " pixels differ\n"
                          << DiffPicture(replay.image, reference, figure.reach, reference.pixel(0, 0));
        }
        EXPECT_EQ(outside, 0) << qPrintable(base) << ": pixels differ outside every figure";
        std::cout << "[ gdi      ] " << qPrintable(base) << ": " << diffs.size()
                  << " pixels differ; worst figure";
        for (const auto& [kind, n] : worst) std::cout << " " << qPrintable(kind) << " " << n;
        std::cout << "\n";
    }
}
