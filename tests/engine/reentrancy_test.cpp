// Callbacks that change the world while the engine walks it, delays written
// as floats, World replacement, unloads that spawn, templates of survivors,
// bad time scales and the field a configuration error names.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "engine/core/log.h"
#include "engine/scene/scene_loader.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/routine.h"
#include "support/test_support.h"

namespace {

using engine::Component;
using engine::Object;
using engine::ObjectRef;
using engine::Routine;
using Events = std::vector<std::string>;
using Probe = test_support::CallbackProbe;
using test_support::frame;

// Runs components whose callbacks or routines reparent, start routines, load scenes or spawn at
// awkward moments, then steps the world and checks what is left. Much of the evidence is the event
// list shared with CallbackProbe, which this reference names; take() empties it, so that a later
// count covers only what followed. Some components are steered by static members, because the
// engine builds them and a test may have no instance to configure in time. Statics outlast a
// world, so a test sets them before the callback that reads them.
Events& g_events = test_support::callback_events();

// Leaves its parent from the callback the test picks.
class Leaver : public Component {
public:
    static inline bool on_wake = false;

protected:
    void awake() override {
        if (on_wake) object().set_parent(nullptr);
    }
    void on_disable() override {
        // The flag also keeps this quiet in the waking case, where removing the object may disable
        // it too.
        if (!on_wake) object().set_parent(nullptr);
    }
};
const engine::Registration<Leaver> leaver_registration("ReLeaver", nullptr);

class ReentrancyTest : public test_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        g_events.clear();
    }
    // Hands over the events so far and leaves the list empty in one step.
    Events take() { return std::exchange(g_events, {}); }
    std::size_t count(const Events& events, const std::string& e) {
        return static_cast<std::size_t>(std::count(events.begin(), events.end(), e));
    }
};

TEST_F(ReentrancyTest, ALeavingChildSkipsNoSiblingOnShowOrHide) {
    for (bool on_wake : {true, false}) {
        SCOPED_TRACE(on_wake ? "leaves while waking" : "leaves while disabled");
        Leaver::on_wake = on_wake;
        Object& p = world().create_object(on_wake ? "P1" : "P2");
        // Hidden before it has children, so their wakes are held back until the parent is shown
        // and then happen in one walk over them.
        p.set_active(false);
        Object& x = world().create_object("X", &p);
        // The leaver is the first child: when it goes, Y moves into its place, and a walk by plain
        // index would step over Y.
        x.add_component<Leaver>();
        for (const char* name : {"Y", "Z"}) world().create_object(name, &p).add_component<Probe>();
        take();
        p.set_active(true);
        Events shown = take();
        EXPECT_EQ(count(shown, "Y:wake"), 1u);
        EXPECT_EQ(count(shown, "Z:wake"), 1u);
        if (on_wake) {
            p.remove();
            // X is no longer under P by now, so removing P does not take it along.
            x.remove();
            step();
            take();
            continue;
        }
        // One frame while visible lets the children start and update; its events are dropped
        // before the hide is examined.
        step();
        take();
        p.set_active(false);
        Events hidden = take();
        EXPECT_EQ(count(hidden, "Y:disable"), 1u);
        EXPECT_EQ(count(hidden, "Z:disable"), 1u);
        step();
        EXPECT_EQ(count(take(), "Y:update"), 0u);  // no per-frame calls under a hidden parent
        EXPECT_EQ(x.parent(), nullptr);
    }
}

// A routine whose local, when its frame is destroyed, starts a routine elsewhere.
class Restarter : public Component {
public:
    ObjectRef other;
    static Routine forever() {
        for (;;) co_await engine::next_frame();
    }
    struct StartsOnExit {
        ObjectRef other;
        // Runs when the routine's frame is destroyed, so start_routine is entered while the engine
        // is still busy stopping another routine.
        ~StartsOnExit() {
            if (Object* o = other.get()) o->get<Probe>().start_routine(forever());
        }
    };
    Routine guarded_wait() {
        // The guard lives in the routine's frame across the wait. The 100 s never pass in the
        // test, so only stopping the routine destroys it.
        StartsOnExit guard{other};
        co_await engine::wait_seconds(100);
    }
};
const engine::Registration<Restarter> restarter_registration("ReRestarter", nullptr);

