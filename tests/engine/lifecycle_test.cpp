// Callback order through World::step: wake, enable, first run, per frame,
// disable, destroy; hidden objects; run-time components; removal.
#include <gtest/gtest.h>

#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "support/test_support.h"

namespace {

using engine::Component;
using engine::Object;
using engine::ObjectRef;
using engine::Ref;
using Events = std::vector<std::string>;

using Probe = test_support::CallbackProbe;
Events& g_events = test_support::callback_events();

// Hides its own object while it wakes, like a panel that starts closed.
class HideOnWake : public Component {
protected:
    void awake() override {
        g_events.push_back(object().name() + ":hide");
        object().set_active(false);
    }
};
const engine::Registration<HideOnWake> hide_registration("LifeHideOnWake", nullptr);

// Removes the objects it names in its update.
class Remover : public Component {
public:
    std::vector<ObjectRef> targets;

protected:
    void update() override {
        for (auto& t : targets)
            if (Object* o = t.get()) o->remove();
        targets.clear();
    }
};
const engine::Registration<Remover> remover_registration("LifeRemover", nullptr);

// In its update, turns the components it names off and on and hides and shows objects.
class Switcher : public Component {
public:
    std::vector<engine::Ref<Probe>> turn_off, turn_on;
    std::vector<ObjectRef> hide, show;

protected:
    void update() override {
        for (auto& c : turn_off) c->set_enabled(false);
        for (auto& c : turn_on) c->set_enabled(true);
        for (auto& o : hide) o->set_active(false);
        for (auto& o : show) o->set_active(true);
        turn_off.clear(), turn_on.clear(), hide.clear(), show.clear();
    }
};
const engine::Registration<Switcher> switcher_registration("LifeSwitcher", nullptr);

// Leaves debris under its own object as it is destroyed.
class Spawner : public Component {
protected:
    void on_destroy() override {
        g_events.push_back("spawner:destroy");
        world().create_object("Debris", &object()).add_component<Probe>();
    }
};
const engine::Registration<Spawner> spawner_registration("LifeSpawner", nullptr);

class LifecycleTest : public test_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        g_events.clear();
    }
    // The events since the last call.
    Events take() { return std::exchange(g_events, {}); }
};

constexpr const char* kScene = R"({"objects": [
  {"name": "A", "components": [
      {"type": "CallbackProbe", "fields": {"label": "a1"}},
      {"type": "CallbackProbe", "fields": {"label": "a2"}}],
   "children": [{"name": "B", "components": [{"type": "CallbackProbe"}]},
                {"name": "Hidden", "active": false, "components": [{"type": "CallbackProbe"}],
                 "children": [{"name": "Inner", "components": [{"type": "CallbackProbe"}]}]}]},
  {"name": "C", "components": [{"type": "CallbackProbe", "enabled": false}]},
  {"name": "D", "components": [{"type": "CallbackProbe"}]}
]})";

TEST_F(LifecycleTest, SceneLoadWakesAndEnablesAllBeforeAnyFirstRun) {
    load_text(kScene);
    EXPECT_EQ(take(), (Events{"a1:wake", "a1:enable", "a2:wake", "a2:enable", "B:wake", "B:enable", "C:wake",
                              "D:wake", "D:enable"}));

    // Enabled between frames: its first run queues behind the loaded ones,
    // while per-frame order stays object order then component order.
    world().find("C")->get<Probe>().set_enabled(true);
    EXPECT_EQ(take(), (Events{"C:enable"}));
    step();
    EXPECT_EQ(take(), (Events{"a1:start", "a2:start", "B:start", "D:start", "C:start", "a1:update", "a2:update",
                              "B:update", "C:update", "D:update"}));
    step();
    EXPECT_EQ(take(), (Events{"a1:update", "a2:update", "B:update", "C:update", "D:update"}));
}

