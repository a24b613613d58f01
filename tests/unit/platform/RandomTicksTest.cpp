/*
 * Checks the random numbers for range, coverage and repeatability, and the tick clock with its
 * waiting loop. The fixture replaces the tick source with a fake clock that moves only when it is
 * read, so a wait is measured in readings and takes hardly any real time. The seed and the tick
 * source are shared by the whole program: tests that rely on the draws seed first, and TearDown
 * puts the real clock back.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMetaObject>
#include <set>
#include <vector>

#include "platform/Random.h"
#include "platform/Ticks.h"

namespace {

TEST(RandomTest, DrawsStayInRangeAndCoverIt) {
    RandSeed(2024);
    for (int range : {1, 2, 7, 30000}) {
        std::set<int> seen;
        for (int i = 0; i < 20000; ++i) {
            const int r = Random(range);
            ASSERT_GE(r, 0) << "range " << range;
            ASSERT_LT(r, range) << "range " << range;
            seen.insert(r);
        }
        // 20000 draws cannot cover 30000 values, so for that range only the largest draw is
        // checked: it must be above 27000.
        if (range <= 7)
            EXPECT_EQ(int(seen.size()), range) << "every value of a small range turns up";
        else
            EXPECT_GT(*seen.rbegin(), range * 9 / 10) << "the top of a large range is reached";
    }
}

TEST(RandomTest, EmptyOrNegativeRangeGivesZero) {
    for (int range : {0, -1, -30000}) EXPECT_EQ(Random(range), 0) << "range " << range;
}

TEST(RandomTest, SameSeedSameSequence) {
    auto draw = [](unsigned seed) {
        RandSeed(seed);
        std::vector<int> v;
        for (int i = 0; i < 50; ++i) v.push_back(Random(1000000));
        return v;
    };
    EXPECT_EQ(draw(7), draw(7));
    EXPECT_NE(draw(7), draw(8));
}

// A fake clock: each reading advances by step and is counted.
struct SteppingClock {
    std::uint64_t now = 0;
    std::uint64_t step = 0;
    int readings = 0;
};

class TicksTest : public ::testing::Test {
protected:
    void UseClock(std::uint64_t start, std::uint64_t step) {
        clock_ = {start, step, 0};
        SetTickSource([this] {
            ++clock_.readings;
            // The reading is taken before the clock moves on, so the first one returns start
            // itself.
            const std::uint64_t t = clock_.now;
            clock_.now += clock_.step;
            return t;
        });
    }
    // The source holds this and must not outlive the fixture.
    void TearDown() override { SetTickSource(nullptr); }
    SteppingClock clock_;
};

TEST_F(TicksTest, BusyWaitEndsOnceTheSourceHasAdvancedFarEnough) {
    // With step 30 and 100 ms the readings are 0, 30, 60, 90 and 120, which makes five. The start
    // of 4000000000 is more than a signed 32-bit int can hold.
    struct Case {
        std::uint64_t start, step;
        int ms, readings;
    };
    // Readings: the start, then one per loop until start + ms is reached.
    for (const Case c : {Case{0, 50, 100, 3}, Case{0, 30, 100, 5}, Case{0, 100, 100, 2}, Case{0, 1, 10, 11},
                         Case{4000000000ull, 50, 100, 3}}) {
        UseClock(c.start, c.step);
        BusyWait(c.ms);
        EXPECT_EQ(clock_.readings, c.readings) << "step " << c.step << ", ms " << c.ms;
    }
}

TEST_F(TicksTest, NothingToWaitForReadsNoClock) {
    UseClock(0, 50);
    BusyWait(0);
    BusyWait(-5);
    EXPECT_EQ(clock_.readings, 0);
}

TEST_F(TicksTest, GetTickCountUsesTheInjectedSourceUntilReset) {
    UseClock(123456789, 0);
    EXPECT_EQ(GetTickCount(), 123456789u);
    SetTickSource(nullptr);
    const std::uint64_t a = GetTickCount();
    const std::uint64_t b = GetTickCount();
    // The bound is about 34 hours in milliseconds, far longer than a test run.
    EXPECT_LT(a, 123456789u) << "the program clock counts from the start of the run";
    EXPECT_LE(a, b);
}

TEST_F(TicksTest, QueuedWorkRunsDuringTheWait) {
    // Hiding a window queues work (the unmap and its repaint) that must be done before the
    // wait ends; a queued call stands in for it.
    bool ran = false;
    QMetaObject::invokeMethod(
        qApp, [&ran] { ran = true; }, Qt::QueuedConnection);
    UseClock(0, 50);
    BusyWait(100);
    EXPECT_TRUE(ran);
}

}  // namespace