TEST_F(ReentrancyTest, StoppingARoutineWhoseLocalStartsAnotherIsSafe) {
    Object& other = world().create_object("Other");
    other.add_component<Probe>();
    for (int i = 0; i < 64; ++i) {  // enough to make the routine list grow while it is being stopped
        Object& o = world().create_object("R", nullptr);
        auto& r = o.add_component<Restarter>();
        r.other = ObjectRef(&other);
        // A routine runs to its first wait as soon as it is started, so all four guards exist
        // before the object is hidden below.
        for (int k = 0; k < 4; ++k) r.start_routine(r.guarded_wait());
        // Hiding stops the four routines, and each guard starts an endless one on Other: 64 rounds
        // of 4 make 256 that stay in the list.
        o.set_active(false);
    }
    step(3);
    Object& last = world().create_object("Last");
    auto& r = last.add_component<Restarter>();
    r.other = ObjectRef(&other);
    r.start_routine(r.guarded_wait());
    // The same chain again, set off by removal instead of hiding.
    last.remove();
    step(2);
    EXPECT_TRUE(test_support::warnings().empty());
}

// Asks for another scene while its own scene is being built.
class LoadOnWake : public Component {
public:
    static inline std::string target;

protected:
    void awake() override {
        // The target is emptied before the load is asked for, so a component that wakes later
        // finds nothing to request and the loads cannot go round in circles.
        if (!target.empty()) engine::scenes(world()).load_scene_now(std::exchange(target, ""));
    }
};
const engine::Registration<LoadOnWake> load_on_wake_registration("ReLoadOnWake", nullptr);

TEST_F(ReentrancyTest, ALoadAskedForDuringASwapWaitsForTheEndOfTheFrame) {
    // The asking component sits on the first object, so the request comes while A2, further down
    // the same scene, still has to be brought up.
    add_scene("A", R"({"objects": [{"name": "A1", "components": [{"type": "ReLoadOnWake"}, {"type": "CallbackProbe"}]},
                                   {"name": "A2", "components": [{"type": "CallbackProbe"}]}]})");
    add_scene("B", R"({"objects": [{"name": "B1", "components": [{"type": "CallbackProbe"}]}]})");
    restart();
    ASSERT_TRUE(engine::scenes(world()).load_scene("A"));
    // Set only after A has been requested, so that the wake of A1 is what uses it up.
    LoadOnWake::target = "B";
    step();  // A is applied at the end of this frame; its wake asks for B
    EXPECT_EQ(engine::scenes(world()).current_scene(), "A");
    EXPECT_NE(world().find("A2"), nullptr);
    Events a = take();
    // Exactly one wake and one enable show that A was finished in full, neither cut short nor
    // built twice.
    EXPECT_EQ(count(a, "A2:wake"), 1u);
    EXPECT_EQ(count(a, "A2:enable"), 1u);
    step();
    EXPECT_EQ(engine::scenes(world()).current_scene(), "B");
    EXPECT_NE(world().find("B1"), nullptr);
    EXPECT_EQ(world().find("A2"), nullptr);
}

// Writes a registered static as it is destroyed, as teardown code does.
class StaticWriter : public Component {
public:
    static inline int value = 0;

protected:
    // Writes a value other than the registered 0, so a late write that survives is visible.
    void on_destroy() override { value = 99; }
};
const engine::Registration<StaticWriter> static_writer_registration(
    "ReStaticWriter", [](auto& t) { t.static_field("value", &StaticWriter::value, 0); });

