// Scene changes by name and build index: synchronous at the end of the frame,
// asynchronous with progress, survivors, reloads, the build list file.
#include <gtest/gtest.h>

#include "engine/core/object.h"
#include "engine/scene/scene_loader.h"
#include "engine/core/registry.h"
#include "support/test_support.h"

namespace {

using engine::Component;
using engine::Object;
using engine::ObjectRef;
using Events = std::vector<std::string>;

// A reference to the list the probes write into, not a copy, so clearing or moving from it here
// empties the shared list. Tests compare whole lists, so entries left from setup would break them.
Events& g_events = test_support::callback_events();

constexpr const char* kSceneA = R"({"objects": [
    {"name": "A1", "components": [{"type": "CallbackProbe"}]},
    {"name": "Keeper", "components": [{"type": "CallbackProbe"}]}]})";
constexpr const char* kSceneB = R"({"objects": [
    {"name": "B1", "components": [{"type": "CallbackProbe"}]},
    {"name": "B2", "components": [{"type": "CallbackProbe"}]}]})";

// Asks for an immediate scene swap from inside its update.
class Swapper : public Component {
protected:
    // Runs while the world is still going through its components, which is the case the last test
    // needs. The third argument becomes the scene's name although "Inline" was never added to the
    // build list.
    void update() override { engine::scenes(world()).load_scene_text_now(kSceneB, "inline.json", "Inline"); }
};
const engine::Registration<Swapper> swapper_registration("LoadSwapper", nullptr);

class SceneLoadingTest : public test_support::WorldTest {
protected:
    // The order of the add_scene calls sets the build indices: Alpha is 0 and Beta is 1, which the
    // index checks rely on. The one step lets the start callbacks of Alpha's probes run before the
    // list is cleared, so later lists for A1 and Keeper begin with update.
    void SetUp() override {
        WorldTest::SetUp();
        add_scene("Alpha", kSceneA);
        add_scene("Beta", kSceneB);
        ASSERT_TRUE(engine::scenes(world()).load_scene_now("Alpha"));
        step();
        g_events.clear();
    }
    // Hands over the events since the last call and leaves the list empty, so each comparison
    // covers only the steps between two calls.
    Events take() { return std::exchange(g_events, {}); }
};

// The call itself only notes the request: name, objects and event list stay as they were until the
// next step ends.
TEST_F(SceneLoadingTest, SynchronousLoadAppliesAtTheEndOfTheFrame) {
    ASSERT_TRUE(engine::scenes(world()).load_scene("Beta"));
    EXPECT_EQ(engine::scenes(world()).current_scene(), "Alpha");
    EXPECT_NE(world().find("A1"), nullptr);
    EXPECT_TRUE(take().empty());

    step();
    // The old scene gets its full update first. Then each old object is disabled and destroyed,
    // and only after the last of them is each new object woken and enabled. No start appears,
    // because that waits for the next frame.
    EXPECT_EQ(take(), (Events{"A1:update", "Keeper:update", "A1:disable", "A1:destroy", "Keeper:disable",
                              "Keeper:destroy", "B1:wake", "B1:enable", "B2:wake", "B2:enable"}));
    EXPECT_EQ(engine::scenes(world()).current_scene(), "Beta");
    EXPECT_EQ(engine::scenes(world()).current_scene_index(), 1);
    EXPECT_EQ(world().find("A1"), nullptr);
    step();
    // Both starts come before the first update, so an update may count on every new object having
    // started.
    EXPECT_EQ(take(), (Events{"B1:start", "B2:start", "B1:update", "B2:update"}));
}

