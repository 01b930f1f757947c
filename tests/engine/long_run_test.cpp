// A long run keeps the engine's memory bounded: its lists, the delayed calls
// of components long gone, and the log.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "engine/core/log.h"
#include "engine/scene/scene_loader.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/routine.h"
#include "support/test_support.h"

namespace {

using engine::Component;
using engine::ObjectRef;

// Spawned every frame: a routine that keeps waiting, a delayed call, per-frame work.
class Churner : public Component {
public:
    int pings = 0;
    void ping() {
        ++pings;
        invoke("Ping", 0.1);
    }
    static engine::Routine pulse() {
        for (;;) co_await engine::wait_seconds(0.05f);
    }

protected:
    void start() override {
        start_routine(pulse());
        invoke("Ping", 0.1);
    }
    void update() override { ++updates_; }

private:
    int updates_ = 0;
};
const engine::Registration<Churner> churner_registration("LongChurner", [](auto& t) { t.op("Ping", &Churner::ping); });

#if defined(__SANITIZE_ADDRESS__)
// The million takes about 1 s here but some 70 s under the sanitizers: there
// a shorter run, still across 50 pause cycles, keeps CI quick.
constexpr int kFrames = 50'000;
#else
constexpr int kFrames = 1'000'000;
#endif

TEST(LongRun, AMillionFramesOfSpawningRemovalRoutinesAndDelayedCallsStayWithinAFixedBound) {
    engine::World world;
    constexpr int alive = 32;  // each spawned object lives this many frames
    std::array<ObjectRef, alive> ring;
    engine::World::Footprint worst{};
    auto grow = [](std::size_t& worst_value, std::size_t now) { worst_value = std::max(worst_value, now); };
    for (int f = 0; f < kFrames; ++f) {
        // Paused for 500 frames in every 1,000: waits and calls stand still meanwhile.
        if (f % 500 == 0) world.set_time_scale(f % 1000 == 0 ? 0.0 : 1.0);
        ObjectRef& slot = ring[static_cast<std::size_t>(f % alive)];
        if (engine::Object* old = slot.get()) old->remove();
        engine::Object& o = world.create_object("spawn");
        o.add_component<Churner>();
        slot = ObjectRef(&o);
        world.step(test_support::frame);
        if (f % 1000 == 999) {
            auto now = world.footprint();
            grow(worst.object_slots, now.object_slots);
            grow(worst.component_slots, now.component_slots);
            grow(worst.routine_slots, now.routine_slots);
            grow(worst.pending_invokes, now.pending_invokes);
            grow(worst.updatables, now.updatables);
            grow(worst.start_queue, now.start_queue);
        }
    }
    EXPECT_EQ(world.object_count(), static_cast<std::size_t>(alive));
    // A fixed bound, whatever the length of the run: a few times what is alive at once.
    constexpr std::size_t bound = 4 * alive + 64;
    EXPECT_LE(worst.object_slots, bound);
    EXPECT_LE(worst.component_slots, bound);
    EXPECT_LE(worst.routine_slots, bound);
    EXPECT_LE(worst.pending_invokes, bound);
    EXPECT_LE(worst.updatables, bound);
    EXPECT_LE(worst.start_queue, bound);
}

// Loads with no frame between them: the starts of objects that never saw a
// frame go with their scene.
TEST(LongRun, ScenesLoadedBackToBackWithoutAFrameLeaveNoStartsBehind) {
    engine::World world;
    const std::string scene = R"({"objects": [{"name": "A", "components": [{"type": "LongChurner"}]},
                                             {"name": "B", "components": [{"type": "LongChurner"}]}]})";
    for (int i = 0; i < 100; ++i) ASSERT_TRUE(engine::scenes(world).load_scene_text_now(scene, "churn.json", "Churn"));
    for (int i = 0; i < 100; ++i) world.create_object("made").add_component<Churner>();
    ASSERT_TRUE(engine::scenes(world).load_scene_text_now(scene, "churn.json", "Churn"));
    EXPECT_EQ(world.footprint().start_queue, 2u);
    world.step(test_support::frame);
    EXPECT_EQ(world.footprint().start_queue, 0u);
    EXPECT_EQ(world.footprint().pending_invokes, 2u);  // the two live ones started
}

TEST(LongRun, TheLogKeepsItsNewestLinesAndSaysWhatWasLetGo) {
    engine::Log log;
    log.set_capacity(100, 1u << 20);
    for (int i = 0; i < 1000; ++i) log.warning("line " + std::to_string(i));
    EXPECT_EQ(log.size(), 1000u);  // numbered as written
    auto kept = log.lines();
    ASSERT_EQ(kept.size(), 100u);
    EXPECT_EQ(kept.front().text, "line 900");
    EXPECT_EQ(kept.back().text, "line 999");

    std::size_t first = 0;
    auto since = log.lines_since(950, &first);  // all still there
    EXPECT_EQ(first, 950u);
    ASSERT_EQ(since.size(), 50u);
    EXPECT_EQ(since.front().text, "line 950");
    since = log.lines_since(10, &first);  // 10..899 are gone: the reader can tell
    EXPECT_EQ(first, 900u);
    EXPECT_EQ(since.size(), 100u);
    EXPECT_TRUE(log.lines_since(1000, &first).empty());

    log.set_capacity(1000, 64);  // a byte bound too: long lines go sooner
    EXPECT_LE(log.lines().size(), 64u / 8);
    log.clear();
    EXPECT_EQ(log.size(), 0u);
}

}  // namespace