TEST_F(ReentrancyTest, AWorldReplacedInPlaceLeavesTheNewRunItsOwn) {
    engine::World* outer = &world();
    auto w = std::make_unique<engine::World>();
    w->create_object("Writer").add_component<StaticWriter>();
    ObjectRef old_object(&w->create_object("Old"));
    // The assignment destroys the old world only after the new one exists. Its teardown, with the
    // write of 99, therefore happens while another world is already in place.
    w = std::make_unique<engine::World>();  // the new one is built before the old one goes
    EXPECT_EQ(engine::World::current(), w.get());
    // The 99 was written after the new world was built, so setting statics at construction alone
    // would not give 0 here.
    EXPECT_EQ(StaticWriter::value, 0);
    // A reference into the old world must not resolve to some object of the new one.
    EXPECT_EQ(old_object.get(), nullptr);
    w.reset();
    // Worlds nest: when the inner one goes, the one that was current before it is current again.
    EXPECT_EQ(engine::World::current(), outer);
    EXPECT_EQ(old_object.get(), nullptr);
    world().create_object("Still").add_component<Probe>();  // the outer world still works
    step();
}

// "Call me again unless already pending": a chain of delayed calls.
class Chain : public Component {
public:
    int fired = 0;
    void link() {
        ++fired;
        // Works only if the call now running no longer counts as pending. Otherwise the first run
        // would see itself, schedule nothing, and the chain would end with fired at 1.
        if (!is_invoking("Link")) invoke("Link", 0.5);
    }
};
const engine::Registration<Chain> chain_registration("ReChain", [](auto& t) { t.op("Link", &Chain::link); });

TEST_F(ReentrancyTest, ADelayedCallIsNotPendingWhileItsOwnBodyRuns) {
    auto& chain = world().create_object("Chain").add_component<Chain>();
    chain.invoke("Link", 0.5);
    step(120);  // 2 s
    // Calls 0.5 s apart are 30 frames apart, so they fall after 30, 60, 90 and 120 frames.
    EXPECT_EQ(chain.fired, 4);
}

class Delayed : public Component {
public:
    int fired = 0;
    bool waited = false;
    void fire() { ++fired; }
    Routine wait_for(float seconds) {
        co_await engine::wait_seconds(seconds);
        waited = true;
    }
};
const engine::Registration<Delayed> delayed_registration("ReDelayed", [](auto& t) { t.op("Fire", &Delayed::fire); });

TEST_F(ReentrancyTest, FloatDelaysTakeTheFramesTheirDecimalValueGives) {
    struct Case {
        float seconds;
        int frames;
    };
    // Widened to double, 0.1f is slightly more than 0.1, and a plain comparison could cost a
    // seventh frame. A delay between two frames goes to the later one: 0.24 s is 14.4 frames at 60
    // a second, so it takes 15.
    for (Case c : {Case{0.1f, 6}, Case{0.24f, 15}, Case{0.4f, 24}, Case{2.f, 120}, Case{0.35f, 21}}) {
        SCOPED_TRACE(c.seconds);
        auto& d = world().create_object("D").add_component<Delayed>();
        d.invoke("Fire", c.seconds);
        d.start_routine(d.wait_for(c.seconds));
        // Stops one frame short, so that the checks catch a call that is early as well as one that
        // is late.
        step(c.frames - 1);
        EXPECT_EQ(d.fired, 0);
        EXPECT_FALSE(d.waited);
        step();
        EXPECT_EQ(d.fired, 1);
        EXPECT_TRUE(d.waited);
    }
}

// Leaves something behind when it goes, as a dying enemy drops loot.
class Dropper : public Component {
public:
    static inline bool in_disable = false;

protected:
    void on_disable() override {
        if (in_disable) world().create_object("Loot").add_component<Probe>();
    }
    void on_destroy() override {
        if (!in_disable) world().create_object("Loot").add_component<Probe>();
    }
};
const engine::Registration<Dropper> dropper_registration("ReDropper", nullptr);

