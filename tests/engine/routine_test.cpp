// Routines and delayed named calls under World::step: waits measured in
// scaled time, one-frame waits, stopping on hide and removal, time scale 0.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/routine.h"
#include "support/test_support.h"

namespace {

using engine::Component;
using engine::Object;
using engine::Routine;
using Events = std::vector<std::string>;

// Steps a world frame by frame and checks in which frame its routines and delayed calls ran. The
// components write entries such as ping@7, a word and the current frame number, into this one
// list. SetUp clears it, loads a scene with a Flasher on Root/Light and takes one step, so each
// test begins with frame 1 behind it. From there a wait of 0.1 s, six frames at 60 a second, ends
// in frame 7.
Events g_events;

class Flasher : public Component {
public:
    int updates = 0;
    bool tick_from_update = false;

    // Each press is its own routine.
    void press() { start_routine(flash(++presses_)); }
    void tick() { start_routine(ticking()); }
    void ping() { note("ping"); }
    void pong() { note("pong"); }
    void pang() { note("pang"); }
    // Scheduled as a delayed call itself, this cancels another call from inside the pass that runs
    // them.
    void hush() { cancel_invoke("ping"); }

protected:
    void update() override {
        ++updates;
        if (tick_from_update) {
            // Cleared before the routine starts, so a single update starts it and later ones do
            // not.
            tick_from_update = false;
            tick();
        }
    }

private:
    void note(const std::string& what) { g_events.push_back(what + "@" + std::to_string(world().time().frame)); }
    Routine flash(int id) {
        note(std::to_string(id) + ":begin");
        co_await engine::wait_seconds(0.1);
        note(std::to_string(id) + ":end");
    }
    Routine ticking() {
        for (int i = 0; i < 3; ++i) {
            // Noted before the wait, so the first tick belongs to the frame that starts the
            // routine and the last to two frames later.
            note("tick");
            co_await engine::next_frame();
        }
    }
    int presses_ = 0;
};
const engine::Registration<Flasher> flasher_registration("RoutineFlasher", [](auto& t) {
    t.op("press", &Flasher::press).op("ping", &Flasher::ping).op("pong", &Flasher::pong).op("pang", &Flasher::pang).op("hush", &Flasher::hush);
});

// Changes the list of routines from inside its own resumes.
class Juggler : public Component {
public:
    // Starts `count` routines from inside a resume in its third frame.
    Routine spawning(int count) {
        // Started after frame 1, it resumes in frame 2 and again in frame 3, where it spawns.
        co_await engine::next_frame();
        co_await engine::next_frame();
        for (int i = 0; i < count; ++i) start_routine(no_wait());
        note("spawner");
        co_await engine::next_frame();
        note("spawner");
    }
    // Hides its own object, which stops it while it runs.
    Routine hiding_itself(bool then_fail) {
        co_await engine::next_frame();
        // The routine cannot be destroyed on the spot, since its own code is still running. It
        // goes on to its next wait or its failure and is not resumed after that.
        object().set_active(false);
        if (then_fail) throw std::runtime_error("broke after hiding");
        co_await engine::next_frame();
        note("after hiding");
    }
    static Routine one_frame() { co_await engine::next_frame(); }

private:
    Routine no_wait() {
        // Even a wait of zero suspends the routine, so it wakes in a later pass and not inside
        // start_routine.
        co_await engine::wait_seconds(0);
        note("woke");
    }
    void note(const std::string& what) { g_events.push_back(what + "@" + std::to_string(world().time().frame)); }
};
const engine::Registration<Juggler> juggler_registration("RoutineJuggler", nullptr);

class RoutineTest : public test_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        g_events.clear();
        load_text(R"({"objects": [{"name": "Root", "children": [
            {"name": "Light", "components": [{"type": "RoutineFlasher"}]}]}]})");
        light = world().find("Root/Light");
        flasher = light->find_component<Flasher>();
        // After this step the frame number is 1 and updates is 1; the numbers expected in the
        // tests count from there.
        step();  // first runs are behind us
    }
    Events take() { return std::exchange(g_events, {}); }

    Object* light = nullptr;
    Flasher* flasher = nullptr;
};

TEST_F(RoutineTest, TenthOfASecondWaitEndsAfterExactlySixFramesAndPressesRunInOrder) {
    flasher->press();
    flasher->press();
    EXPECT_EQ(take(), (Events{"1:begin@1", "2:begin@1"}));  // each runs to its first wait at once
    step(5);
    EXPECT_TRUE(take().empty());
    step();
    EXPECT_EQ(take(), (Events{"1:end@7", "2:end@7"}));
}

TEST_F(RoutineTest, NextFrameResumesInTheNextFrame) {
    flasher->tick();  // between frames
    step(3);
    EXPECT_EQ(take(), (Events{"tick@1", "tick@2", "tick@3"}));
    // Frames 2 to 4 have passed, so the next update is frame 5's. The routine started there must
    // not be resumed a second time in that same frame, which would put two ticks at 5.
    flasher->tick_from_update = true;  // inside frame 5's update
    step(3);
    EXPECT_EQ(take(), (Events{"tick@5", "tick@6", "tick@7"}));
}

TEST_F(RoutineTest, HidingStopsRoutinesButDelayedCallsKeepRunning) {
    flasher->press();
    flasher->invoke("ping", 0.1);
    take();
    // The parent is hidden, not Light itself, so the stop has to reach components further down.
    world().find("Root")->set_active(false);
    EXPECT_TRUE(flasher->is_invoking("ping"));
    step(10);
    // Only the delayed call is left: an entry 1:end@7 would mean that the routine had outlived the
    // hide.
    EXPECT_EQ(take(), (Events{"ping@7"}));
    EXPECT_EQ(flasher->updates, 1);  // no per-frame callbacks while hidden

    // Showing again does not bring the stopped routine back.
    world().find("Root")->set_active(true);
    step(10);
    EXPECT_TRUE(take().empty());
}