TEST_F(LifecycleTest, HiddenObjectWakesWhenFirstShownAndDisableMirrorsEnable) {
    load_text(kScene);
    step();
    take();
    Object* hidden = world().find("A/Hidden");
    ASSERT_NE(hidden, nullptr);
    EXPECT_FALSE(hidden->active_in_hierarchy());

    hidden->set_active(true);
    EXPECT_EQ(take(), (Events{"Hidden:wake", "Hidden:enable", "Inner:wake", "Inner:enable"}));
    step();
    Events frame = take();
    EXPECT_EQ(Events(frame.begin(), frame.begin() + 2), (Events{"Hidden:start", "Inner:start"}));

    // Hiding the parent disables the whole subtree; showing it again enables
    // without a second wake or first run.
    world().find("A")->set_active(false);
    EXPECT_EQ(take(), (Events{"a1:disable", "a2:disable", "B:disable", "Hidden:disable", "Inner:disable"}));
    step();
    EXPECT_EQ(take(), (Events{"D:update"}));
    world().find("A")->set_active(true);
    EXPECT_EQ(take(), (Events{"a1:enable", "a2:enable", "B:enable", "Hidden:enable", "Inner:enable"}));
    step();
    EXPECT_EQ(take().size(), 6u);  // updates only
}

TEST_F(LifecycleTest, NeverShownObjectNeverWakesNorIsDestroyed) {
    load_text(kScene);
    step();
    world().find("A/Hidden")->remove();
    step();
    for (const auto& e : take()) EXPECT_EQ(e.find("Hidden"), std::string::npos) << e;
}

TEST_F(LifecycleTest, ComponentAddedAtRunTime) {
    load_text(kScene);
    step();
    take();
    // On an active object: wakes and enables at once, first runs next frame.
    Probe& added = world().find("D")->add_component<Probe>();
    added.label = "late";  // set after the wake, so the wake names the object
    EXPECT_EQ(take(), (Events{"D:wake", "D:enable"}));
    step();
    EXPECT_EQ(take(), (Events{"late:start", "a1:update", "a2:update", "B:update", "D:update", "late:update"}));

    // On a hidden object: nothing until it is shown.
    world().find("A/Hidden")->add_component<Probe>().label = "h2";
    EXPECT_TRUE(take().empty());
    world().find("A/Hidden")->set_active(true);
    EXPECT_EQ(take(), (Events{"Hidden:wake", "Hidden:enable", "h2:wake", "h2:enable", "Inner:wake", "Inner:enable"}));
}

TEST_F(LifecycleTest, DisabledComponentWakesButIsNotEnabledNorRun) {
    load_text(R"({"objects": [{"name": "X", "components": [{"type": "CallbackProbe", "enabled": false}]}]})");
    EXPECT_EQ(take(), (Events{"X:wake"}));
    step(3);
    EXPECT_TRUE(take().empty());
    Probe& p = world().find("X")->get<Probe>();
    p.set_enabled(true);
    step();
    p.set_enabled(false);
    step();
    p.set_enabled(true);
    step();
    EXPECT_EQ(take(), (Events{"X:enable", "X:start", "X:update", "X:disable", "X:enable", "X:update"}));
}

TEST_F(LifecycleTest, RemovalEmptiesReferencesAtOnceAndDestroysAfterDisableAtEndOfFrame) {
    load_text(kScene);
    step();
    take();
    Object* a = world().find("A");
    ObjectRef a_ref(a), b_ref(world().find("A/B"));
    Ref<Probe> b_probe(&world().find("A/B")->get<Probe>());

    a->remove();
    EXPECT_FALSE(a_ref);
    EXPECT_FALSE(b_ref);
    EXPECT_FALSE(b_probe);
    EXPECT_EQ(world().find("A/B"), nullptr);
    EXPECT_TRUE(take().empty());  // nothing happens until the end of the frame

    step();
    EXPECT_EQ(take(), (Events{"D:update", "a1:disable", "a2:disable", "B:disable", "a1:destroy",
                              "a2:destroy", "B:destroy"}));
    EXPECT_EQ(world().object_count(), 2u);
}

