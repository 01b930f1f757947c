// Input, random source, date and time, clock, and the math the game leans on.
#include <gtest/gtest.h>

#include <limits>
#include <set>

#include "engine/core/math.h"
#include "engine/core/services.h"
#include "support/test_support.h"

namespace {

using engine::DateTime;
using engine::Quat;
using engine::Vec3;

class InputTest : public test_support::WorldTest {};

// Presses and releases take effect at the next step, and the "went down" state is cleared by the
// step after that, while "held" stays until a release has been stepped.
TEST_F(InputTest, KeyWentDownLastsOneFrameWhileHeldLasts) {
    auto& input = world().input();
    input.press("space");
    EXPECT_FALSE(input.key_held("space"));  // visible from the next frame on
    step();
    EXPECT_TRUE(input.key_went_down("space"));
    EXPECT_TRUE(input.key_held("space"));
    step();
    EXPECT_FALSE(input.key_went_down("space"));
    EXPECT_TRUE(input.key_held("space"));
    input.release("space");
    step();
    EXPECT_FALSE(input.key_held("space"));

    // A tap between two frames still went down once.
    input.press("a");
    input.release("a");
    step();
    EXPECT_TRUE(input.key_went_down("a"));
    // Press and release arrived in the same gap, so the key is already up in the frame that
    // reports it going down.
    EXPECT_FALSE(input.key_held("a"));
    step();
    EXPECT_FALSE(input.key_went_down("a"));
}

// The key is held before and after the gap, so comparing the held state of two frames would show
// no change. The new press has to be taken from the events themselves.
TEST_F(InputTest, ReleasedAndPressedAgainBetweenFramesIsANewPress) {
    auto& input = world().input();
    input.press("x");
    step(2);
    input.release("x");
    input.press("x");
    step();
    EXPECT_TRUE(input.key_went_down("x"));
    EXPECT_TRUE(input.key_held("x"));
}

TEST(RandomTest, IntRangeExcludesTheUpperBoundAndCoversTheRest) {
    engine::Random random(7);
    std::set<int> seen;
    // With four possible values, the chance that 1000 draws miss one of them is negligible, so the
    // set must match exactly.
    for (int i = 0; i < 1000; ++i) seen.insert(random.range(-1, 3));
    EXPECT_EQ(seen, (std::set<int>{-1, 0, 1, 2}));
    // An empty range gives its lower bound: 5 to 5 holds no value under an excluded upper bound,
    // and neither does the reversed 5 to 2.
    EXPECT_EQ(random.range(5, 5), 5);
    EXPECT_EQ(random.range(5, 2), 5);
    for (int i = 0; i < 100; ++i) {
        float f = random.range(0.5f, 1.5f);
        EXPECT_GE(f, 0.5f);
        // Unlike the integer form, the float form is allowed to return its upper bound.
        EXPECT_LE(f, 1.5f);
    }
}

// Two generators share a seed and the third uses the next one. Over 32 draws from 1000 values, an
// accidental match of the third is practically impossible.
TEST(RandomTest, SameSeedSameSequence) {
    engine::Random a(test_support::seed), b(test_support::seed), c(test_support::seed + 1);
    std::vector<int> sa, sb, sc;
    for (int i = 0; i < 32; ++i) {
        sa.push_back(a.range(0, 1000));
        sb.push_back(b.range(0, 1000));
        sc.push_back(c.range(0, 1000));
    }
    EXPECT_EQ(sa, sb);
    EXPECT_NE(sa, sc);
    a.seed(3);
    b.seed(3);
    EXPECT_EQ(a.range(0.f, 1.f), b.range(0.f, 1.f));
}

TEST(DateTimeTest, TextRoundTrip) {
    // Picked for their edges: a leap day in its last second, the last day of a year at midnight,
    // and single digits that need padding with zeros.
    for (DateTime t : {DateTime{2024, 2, 29, 23, 59, 59}, DateTime{1999, 12, 31, 0, 0, 0},
                       DateTime{2000, 1, 1, 9, 5, 3}}) {
        std::string text = t.to_string();
        auto back = DateTime::parse(text);
        ASSERT_TRUE(back) << text;
        EXPECT_EQ(*back, t) << text;
    }
    EXPECT_EQ((DateTime{2000, 1, 1, 9, 5, 3}.to_string()), "2000-01-01 09:05:03");
}

TEST(DateTimeTest, MalformedTextIsRejected) {
    // Each text breaks one rule: missing parts, a trailing space, wrong separators, a field just
    // outside its range, a day its month lacks (2023 has no 29 February), a letter among the
    // digits, or a sign where a digit belongs, which a lenient number parser would accept.
    for (const char* text : {"", "2024-03-15", "2024-03-15 12:00", "2024-03-15 12:00:00 ", "2024/03/15 12:00:00",
                             "2024-13-01 00:00:00", "2023-02-29 00:00:00", "2024-04-31 00:00:00",
                             "2024-03-15 24:00:00", "2024-03-15 12:60:00", "2024-03-15 12:00:60",
                             "2024-00-10 00:00:00", "2024-03-00 00:00:00", "20a4-03-15 12:00:00",
                             "2024-03-15T12:00:00", "-024-03-15 12:00:00"})
        EXPECT_FALSE(DateTime::parse(text)) << '"' << text << '"';
}

TEST(ClockTest, FixedClockAdvancesAcrossMonthAndYearEnds) {
    engine::Clock clock;
    // Setting a time fixes the clock, so the exact comparisons below depend only on the calls to
    // advance.
    clock.set({2023, 12, 31, 23, 59, 30});
    EXPECT_TRUE(clock.fixed());
    clock.advance(45);
    // Thirty of the 45 seconds reach midnight and the other 15 fall in the new year.
    EXPECT_EQ(clock.now(), (DateTime{2024, 1, 1, 0, 0, 15}));
    // From 1 January, 31 days lead to 1 February and the remaining 28 to the 29th.
    clock.advance(24 * 3600 * 59);  // 2024 is a leap year
    EXPECT_EQ(clock.now(), (DateTime{2024, 2, 29, 0, 0, 15}));
    clock.advance(-60);
    EXPECT_EQ(clock.now(), (DateTime{2024, 2, 28, 23, 59, 15}));
    // From 23:00:00 to 23:59:15 is 59 minutes and 15 seconds, or 3555 seconds.
    EXPECT_EQ(clock.now().seconds_since({2024, 2, 28, 23, 0, 0}), 59 * 60 + 15);
}

TEST(ClockTest, HugeMovesStopAtTheEndsOfTheShowableYearsWithAWarning) {
    // Offsets a script can write: these overflowed the seconds arithmetic.
    const std::int64_t max = std::numeric_limits<std::int64_t>::max(), min = std::numeric_limits<std::int64_t>::min();
    // The years run from 0 to 9999, and a move beyond either end stops at that end's last or first
    // second.
    const DateTime last{9999, 12, 31, 23, 59, 59}, first{0, 1, 1, 0, 0, 0};
    struct Case {
        DateTime from;
        std::int64_t seconds;
        DateTime expected;
    };
    // Covers the largest and smallest offsets from an ordinary date, a single second past each
    // end, and the extreme offsets from one end towards the other, where the clock must stop at
    // the far end.
    for (const Case& c : {Case{{2026, 1, 1, 12, 0, 0}, max, last}, Case{{2026, 1, 1, 12, 0, 0}, min, first},
                          Case{last, 1, last}, Case{first, -1, first}, Case{last, min, first}, Case{first, max, last}}) {
        SCOPED_TRACE(c.from.to_string() + " + " + std::to_string(c.seconds));
        // Emptied for each case, so the count of one warning belongs to this move alone.
        engine::log().clear();
        engine::Clock clock;
        clock.set(c.from);
        clock.advance(c.seconds);
        EXPECT_EQ(clock.now(), c.expected);
        EXPECT_EQ(test_support::warnings().size(), 1u);
    }
    engine::log().clear();
    engine::Clock clock;
    clock.set(last);
    clock.advance(-1);  // in range: no warning
    EXPECT_EQ(clock.now(), (DateTime{9999, 12, 31, 23, 59, 58}));
    EXPECT_TRUE(test_support::warnings().empty());
}

// Compares by component with a small tolerance, since rotations built from sines and cosines
// rarely land on exact values.
void expect_near(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
    EXPECT_NEAR(a.z, b.z, 1e-5f);
}

TEST(MathTest, QuaternionFromEulerRotatesAsTheSceneFilesMeanIt) {
    struct Row {
        Vec3 euler, in, out;
    };
    // The last two rows fix the order of the turns. With 90 pitch and 90 yaw, pitch takes (0, 0,
    // 1) to (0, -1, 0), which yaw leaves alone as it lies on the vertical axis. Yaw first would
    // give (1, 0, 0), and pitch would leave that.
    const Row rows[] = {
        {{0, 90, 0}, {0, 0, 1}, {1, 0, 0}},    // yaw turns forward to the right
        {{90, 0, 0}, {0, 0, 1}, {0, -1, 0}},   // pitch tips forward down
        {{0, 0, 90}, {1, 0, 0}, {0, 1, 0}},    // roll
        {{90, 90, 0}, {0, 0, 1}, {0, -1, 0}},  // pitch applies before yaw
        {{0, 90, 90}, {1, 0, 0}, {0, 1, 0}},   // roll applies before yaw
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.euler.x << " " << r.euler.y << " " << r.euler.z);
        expect_near(Quat::from_euler(r.euler.x, r.euler.y, r.euler.z).rotate(r.in), r.out);
    }
    // A pitch of 30 is well away from 90, where yaw and roll would turn about the same axis and
    // could not be told apart.
    Vec3 e = Quat::from_euler(30, 120, 45).euler();
    expect_near(e, {30, 120, 45});
}