TEST_F(RoutineTest, RemovalStopsRoutinesAndCancelsDelayedCalls) {
    flasher->press();
    flasher->invoke("ping", 0.05);
    take();
    light->remove();
    step(10);
    EXPECT_TRUE(take().empty());
}

TEST_F(RoutineTest, TimeScaleZeroFreezesWaitsAndDelayedCallsButNotUpdates) {
    flasher->press();
    flasher->invoke("ping", 0.1);
    take();
    world().set_time_scale(0);
    step(30);
    EXPECT_TRUE(take().empty());
    // One update from SetUp and 30 while time stood still.
    EXPECT_EQ(flasher->updates, 31);
    EXPECT_DOUBLE_EQ(world().time().delta, 0.0);

    world().set_time_scale(1);
    step(5);
    EXPECT_TRUE(take().empty());
    step();
    // Frames 2 to 31 add no game time, so the 0.1 s are used up by the six frames after them, 32
    // to 37.
    EXPECT_EQ(take(), (Events{"ping@37", "1:end@37"}));  // delayed calls before routines
}

TEST_F(RoutineTest, DelayedCallsRunInDueOrderTiesInSchedulingOrder) {
    flasher->invoke("pong", 0.2);
    flasher->invoke("pang", 0.1);
    flasher->invoke("ping", 0.1);
    flasher->invoke("ping", 0.5);
    // Takes away both pending pings, the one for 0.1 s and the one for 0.5 s. The second would be
    // due only after the 12 steps below, so is_invoking is what shows it gone.
    flasher->cancel_invoke("ping");
    EXPECT_FALSE(flasher->is_invoking("ping"));
    EXPECT_TRUE(flasher->is_invoking("pong"));
    step(12);
    // Equal delays keep the order of scheduling, but pong, scheduled first, is due later: 0.1 s
    // gives frame 7 and 0.2 s gives frame 13.
    EXPECT_EQ(take(), (Events{"pang@7", "pong@13"}));
    EXPECT_FALSE(flasher->is_invoking("pong"));
}

TEST_F(RoutineTest, ADelayedCallCanCancelOneDueInTheSameFrame) {
    // All three are due in frame 7 and hush was scheduled first, so it runs first and ping has to
    // drop out of a pass already under way. Pong, behind it, must still run.
    flasher->invoke("hush", 0.1);
    flasher->invoke("ping", 0.1);
    flasher->invoke("pong", 0.1);
    step(6);
    EXPECT_EQ(take(), (Events{"pong@7"}));
}

TEST_F(RoutineTest, DelayedCallOfAnUnknownOperationIsLoggedAndDropped) {
    flasher->invoke("no_such", 0.1);
    // The warning comes from invoke itself, before any frame has passed, and names the object by
    // its path.
    ASSERT_EQ(test_support::warnings().size(), 1u);
    EXPECT_NE(test_support::warnings()[0].find("no operation 'no_such'"), std::string::npos);
    EXPECT_NE(test_support::warnings()[0].find("object 'Root/Light'"), std::string::npos);
    step(10);
    EXPECT_TRUE(take().empty());
}

TEST_F(RoutineTest, RoutinesStartedFromInsideAResumeWaitForTheNextPassAndTheirStarterKeepsItsWait) {
    auto& juggler = light->add_component<Juggler>();
    // Started first, so its slot comes before those of the 32 short routines.
    juggler.start_routine(juggler.spawning(64));
    for (int i = 0; i < 32; ++i) juggler.start_routine(Juggler::one_frame());
    step();  // the 32 end in frame 2: their slots, after the spawner's, are free
    EXPECT_TRUE(take().empty());
    step();  // frame 3: 32 of the new routines reuse those slots, 32 grow the list under the pass
    // The new routines wait zero seconds and would be due at once, yet none may wake in the pass
    // that started them.
    EXPECT_EQ(take(), Events{"spawner@3"});
    step();
    Events expected{"spawner@4"};
    // The spawner comes first because its slot does. That it appears at all shows its own wait was
    // kept when the list grew under it.
    expected.insert(expected.end(), 64, "woke@4");
    EXPECT_EQ(take(), expected);
    EXPECT_FALSE(world().timer_pending());
}

TEST_F(RoutineTest, ARoutineStoppedWhileItRunsEndsAtOnceAndItsFailureNamesItsOwner) {
    for (bool then_fail : {false, true}) {
        SCOPED_TRACE(then_fail);
        // Without this the warning left by one pass would be counted in another.
        engine::log().clear();
        Object& holder = world().create_object("Juggling");
        auto& juggler = holder.add_component<Juggler>();
        juggler.start_routine(juggler.hiding_itself(then_fail));
        step(3);
        // Shown again, the object must not bring the stopped routine back to its last note.
        holder.set_active(true);
        step(3);
        EXPECT_TRUE(take().empty());
        EXPECT_FALSE(world().timer_pending());
        // The world is the same in both passes, so a slot that was not given back would make this
        // 2 in the second.
        EXPECT_EQ(world().footprint().routine_slots, 1u);  // its slot was given back and taken again
        auto lines = test_support::warnings();
        ASSERT_EQ(lines.size(), then_fail ? 1u : 0u);
        if (then_fail) {
            EXPECT_NE(lines[0].find("broke after hiding"), std::string::npos) << lines[0];
            // The owner is already hidden and the routine stopped when it throws, but the message
            // still has to name both object and component.
            EXPECT_NE(lines[0].find("object 'Juggling', component 'RoutineJuggler'"), std::string::npos) << lines[0];
        }
        holder.remove();
        step();
    }
}

}  // namespace