TEST_F(SceneLoadingTest, AsynchronousLoadRisesToNinetyPercentThenReplacesTheScene) {
    auto load = engine::scenes(world()).load_scene_async("Beta");
    ASSERT_FALSE(load->failed);
    EXPECT_FALSE(load->done);
    float last = load->progress;
    bool reached_ninety = false;
    int frames = 0;
    // The limit of 20 frames turns a load that never finishes into a failed assertion below
    // instead of an endless loop.
    while (!load->done && frames < 20) {
        step();
        ++frames;
        // The checks that follow describe the old scene, which is gone once the load is done.
        if (load->done) break;
        EXPECT_GE(load->progress, last);
        EXPECT_LE(load->progress, 0.9f);
        EXPECT_EQ(engine::scenes(world()).current_scene(), "Alpha");
        EXPECT_NE(world().find("A1"), nullptr);
        // Remembers that 0.9 was seen in a frame where Alpha was still current, since progress may
        // have moved on when the loop ends.
        reached_ninety = reached_ninety || load->progress >= 0.9f;
        last = load->progress;
    }
    ASSERT_TRUE(load->done);
    EXPECT_TRUE(reached_ninety);
    EXPECT_GT(frames, 1);
    EXPECT_EQ(engine::scenes(world()).current_scene(), "Beta");
    EXPECT_EQ(world().find("A1"), nullptr);
    EXPECT_NE(world().find("B2"), nullptr);
}

TEST_F(SceneLoadingTest, AsynchronousLoadReplacedByANewerLoadSaysItWillNotFinish) {
    auto load = engine::scenes(world()).load_scene_async("Beta");
    step();
    ASSERT_TRUE(engine::scenes(world()).load_scene("Alpha"));
    // The flag is set by the newer request itself, before another frame has run.
    EXPECT_TRUE(load->failed);
    EXPECT_EQ(test_support::warnings(),
              (std::vector<std::string>{"loading scene 'Beta' was replaced by a newer load"}));
    // Five more frames would be enough for a load still alive to swap Beta in. A1 is found because
    // the newer load built Alpha again.
    step(5);
    EXPECT_FALSE(load->done);
    EXPECT_NE(world().find("A1"), nullptr);
}

TEST_F(SceneLoadingTest, ObjectsMarkedToSurviveMoveAcross) {
    Object* keeper = world().find("Keeper");
    // Taken before the swap so that the object found afterwards can be compared with the very same
    // instance.
    ObjectRef kept(keeper);
    keeper->survive_loads();
    engine::scenes(world()).load_scene("Beta");
    step();
    Events events = take();
    // The prefix "Keeper:d" matches both "Keeper:disable" and "Keeper:destroy", so one search
    // rules out either.
    for (const auto& e : events) EXPECT_EQ(e.find("Keeper:d"), std::string::npos) << e;
    EXPECT_EQ(world().find("Keeper"), kept.get());
    step();
    // Keeper has no second start, as it was started under Alpha, and it updates ahead of the
    // objects that came with Beta.
    EXPECT_EQ(take(), (Events{"B1:start", "B2:start", "Keeper:update", "B1:update", "B2:update"}));
}

TEST_F(SceneLoadingTest, ReloadOfTheCurrentSceneByNameAndByIndex) {
    for (bool by_index : {false, true}) {
        SCOPED_TRACE(by_index ? "by index" : "by name");
        ObjectRef old(world().find("A1"));
        // Alpha is current in both rounds, so the index passed is 0 and both calls name the scene
        // already loaded.
        ASSERT_TRUE(by_index ? engine::scenes(world()).load_scene(engine::scenes(world()).current_scene_index()) : engine::scenes(world()).load_scene("Alpha"));
        step();
        // The reference turns false when its object is destroyed, which shows the reload built new
        // objects rather than keeping the old ones.
        EXPECT_FALSE(old);
        ASSERT_NE(world().find("A1"), nullptr);
        EXPECT_NE(world().find("A1"), old.get());
        Events events = take();
        auto destroyed = std::find(events.begin(), events.end(), "A1:destroy");
        auto woken = std::find(events.begin(), events.end(), "A1:wake");
        // Both ends are checked first, because a missing wake would give the end iterator and make
        // the order comparison true by itself.
        EXPECT_TRUE(destroyed != events.end() && woken != events.end() && destroyed < woken);
        EXPECT_EQ(engine::scenes(world()).current_scene(), "Alpha");
        // Still A1 and Keeper alone: a reload replaces the objects and does not add a second set.
        EXPECT_EQ(world().object_count(), 2u);
    }
}