TEST_F(ReentrancyTest, ObjectsMadeWhileAScenesUnloadsGoWithIt) {
    add_scene("Old", R"({"objects": [{"name": "Enemy", "components": [{"type": "ReDropper"}]}]})");
    add_scene("New", R"({"objects": [{"name": "Fresh"}]})");
    restart();
    // The flag makes each pass spawn from just one of the two callbacks, so the two moments of an
    // unload are tested apart.
    for (bool in_disable : {true, false}) {
        SCOPED_TRACE(in_disable ? "made in disable" : "made in destroy");
        Dropper::in_disable = in_disable;
        ASSERT_TRUE(engine::scenes(world()).load_scene_now("Old"));
        // Loading New unloads Old, and Enemy's callback creates Loot in the middle of that.
        ASSERT_TRUE(engine::scenes(world()).load_scene_now("New"));
        // Two frames would give a surviving Loot the time to start and update, which the event
        // counts below would show.
        step(2);
        EXPECT_EQ(world().find("Loot"), nullptr);
        Events events = take();
        EXPECT_EQ(count(events, "Loot:update"), 0u);
        EXPECT_EQ(count(events, "Loot:start"), 0u);
    }
}

TEST_F(ReentrancyTest, SurvivorsKeepTheTemplatesOfTheirScene) {
    add_scene("Home", R"({"objects": [{"name": "Keeper"}], "templates": [{"name": "Spark"}]})");
    add_scene("Away", R"({"objects": [{"name": "Other"}]})");
    restart();
    ASSERT_TRUE(engine::scenes(world()).load_scene_now("Home"));
    world().find("Keeper")->survive_loads();
    ASSERT_TRUE(engine::scenes(world()).load_scene_now("Away"));
    // Away has no templates of its own, so Spark can only come from Home, whose Keeper is still
    // there.
    Object* spark = engine::scenes(world()).instantiate("Spark");
    ASSERT_NE(spark, nullptr);
    EXPECT_EQ(spark->name(), "Spark");
}

TEST_F(ReentrancyTest, ANonFiniteTimeScaleIsRefusedAndThePreviousKept) {
    auto& d = world().create_object("D").add_component<Delayed>();
    world().set_time_scale(0.5);
    for (double bad : {std::nan(""), std::numeric_limits<double>::infinity()}) {
        std::size_t warnings_before = test_support::warnings().size();
        world().set_time_scale(bad);
        // The bad value is not clamped or replaced by 1: the scale set before it stays, with one
        // warning for each refusal.
        EXPECT_EQ(world().time().scale, 0.5);
        EXPECT_EQ(test_support::warnings().size(), warnings_before + 1);
    }
    d.invoke("Fire", 1);
    // 60 frames at half speed are 0.5 s of game time, so the call for 1 s is due only after 120.
    step(60);
    EXPECT_EQ(d.fired, 0);  // half speed: one second of game time takes two
    step(60);
    EXPECT_EQ(d.fired, 1);
}

struct ReWave : engine::Record {
    engine::Ref<Probe> banner;
    int count = 0;
};
const engine::RecordRegistration<ReWave> wave_registration(
    "ReWave", [](auto& r) { r.field("banner", &ReWave::banner).field("count", &ReWave::count); });

class Waves : public Component {
public:
    engine::Array<ReWave> waves;

protected:
    // The banner is a reference the scene has to fill in. Using it while unset is the
    // configuration error that the test provokes.
    void update() override { waves[0].banner->label = "shown"; }
};
const engine::Registration<Waves> waves_registration("ReWaves", [](auto& t) { t.field("waves", &Waves::waves); });

TEST_F(ReentrancyTest, AConfigurationErrorInARecordsFirstFieldNamesThatField) {
    // The record gives only its count, which leaves the banner unset.
    load_text(R"({"objects": [{"name": "W", "components": [{"type": "ReWaves", "fields": {"waves": [{"count": 1}]}}]}]})");
    step();
    auto w = test_support::warnings();
    ASSERT_EQ(w.size(), 1u);
    // The name must lead all the way down: the component's field, the index in the array, then the
    // field within the record.
    EXPECT_NE(w[0].find("field 'waves[0].banner'"), std::string::npos) << w[0];
}

}  // namespace