TEST_F(LifecycleTest, RemovalDuringTheFrameLoop) {
    load_text(R"({"objects": [
      {"name": "P", "components": [{"type": "CallbackProbe"}], "children": [
         {"name": "Q", "components": [{"type": "CallbackProbe"}], "children": [
            {"name": "R", "components": [{"type": "CallbackProbe"}]}]}]},
      {"name": "S", "components": [{"type": "LifeRemover"}, {"type": "CallbackProbe"}]},
      {"name": "T", "components": [{"type": "CallbackProbe"}]}]})");
    step();
    take();
    // S removes an object already updated this frame, one yet to come, a
    // grandchild of the first (marked twice) and itself.
    auto& remover = world().find("S")->get<Remover>();
    remover.targets = {world().find("T"), world().find("P/Q/R"), world().find("P"), world().find("S")};
    step();
    // They go in the order they were marked; a marked descendant goes with its ancestor.
    EXPECT_EQ(take(), (Events{"P:update", "Q:update", "R:update", "T:disable", "T:destroy", "P:disable",
                              "Q:disable", "R:disable", "P:destroy", "Q:destroy", "R:destroy", "S:disable",
                              "S:destroy"}));
    EXPECT_EQ(world().object_count(), 0u);
}

// Whether a component gets its call this frame is decided when its turn
// comes: what an earlier update switched off waits, what it switched on runs.
TEST_F(LifecycleTest, AnUpdateSwitchingOthersOffAndOnDecidesWhoRunsThisFrame) {
    load_text(R"({"objects": [
      {"name": "A", "components": [{"type": "CallbackProbe"}]},
      {"name": "S", "components": [{"type": "LifeSwitcher"}]},
      {"name": "B", "components": [{"type": "CallbackProbe"}]},
      {"name": "C", "components": [{"type": "CallbackProbe"}]},
      {"name": "D", "components": [{"type": "CallbackProbe"}]},
      {"name": "E", "components": [{"type": "CallbackProbe"}]}]})");
    step();
    world().find("C")->get<Probe>().set_enabled(false);
    world().find("E")->set_active(false);
    take();
    auto& s = world().find("S")->get<Switcher>();
    auto probe = [&](const char* name) { return engine::Ref<Probe>(&world().find(name)->get<Probe>()); };
    s.turn_off = {probe("A"), probe("B")};
    s.turn_on = {probe("C")};
    s.hide = {world().find("D")};
    s.show = {world().find("E")};
    step();
    EXPECT_EQ(take(), (Events{"A:update", "A:disable", "B:disable", "C:enable", "D:disable", "E:enable",
                              "C:update", "E:update"}));
    step();
    EXPECT_EQ(take(), (Events{"C:update", "E:update"}));
}

TEST_F(LifecycleTest, WakeThatHidesItsOwnObject) {
    load_text(R"({"objects": [
      {"name": "Panel", "components": [{"type": "LifeHideOnWake"}, {"type": "CallbackProbe"}],
       "children": [{"name": "Child", "components": [{"type": "CallbackProbe"}]}]},
      {"name": "Next", "components": [{"type": "CallbackProbe"}]}]})");
    EXPECT_EQ(take(), (Events{"Panel:hide", "Next:wake", "Next:enable"}));
    Object* panel = world().find("Panel");
    EXPECT_FALSE(panel->active_self());
    step();
    take();
    panel->set_active(true);
    EXPECT_EQ(take(), (Events{"Panel:wake", "Panel:enable", "Child:wake", "Child:enable"}));
    EXPECT_TRUE(panel->active_in_hierarchy());
    step();
    EXPECT_EQ(take(), (Events{"Panel:start", "Child:start", "Panel:update", "Child:update", "Next:update"}));
}

TEST_F(LifecycleTest, ObjectMadeUnderADyingObjectGoesWithIt) {
    load_text(R"({"objects": [{"name": "Crate", "components": [{"type": "LifeSpawner"}]}]})");
    step();
    world().find("Crate")->remove();
    step();
    EXPECT_EQ(take(), (Events{"spawner:destroy"}));  // the debris never wakes
    EXPECT_EQ(world().object_count(), 0u);
    EXPECT_TRUE(world().roots().empty());
}

TEST_F(LifecycleTest, WorldTeardownDisablesAndDestroysEverything) {
    load_text(kScene);
    step();
    take();
    world_.reset();
    EXPECT_EQ(take(), (Events{"a1:disable", "a2:disable", "B:disable", "a1:destroy", "a2:destroy", "B:destroy",
                              "C:destroy", "D:disable", "D:destroy"}));
}

}  // namespace