TEST_F(SceneLoadingTest, UnknownScenesAreRefusedWithAMessage) {
    EXPECT_FALSE(engine::scenes(world()).load_scene("Gamma"));
    // With two scenes in the list the valid indices are 0 and 1, so 2 is the first one past the
    // end.
    EXPECT_FALSE(engine::scenes(world()).load_scene(2));
    EXPECT_FALSE(engine::scenes(world()).load_scene(-1));
    // A refused asynchronous load still returns a handle that can be read, with its failed flag
    // already set.
    EXPECT_TRUE(engine::scenes(world()).load_scene_async("Gamma")->failed);
    auto lines = test_support::warnings();
    // One warning for each of the four refusals, in the order of the calls, which lets the lines
    // below pick them by position.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_NE(lines[0].find("'Gamma'"), std::string::npos);
    EXPECT_NE(lines[1].find("build index 2"), std::string::npos);
    step();
    EXPECT_EQ(engine::scenes(world()).current_scene(), "Alpha");
}

TEST_F(SceneLoadingTest, BuildListFileIsReadAtStart) {
    test_support::write_file(dir_.path() / "scenes" / "build_list.json",
                             R"({"scenes": [{"name": "Beta", "file": "Beta.json"},
                                            {"name": "Alpha", "file": "Alpha.json"}]})");
    // Drops the entries the fixture added, and the file lists the scenes in the opposite order, so
    // Alpha at index 1 can only have come from the file.
    build_list_.clear();
    restart();
    ASSERT_EQ(engine::scenes(world()).build_list().size(), 2u);
    EXPECT_EQ(engine::scenes(world()).scene_index("Alpha"), 1);
    EXPECT_EQ(engine::scenes(world()).scene_index("Gamma"), -1);
    g_events.clear();
    ASSERT_TRUE(engine::scenes(world()).load_scene(0));
    step();
    EXPECT_EQ(engine::scenes(world()).current_scene(), "Beta");
    EXPECT_NE(world().find("B1"), nullptr);
}

TEST_F(SceneLoadingTest, TeardownDuringAnAsynchronousLoadDoesNotBuildTheNewScene) {
    auto load = engine::scenes(world()).load_scene_async("Beta");
    step(3);
    ASSERT_FLOAT_EQ(load->progress, 0.9f);  // the next end of frame would swap
    // Discards the updates of the three frames so that the next list holds teardown events only.
    take();
    world_.reset();
    EXPECT_EQ(take(), (Events{"A1:disable", "A1:destroy", "Keeper:disable", "Keeper:destroy"}));
    // The handle stays readable after the world is gone, and reports that the load never
    // completed.
    EXPECT_FALSE(load->done);
}

TEST_F(SceneLoadingTest, ImmediateLoadAskedForInsideAFrameWaitsForItsEnd) {
    // The swap must not pull the objects out from under the running loop.
    world().find("A1")->add_component<Swapper>();
    // Removes anything logged before the step, so the list starts with the frame in which the swap
    // is asked for.
    g_events.clear();
    step();
    // A1 asks for the swap during its update, yet Keeper still updates before anything is
    // disabled. The order is the same as for a load that was requested between frames.
    EXPECT_EQ(take(), (Events{"A1:update", "Keeper:update", "A1:disable", "A1:destroy", "Keeper:disable",
                              "Keeper:destroy", "B1:wake", "B1:enable", "B2:wake", "B2:enable"}));
    EXPECT_EQ(engine::scenes(world()).current_scene(), "Inline");
}

}  // namespace
