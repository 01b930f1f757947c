// The keyboard's ring: which buttons it visits, in which order, where arrows
// take it, and when a fight keeps its keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/ui/focus.h"
#include "engine/ui/pointer.h"
#include "engine/view/render.h"
#include "engine/core/world.h"
#include "support/test_support.h"

namespace {

using namespace engine;

// A 120x60 button at x, y; `object` adds to the object ("active": false), `fields` are the button's.
std::string button(const std::string& name, int x, int y, const std::string& object = "",
                   const std::string& fields = "{}") {
    return R"({"name": ")" + name + R"(", )" + object + R"("components": [
      {"type": "RectTransform", "fields": {"anchors": [0, 0], "pivot": [0, 0], "position": [)" +
           std::to_string(x) + ", " + std::to_string(y) + R"(], "size": [120, 60]}},
      {"type": "Button", "fields": )" + fields + "}]}";
}

// Rows A B C (C a little lower) and D E, with a badge over E's middle; F is not
// interactable, G hidden, H off the canvas; Dialog, hidden at first, covers all
// with its backdrop and holds Yes and No. A hero stands in the world.
const std::string focus_scene = R"({"objects": [
  {"name": "Hero", "tag": "Player"},
  {"name": "Canvas", "children": [)" +
    button("A", 100, 100) + "," + button("B", 300, 100) + "," + button("C", 500, 120) + "," +
    button("D", 100, 300) + "," + button("E", 300, 300) + R"(,
    {"name": "Badge", "components": [
      {"type": "RectTransform", "fields": {"anchors": [0, 0], "pivot": [0, 0], "position": [340, 310], "size": [40, 40]}},
      {"type": "Image"}]},)" +
    button("F", 500, 300, "", R"({"interactable": false})") + "," + button("G", 700, 300, R"("active": false, )") + "," +
    button("H", 1300, 100) + R"(,
    {"name": "Dialog", "active": false, "components": [
      {"type": "RectTransform", "fields": {"anchors": [0, 0, 1, 1]}},
      {"type": "Image", "fields": {"color": [0, 0, 0, 0.5]}}], "children": [)" +
    button("Yes", 400, 500) + "," + button("No", 700, 500) + R"(]}
  ]}]})";

class FocusTest : public test_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        load_text(focus_scene);
    }
    std::vector<Pressable> pressable() { return pressable_buttons(Layout::of(world())); }
    std::vector<std::string> names() {
        std::vector<std::string> out;
        for (const Pressable& p : pressable()) out.push_back(p.button->object().name());
        return out;
    }
    std::string focused() {
        const auto list = pressable();
        const Pressable* p = focus.find(list);
        return p ? p->button->object().name() : "";
    }
    void focus_on(const std::string& name) {
        focus.clear();
        for (int i = 0; i < 10 && focused() != name; ++i) focus.move(pressable(), FocusMove::next);
        ASSERT_EQ(focused(), name);
    }
    KeyFocus focus;
};

TEST_F(FocusTest, VisitsWhatAPointerCouldPressInReadingOrder) {
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "B", "C", "D", "E"}));
    // Each entry's point is one where the pointer reaches that button: E's middle is under the badge.
    for (const Pressable& p : pressable())
        EXPECT_EQ(pointer_target(Layout::of(world()), p.x, p.y).button, p.button) << p.button->object().name();

    world().find("Canvas/Dialog")->set_active(true);
    EXPECT_EQ(names(), (std::vector<std::string>{"Yes", "No"}));
}

TEST_F(FocusTest, TabWrapsArrowsGoToTheNearestThatWay) {
    struct Case {
        const char* from;  // "" for no ring yet
        FocusMove move;
        const char* to;
    };
    const Case cases[] = {
        {"", FocusMove::next, "A"},         {"", FocusMove::previous, "E"},   {"", FocusMove::down, "A"},
        {"C", FocusMove::next, "D"},        {"E", FocusMove::next, "A"},      {"A", FocusMove::previous, "E"},
        {"A", FocusMove::right, "B"},       {"B", FocusMove::down, "E"},      {"D", FocusMove::up, "A"},
        {"C", FocusMove::down, "E"},        {"A", FocusMove::left, "A"},      {"D", FocusMove::down, "D"},
        {"C", FocusMove::left, "B"},
    };
    for (const Case& c : cases) {
        if (*c.from)
            focus_on(c.from);
        else
            focus.clear();
        focus.move(pressable(), c.move);
        EXPECT_EQ(focused(), c.to) << "from '" << c.from << "', move " << int(c.move);
    }
}

TEST_F(FocusTest, ADialogOverTheRingHidesItUntilItClosesAndMovesStartInTheDialog) {
    focus_on("B");
    world().find("Canvas/Dialog")->set_active(true);
    EXPECT_EQ(focused(), "");
    world().find("Canvas/Dialog")->set_active(false);
    EXPECT_EQ(focused(), "B");  // kept through a passing cover

    world().find("Canvas/Dialog")->set_active(true);
    focus.move(pressable(), FocusMove::right);
    EXPECT_EQ(focused(), "Yes");
    focus.move(pressable(), FocusMove::right);
    EXPECT_EQ(focused(), "No");
}

// Records what the ring asks to fill.
struct FillRecorder : Painter {
    std::vector<Rect> fills;
    void fill(const Rect& area, const Color& color) override {
        EXPECT_EQ(color, focus_ring_color);
        fills.push_back(area);
    }
    void outline(const Rect&, const Color&) override {}
    void picture(const Sprite&, const Rect&, const Rect&, const Color&) override {}
    void text(const std::string&, const Rect&, const TextStyle&) override {}
};

TEST_F(FocusTest, TheRingIsDrawnAroundTheRungButtonOnly) {
    FillRecorder painter;
    draw_focus_ring(focus, pressable(), painter);
    EXPECT_TRUE(painter.fills.empty());
    focus_on("B");
    draw_focus_ring(focus, pressable(), painter);
    ASSERT_FALSE(painter.fills.empty());
    float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
    for (const Rect& r : painter.fills) {
        left = std::min(left, r.x), top = std::min(top, r.y);
        right = std::max(right, r.right()), bottom = std::max(bottom, r.bottom());
        // No bar reaches into the button itself.
        EXPECT_FALSE(r.x < 420 && r.right() > 300 && r.y < 160 && r.bottom() > 100) << r.x << "," << r.y;
    }
    EXPECT_LT(left, 300);
    EXPECT_LT(top, 100);
    EXPECT_GT(right, 420);
    EXPECT_GT(bottom, 160);
}

TEST_F(FocusTest, TheHeroKeepsItsKeysOnlyWhileTheFightRunsUncovered) {
    EXPECT_TRUE(hero_in_play(world(), Layout::of(world())));
    world().set_time_scale(0);  // paused
    EXPECT_FALSE(hero_in_play(world(), Layout::of(world())));
    world().set_time_scale(1);
    world().find("Canvas/Dialog")->set_active(true);
    EXPECT_FALSE(hero_in_play(world(), Layout::of(world())));
    world().find("Canvas/Dialog")->set_active(false);
    world().find("Hero")->set_active(false);
    EXPECT_FALSE(hero_in_play(world(), Layout::of(world())));
}

}  // namespace