TEST(MathTest, NlerpIsNormalisedAndTakesTheShortWay) {
    Quat a = Quat::from_euler(0, 10, 0), b = Quat::from_euler(0, 170, 0);
    // The dot product of a quaternion with itself is its squared length, so the root must be 1 for
    // every t.
    for (float t : {0.f, 0.3f, 0.5f, 1.f}) EXPECT_NEAR(std::sqrt(nlerp(a, b, t).dot(nlerp(a, b, t))), 1.f, 1e-6f);
    EXPECT_NEAR(angle_between(nlerp(a, b, 0.5f), Quat::from_euler(0, 90, 0)), 0.f, 0.1f);
    // Blending without regard to the sign would take the long way round and give a yaw of -90 at
    // the midpoint instead of 90.
    Quat negated{-b.x, -b.y, -b.z, -b.w};  // same rotation, other hemisphere
    EXPECT_NEAR(angle_between(nlerp(a, negated, 0.5f), Quat::from_euler(0, 90, 0)), 0.f, 0.1f);
    EXPECT_NEAR(angle_between(nlerp(a, b, 2.f), b), 0.f, 0.1f);  // t clamps
}

TEST(MathTest, RotateAboutVerticalAndDistance) {
    Quat tipped = Quat::from_euler(90, 0, 0);
    // The turn is about the world's vertical, applied after the tip. About the tipped object's own
    // axis, forward would end at (1, 0, 0) instead.
    Quat turned = rotate_about_vertical(tipped, 90);
    expect_near(turned.rotate({0, 0, 1}), {0, -1, 0});  // straight down stays down
    expect_near(rotate_about_vertical(Quat::identity(), 90).rotate({0, 0, 1}), {1, 0, 0});
    // The difference is (3, 4, 0), so the length is 5.
    EXPECT_FLOAT_EQ(engine::distance({1, 2, 3}, {4, 6, 3}), 5.f);
    EXPECT_FLOAT_EQ(engine::distance({1, 2, 3}, {1, 2, 3}), 0.f);
}

}  // namespace
