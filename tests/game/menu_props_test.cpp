// The showcase turner and the swipe list.
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/scroll_bar.h"
#include "game/progression/Rotate.h"
#include "game/progression/SwipeMenu.h"
#include "game_fixture.h"

namespace {

// Tests two menu pieces through loaded scenes: a showcase that turns toward a target rotation, and
// a swipe list that pulls a scroll bar onto its nearest item. The fixtures load a JSON scene and
// run one frame, then the tests press buttons or drag the bar, step frames and read transforms and
// values back. Both movements cover a share of the remaining distance per frame, so a single frame
// pins the share, while end states are checked with tolerances after a hundred frames or more.
class RotateTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        fresh();
    }
    // Reloads the scene so that a case starts at target 0, whatever the presses of the case before
    // left behind.
    void fresh() {
        ASSERT_TRUE(load(R"({"objects": [{"name": "Showcase",
            "transform": {"rotation": [0, 30, 0]}, "components": [{"type": "Rotate", "fields": {"lerpTime": 6}}]}]})"));
        frames(1);
    }
    Rotate& rotate() { return component<Rotate>("Showcase"); }
    engine::Quat rotation() { return find("Showcase").transform.rotation; }
};

TEST_F(RotateTest, ButtonsCycleTheTarget) {
    struct Case {
        const char* presses;  // R right, L left
        int target;
    };
    // The target runs in a ring: right goes 0, 1, -1, 0 and left goes the other way. In RRL two
    // rights reach -1 and the left returns to 1.
    for (const Case& c : {Case{"R", 1}, Case{"RR", -1}, Case{"RRR", 0}, Case{"RL", 0}, Case{"L", -1},
                          Case{"LL", 1}, Case{"LLL", 0}, Case{"LR", 0}, Case{"RRL", 1}}) {
        SCOPED_TRACE(c.presses);
        fresh();
        for (const char* p = c.presses; *p; ++p) *p == 'R' ? rotate().rightBtn() : rotate().leftBtn();
        EXPECT_EQ(rotate().target(), c.target);
    }
}

TEST_F(RotateTest, EasesTowardAbsoluteQuarterTurnsAndBack) {
    const engine::Quat start = rotation();
    frames(30);
    EXPECT_EQ(rotation(), start) << "nothing turns before a press";

    rotate().rightBtn();
    frames(1);
    // From 30 to 90 degrees there are 60 to go; a tenth is 6, so about 54 remain after one frame.
    const float first = engine::angle_between(rotation(), engine::Quat::from_euler(0, 90, 0));
    EXPECT_LT(first, 60.f);
    EXPECT_GT(first, 50.f) << "one frame moves a tenth of the way at lerpTime 6";
    frames(120);
    // The right turn is absolute: 90 degrees, not the start's 30 plus 90.
    EXPECT_LT(engine::angle_between(rotation(), engine::Quat::from_euler(0, 90, 0)), 0.5f);

    // Left takes the target from 1 back to 0, which stands for the starting rotation of 30
    // degrees, not for zero degrees.
    rotate().leftBtn();
    frames(120);
    EXPECT_LT(engine::angle_between(rotation(), start), 0.5f);
}

// Five items under a swipe list, the scroll bar beside it.
const char* kSwipeScene = R"({"objects": [
  {"name": "Bar", "components": [{"type": "Scrollbar"}]},
  {"name": "List", "components": [{"type": "SwipeMenu", "fields": {"scrollbar": "Bar"}}],
   "children": [{"name": "A"}, {"name": "B"}, {"name": "C"}, {"name": "D"}, {"name": "E"}]},
  {"name": "Single", "components": [{"type": "SwipeMenu", "fields": {"scrollbar": "Bar"}}],
   "children": [{"name": "Only"}]}
]})";

class SwipeMenuTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        ASSERT_TRUE(load(kSwipeScene));
        frames(1);
    }
    engine::Scrollbar& bar() { return component<engine::Scrollbar>("Bar"); }
    // Drags the bar to `value` and lets go.
    void release_at(float value) {
        world().input().set_pointer(true);
        bar().set_value(value);
        frames(1);
        // No frame runs after letting go, so the caller's next frame is the first one with the
        // pointer up.
        world().input().set_pointer(false);
    }
    engine::Vec3 scale(const std::string& path) { return find(path).transform.scale; }
};

TEST_F(SwipeMenuTest, ReleasedListEasesOntoTheNearestItemAndGrowsIt) {
    const float before = scale("List/B").x;
    release_at(0.3f);
    EXPECT_NEAR(scale("List/B").x, before + (1.5f - before) * 0.1f, 1e-5)
        << "the middle item grows while the pointer is held";
    frames(1);
    // Five items sit 0.25 apart, so 0.3 is nearest to item 1 at 0.25; a tenth of the 0.05 gap
    // gives 0.295.
    EXPECT_NEAR(bar().value(), 0.295f, 1e-5) << "a tenth of the way to 0.25";
    frames(100);
    EXPECT_NEAR(bar().value(), 0.25f, 1e-3);
    for (const char* item : {"List/A", "List/C", "List/D", "List/E"}) {
        SCOPED_TRACE(item);
        EXPECT_NEAR(scale(item).x, 1.2f, 1e-3);
        EXPECT_NEAR(scale(item).y, 1.2f, 1e-3);
        EXPECT_EQ(scale(item).z, 0.f);
    }
    EXPECT_NEAR(scale("List/B").x, 1.5f, 1e-3);
    EXPECT_TRUE(logged("Current Selected Level1"));
}

TEST_F(SwipeMenuTest, BorderOrSingleItemSelectsNothing) {
    release_at(0.125f);  // exactly between items 0 and 1
    // Taken after the held frame, so any change in the next ten frames would come from the
    // released list.
    const engine::Vec3 a = scale("List/A"), b = scale("List/B");
    frames(10);
    EXPECT_FLOAT_EQ(bar().value(), 0.125f);
    EXPECT_EQ(scale("List/A"), a);
    EXPECT_EQ(scale("List/B"), b);
    EXPECT_EQ(scale("Single/Only"), (engine::Vec3{1, 1, 1})) << "one item has no positions";
}

}  // namespace
