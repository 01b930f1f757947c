// Buttons, images and messages sent by name.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/ui/scroll_bar.h"
#include "engine/ui/slider.h"
#include "support/test_support.h"

namespace {

using engine::Button;
using engine::Component;
using engine::Image;

// Records the operations called on it, so tests can check which bindings ran, in what order and
// with what argument.
class Counter : public Component {
public:
    int total = 0;
    std::vector<std::string> calls;
    void add(int n) {
        total += n;
        calls.push_back("add");
    }
    void hit() { calls.push_back("hit"); }
    // Switches off the object it sits on. Bound to the button's own object, it hides the button in
    // the middle of a click, and it leaves no entry in calls.
    void hide_self() { object().set_active(false); }
};
// Bindings and messages find operations by the names given here, and scene files use
// "WidgetCounter", not the class name.
const engine::Registration<Counter> counter_registration("WidgetCounter", [](auto& t) {
    t.op("add", &Counter::add).op("hit", &Counter::hit).op("hide_self", &Counter::hide_self);
});

// Answers "hit" too, under another type.
class Echo : public Component {
public:
    int hits = 0;
    void hit() { ++hits; }
};
const engine::Registration<Echo> echo_registration("WidgetEcho", [](auto& t) { t.op("hit", &Echo::hit); });

class WidgetTest : public test_support::WorldTest {
protected:
    // Play's three bindings run add with 2, then hide Play itself, then hit. The hiding one sits
    // in the middle so that a click which stopped there would lose the hit.
    void SetUp() override {
        WorldTest::SetUp();
        load_text(R"({"objects": [{"name": "Canvas", "children": [
            {"name": "Counter", "components": [{"type": "WidgetCounter"}, {"type": "WidgetEcho"}, {"type": "Image"}]},
            {"name": "Panel", "children": [{"name": "Play", "components": [{"type": "Button", "fields": {"on_click": [
                {"target": "Canvas/Counter", "component": "WidgetCounter", "operation": "add", "argument": 2},
                {"target": "Canvas/Panel/Play", "component": "WidgetCounter", "operation": "hide_self"},
                {"target": "Canvas/Counter", "component": "WidgetCounter", "operation": "hit"}]}},
                {"type": "WidgetCounter"}]}]}]}]})",
                  "Menu");
        counter = &world().find("Canvas/Counter")->get<Counter>();
        button = &world().find("Canvas/Panel/Play")->get<Button>();
        step();
    }
    Counter* counter = nullptr;
    Button* button = nullptr;
};

TEST_F(WidgetTest, ClickRunsEveryBindingInOrderEvenWhenOneHidesTheButton) {
    EXPECT_TRUE(button->click());
    // The hit after the hiding shows that the rest of the list still runs. The hide_self call went
    // to the Counter on Play, not to this one.
    EXPECT_EQ(counter->calls, (std::vector<std::string>{"add", "hit"}));
    EXPECT_EQ(counter->total, 2);
    EXPECT_FALSE(button->object().active_self());
    EXPECT_FALSE(button->click());  // now hidden
    EXPECT_EQ(counter->total, 2);
}

TEST_F(WidgetTest, ClickIsRefusedWhenNotInteractableOrHiddenByAParent) {
    button->interactable = false;
    EXPECT_FALSE(button->click());
    // Each obstacle is removed before the next is set, so every refusal has a single cause.
    button->interactable = true;
    button->set_enabled(false);  // a disabled Button component is not clickable either
    EXPECT_FALSE(button->click());
    button->set_enabled(true);
    // The button's own flag stays on; only its parent is inactive, and that is enough to refuse
    // the click.
    world().find("Canvas/Panel")->set_active(false);
    EXPECT_FALSE(button->click());
    EXPECT_TRUE(counter->calls.empty());
    world().find("Canvas/Panel")->set_active(true);
    EXPECT_TRUE(button->click());
    // A total of 2 means that only the last click ran the bindings, as any refused click that ran
    // them would have added 2 more.
    EXPECT_EQ(counter->total, 2);
}

TEST_F(WidgetTest, BindingToAGoneTargetIsAConfigurationErrorAndTheRestStillRun) {
    Counter& extra = world().create_object("Extra").add_component<Counter>();
    // Drops the bindings from the scene file, so the dead target comes first and the live one
    // after it.
    button->on_click.clear();
    button->add_binding(extra, "hit");
    button->add_binding(*counter, "add", 5);
    extra.object().remove();
    // The click still counts as done although one of its bindings had nothing to call.
    EXPECT_TRUE(button->click());
    EXPECT_EQ(counter->total, 5);
    auto lines = test_support::warnings();
    ASSERT_EQ(lines.size(), 1u);
    // The warning names the button that holds the binding, which is where the setting has to be
    // corrected.
    EXPECT_NE(lines[0].find("object 'Canvas/Panel/Play', component 'Button'"), std::string::npos) << lines[0];
}

TEST_F(WidgetTest, SendMessageCallsTheNamedOperationOnEveryComponentThatHasIt) {
    world().find("Canvas/Counter")->send_message("hit");
    EXPECT_EQ(counter->calls, (std::vector<std::string>{"hit"}));
    EXPECT_EQ(world().find("Canvas/Counter")->get<Echo>().hits, 1);
    // A name that no component answers to is ignored without a warning, unlike a binding whose
    // target is gone.
    world().find("Canvas/Counter")->send_message("nobody_has_this");
    EXPECT_EQ(counter->calls.size(), 1u);
    EXPECT_TRUE(test_support::warnings().empty());
}

TEST(ImageTest, FillAmountIsClampedToTheUnitInterval) {
    struct Row {
        float in, out;
    };
    // NaN compares false with everything, so a clamp written with plain comparisons could let it
    // through; it has to come out as 0. Infinity is clamped like any other large value.
    const Row rows[] = {{-0.5f, 0}, {0, 0}, {0.25f, 0.25f}, {1, 1}, {3, 1},
                        {std::numeric_limits<float>::quiet_NaN(), 0},
                        {std::numeric_limits<float>::infinity(), 1}};
    Image image;
    for (const Row& r : rows) {
        // The same image is used for every row, so each call must fully replace the amount left by
        // the one before.
        image.set_fill_amount(r.in);
        EXPECT_EQ(image.fill_amount(), r.out) << "in " << r.in;
    }
}

TEST_F(WidgetTest, SceneFileValuesOutsideTheUnitIntervalAreClampedOnLoad) {
    // Two values lie outside the range, one on each side, and end at the nearer limit: 1.7 becomes
    // 1 and -2 becomes 0. The scroll bar's 0.25 is inside and must come through unchanged.
    load_text(R"({"objects": [{"name": "Bars", "components": [
        {"type": "Image", "fields": {"fill_amount": 1.7}},
        {"type": "Slider", "fields": {"value": -2}},
        {"type": "Scrollbar", "fields": {"value": 0.25}}]}]})");
    engine::Object& bars = *world().find("Bars");
    EXPECT_EQ(bars.get<Image>().fill_amount(), 1.f);
    EXPECT_EQ(bars.get<engine::Slider>().value(), 0.f);
    EXPECT_EQ(bars.get<engine::Scrollbar>().value(), 0.25f);
}

}  // namespace
