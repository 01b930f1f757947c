// Engine frame costs: per-frame callbacks, delayed calls, building a scene from text.
#include <algorithm>
#include <coroutine>
#include <cstdint>
#include <memory>

#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "engine/ui/button.h"
#include "engine/scene/cooked_scene.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/json_reader.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/scene/scene_file.h"
#include "engine/ui/text_label.h"
#include "engine/core/world.h"
#include "floor/virtual_floor.h"


namespace {

using engine::Component;

constexpr double frame = 1.0 / 60.0;

class Spinner : public Component {
public:
    float angle = 0;
    int calls = 0;
    void tick() { ++calls; }

protected:
    void update() override { angle += 1.5f; }
};
static_assert(sizeof(Spinner) == bench_floor::spinner_bytes);
const engine::Registration<Spinner> spinner_registration("BenchSpinner",
                                                         [](auto& t) { t.op("tick", &Spinner::tick); });

// Per-frame cost per component: 1,000 active objects with 10 updating components each.
void BM_FramePerComponent(benchmark::State& state) {
    const int objects = 1000, per_object = 10;
    engine::World world;
    for (int i = 0; i < objects; ++i) {
        engine::Object& o = world.create_object("o" + std::to_string(i));
        for (int j = 0; j < per_object; ++j) o.add_component<Spinner>();
    }
    world.step(frame);  // first runs out of the way
    for (auto _ : state) world.step(frame);
    const double components = objects * per_object;
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * components));
    // Shown in seconds with an SI prefix: "5n" is 5 ns per component per frame.
    state.counters["seconds_per_component"] =
        benchmark::Counter(components, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FramePerComponent)->Unit(benchmark::kMicrosecond);

// Scheduling 10,000 delayed calls spread over 100 components and stepping until all fired.
void BM_DelayedCalls(benchmark::State& state) {
    const int calls = 10000, owners = 100;
    engine::World world;
    std::vector<Spinner*> spinners;
    for (int i = 0; i < owners; ++i) spinners.push_back(&world.create_object("o").add_component<Spinner>());
    world.step(frame);
    std::mt19937 random(1);
    std::uniform_real_distribution<double> delay(0, 0.1);
    std::vector<double> delays(calls);
    for (double& d : delays) d = delay(random);
    for (auto _ : state) {
        for (int i = 0; i < calls; ++i) spinners[i % owners]->invoke("tick", delays[i]);
        for (int f = 0; f < 7; ++f) world.step(frame);
    }
    int fired = 0;
    for (Spinner* s : spinners) fired += s->calls;
    if (fired != calls * static_cast<int>(state.iterations())) state.SkipWithError("not every delayed call fired");
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * calls);
}
BENCHMARK(BM_DelayedCalls)->Unit(benchmark::kMillisecond);

std::string thousand_object_scene() {
    std::string text = R"({"objects": [{"name": "Canvas", "components": [{"type": "BenchSpinner"}], "children": [)";
    for (int i = 0; i < 999; ++i) {
        if (i) text += ",";
        text += R"({"name": "Item)" + std::to_string(i) + R"(", "components": [
            {"type": "Text", "fields": {"text": "Item )" + std::to_string(i) + R"(", "color": [1, 0.5, 0.25, 1]}},
            {"type": "Image", "fields": {"color": [0.2, 0.2, 0.2], "fill_amount": 0.5}},
            {"type": "Button", "fields": {"interactable": true, "on_click": [
                {"target": "Canvas", "component": "BenchSpinner", "operation": "tick"}]}}]})";
    }
    return text + "]}]}";
}

// Builds `text` as a scene again and again (reading, checking, building,
// waking); the unload between runs is not timed.
void build_scene_repeatedly(benchmark::State& state, const std::string& text) {
    const std::string empty = R"({"objects": []})";
    engine::World world;
    for (auto _ : state) {
        if (!engine::scenes(world).load_scene_text_now(text, "bench.json", "Bench")) {
            state.SkipWithError("the scene text was refused");
            break;
        }
        state.PauseTiming();
        engine::scenes(world).load_scene_text_now(empty, "empty.json", "Empty");
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// Building a 1,000-object scene (3 widgets each) from its file text.
void BM_BuildSceneFromText(benchmark::State& state) {
    build_scene_repeatedly(state, thousand_object_scene());
    state.counters["objects"] = 1000;
}
BENCHMARK(BM_BuildSceneFromText)->Unit(benchmark::kMillisecond);

// Reads and checks `text` as a scene file again and again, building nothing.
void parse_scene_repeatedly(benchmark::State& state, const std::string& text) {
    engine::World world;  // the registry and asset catalogue are used while checking
    for (auto _ : state) {
        std::string error;
        auto file = engine::SceneFile::parse(text, "bench.json", "Bench", &error);
        if (!file) {
            state.SkipWithError(error.c_str());
            break;
        }
        benchmark::DoNotOptimize(file);
    }
}

// The reading and checking part of the above alone, to tell it from building.
void BM_ParseSceneText(benchmark::State& state) { parse_scene_repeatedly(state, thousand_object_scene()); }
BENCHMARK(BM_ParseSceneText)->Unit(benchmark::kMillisecond);

// Reading the same text into a JSON tree alone, without the scene checks.
void BM_ReadSceneJson(benchmark::State& state) {
    const std::string text = thousand_object_scene();
    for (auto _ : state) {
        engine::JsonError error;
        auto doc = engine::read_json(text, &error);
        if (!doc) {
            state.SkipWithError(error.reason.c_str());
            break;
        }
        benchmark::DoNotOptimize(doc);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadSceneJson)->Unit(benchmark::kMillisecond);

// ---- costs that must grow linearly: 1k, 10k and 100k -------------------------

// Half its routines wait a frame at a time (resumed every frame), half wait long.
class Waiter : public Component {
public:
    static engine::Routine every_frame() {
        for (;;) co_await engine::next_frame();
    }
    static engine::Routine wait_long() { co_await engine::wait_seconds(1e9); }

protected:
    void start() override { start_routine(++started_ % 2 ? every_frame() : wait_long()); }

private:
    static inline int started_ = 0;
};
const engine::Registration<Waiter> waiter_registration("BenchWaiter", nullptr);

void per_item(benchmark::State& state, double items) {
    state.counters["per_item"] =
        benchmark::Counter(items, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// One frame with N routines: the resume pass looks at each once.
void BM_FrameWithWaitingRoutines(benchmark::State& state) {
    const auto n = static_cast<int>(state.range(0));
    engine::World world;
    engine::Object& holder = world.create_object("holder");
    for (int i = 0; i < n; ++i) holder.add_component<Waiter>();
    world.step(frame);
    for (auto _ : state) world.step(frame);
    per_item(state, n);
}
BENCHMARK(BM_FrameWithWaitingRoutines)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The floor for the above: bare C++20 coroutines, half resumed every frame
// and half waiting long, each looked at once a frame through its handle.
struct BareRoutine {
    struct promise_type {
        BareRoutine get_return_object() { return {std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept {}
    };
    std::coroutine_handle<promise_type> handle;
};
BareRoutine bare_every_frame() {
    for (;;) co_await std::suspend_always{};
}
void BM_BareCoroutineHandles(benchmark::State& state) {
    const auto n = static_cast<int>(state.range(0));
    struct Entry {
        std::coroutine_handle<> handle;
        std::uint64_t wake_frame;
    };
    std::vector<Entry> routines;
    for (int i = 0; i < n; ++i) {
        auto h = bare_every_frame().handle;
        h.resume();  // runs to its first wait, as a started routine does
        routines.push_back({h, i % 2 ? 1 : UINT64_MAX});
    }
    std::uint64_t frame_number = 1;
    for (auto _ : state) {
        ++frame_number;
        for (Entry& r : routines)
            if (frame_number >= r.wake_frame) {
                r.handle.resume();
                r.wake_frame = frame_number + 1;
            }
    }
    for (Entry& r : routines) r.handle.destroy();
    per_item(state, n);
}
BENCHMARK(BM_BareCoroutineHandles)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// Removing N objects (roots, or children of one parent) and the end of frame that frees them.
void remove_objects(benchmark::State& state, bool under_one_parent) {
    const auto n = static_cast<int>(state.range(0));
    engine::World world;
    for (auto _ : state) {
        state.PauseTiming();
        engine::Object* parent = under_one_parent ? &world.create_object("parent") : nullptr;
        std::vector<engine::Object*> made;
        for (int i = 0; i < n; ++i) made.push_back(&world.create_object("o", parent));
        for (engine::Object* o : made) o->add_component<Spinner>();
        world.step(frame);
        state.ResumeTiming();
        for (engine::Object* o : made) o->remove();
        world.step(frame);
        state.PauseTiming();
        if (parent) parent->remove();
        world.step(frame);
        state.ResumeTiming();
    }
    per_item(state, n);
}
void BM_RemoveRoots(benchmark::State& state) { remove_objects(state, false); }
void BM_RemoveChildrenOfOneParent(benchmark::State& state) { remove_objects(state, true); }
BENCHMARK(BM_RemoveRoots)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RemoveChildrenOfOneParent)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// N updating components; "churn" also spawns one object and removes one every frame.
void frame_with_updates(benchmark::State& state, bool churn) {
    const auto n = static_cast<int>(state.range(0));
    engine::World world;
    for (int i = 0; i < n; ++i) world.create_object("o").add_component<Spinner>();
    world.step(frame);
    engine::ObjectRef last;
    for (auto _ : state) {
        if (churn) {
            if (engine::Object* o = last.get()) o->remove();
            engine::Object& spawned = world.create_object("spawned");
            spawned.add_component<Spinner>();
            last = engine::ObjectRef(&spawned);
        }
        world.step(frame);
    }
    per_item(state, n);
}
void BM_QuietFrame(benchmark::State& state) { frame_with_updates(state, false); }
void BM_FrameWithOneSpawnAndOneRemoval(benchmark::State& state) { frame_with_updates(state, true); }
BENCHMARK(BM_QuietFrame)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameWithOneSpawnAndOneRemoval)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// A frame of N updating components, one or ten to an object.
void BM_FrameComponents(benchmark::State& state) {
    const auto n = static_cast<int>(state.range(0));
    const auto per_object = static_cast<int>(state.range(1));
    engine::World world;
    for (int i = 0; i < n / per_object; ++i) {
        engine::Object& o = world.create_object("o");
        for (int j = 0; j < per_object; ++j) o.add_component<Spinner>();
    }
    world.step(frame);
    for (auto _ : state) world.step(frame);
    per_item(state, n);
}
BENCHMARK(BM_FrameComponents)
    ->ArgsProduct({{1000, 10000, 100000}, {1, 10}})
    ->ArgNames({"components", "per_object"})
    ->Unit(benchmark::kMicrosecond);

// The floor for the above: N heap objects of a component's size, each made
// with its own allocation in turn, and one virtual call to each a frame.
void BM_VirtualCallLoop(benchmark::State& state) {
    const auto n = static_cast<int>(state.range(0));
    std::vector<std::unique_ptr<bench_floor::Updater>> updaters;
    for (int i = 0; i < n; ++i) updaters.push_back(bench_floor::make_spinner());
    for (auto _ : state)
        for (auto& u : updaters) u->update();
    per_item(state, n);
}
BENCHMARK(BM_VirtualCallLoop)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// On a shared machine the fastest of several repetitions is the steadiest figure.
double fastest(const std::vector<double>& runs) { return *std::min_element(runs.begin(), runs.end()); }

// A flat scene of N objects, each with a Text and a Button bound to the first object.
std::string flat_scene(int n) {
    std::string text = R"({"objects": [{"name": "Root", "components": [{"type": "BenchSpinner"}]})";
    for (int i = 1; i < n; ++i)
        text += R"(,{"name": "Item)" + std::to_string(i) + R"(", "components": [
            {"type": "Text", "fields": {"text": "Item", "color": [1, 0.5, 0.25, 1]}},
            {"type": "Button", "fields": {"interactable": true, "on_click": [
                {"target": "Root", "component": "BenchSpinner", "operation": "tick"}]}}]})";
    return text + "]}";
}

// Building that scene from its text, and unloading it.
void BM_BuildSceneFile(benchmark::State& state) {
    const auto n = static_cast<int>(state.range(0));
    build_scene_repeatedly(state, flat_scene(n));
    per_item(state, n);
}
void BM_UnloadSceneFile(benchmark::State& state) {
    const auto n = static_cast<int>(state.range(0));
    const std::string text = flat_scene(n);
    const std::string empty = R"({"objects": []})";
    engine::World world;
    for (auto _ : state) {
        state.PauseTiming();
        engine::scenes(world).load_scene_text_now(text, "bench.json", "Bench");
        state.ResumeTiming();
        engine::scenes(world).load_scene_text_now(empty, "empty.json", "Empty");
    }
    per_item(state, n);
}
// Its parts: reading the JSON alone, and reading and checking the whole file (no world built).
void BM_ReadSceneFileJson(benchmark::State& state) {
    const std::string text = flat_scene(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        engine::JsonError error;
        benchmark::DoNotOptimize(engine::read_json(text, &error, 200, true));
    }
    per_item(state, static_cast<double>(state.range(0)));
}
void BM_CheckSceneFile(benchmark::State& state) {
    parse_scene_repeatedly(state, flat_scene(static_cast<int>(state.range(0))));
    per_item(state, static_cast<double>(state.range(0)));
}
// The same scene built from its cooked form (cooked once, outside the timing).
void BM_BuildSceneCooked(benchmark::State& state) {
    const auto n = static_cast<int>(state.range(0));
    const std::string text = flat_scene(n);
    const std::string empty = R"({"objects": []})";
    engine::World world;
    std::string error;
    auto file = engine::SceneFile::parse(text, "bench.json", "Bench", &error);
    if (!file) return state.SkipWithError(error.c_str());
    const std::string cooked = engine::cook_scene(*file, {{"Bench", engine::text_hash(text)}});
    for (auto _ : state) {
        state.PauseTiming();
        std::string bytes = cooked;  // as read from its file
        state.ResumeTiming();
        auto from_cooked = engine::uncook_scene(std::move(bytes), "bench.cooked", "Bench", &error);
        if (!from_cooked) {
            state.SkipWithError(error.c_str());
            break;
        }
        engine::scenes(world).load_file_now(std::move(from_cooked));
        state.PauseTiming();
        engine::scenes(world).load_scene_text_now(empty, "empty.json", "Empty");
        state.ResumeTiming();
    }
    per_item(state, n);
}
BENCHMARK(BM_BuildSceneFile)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);
BENCHMARK(BM_BuildSceneCooked)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);
BENCHMARK(BM_UnloadSceneFile)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);
BENCHMARK(BM_ReadSceneFileJson)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);
BENCHMARK(BM_CheckSceneFile)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);

// The same objects and fields made in code, for comparison with the file.
void BM_BuildSceneInCode(benchmark::State& state) {
    const auto n = static_cast<int>(state.range(0));
    const std::string empty = R"({"objects": []})";
    engine::World world;
    for (auto _ : state) {
        engine::Object& root = world.create_object("Root");
        Spinner& spinner = root.add_component<Spinner>();
        for (int i = 1; i < n; ++i) {
            engine::Object& o = world.create_object("Item" + std::to_string(i));
            auto& text = o.add_component<engine::Text>();
            text.text = "Item";
            text.color = {1, 0.5f, 0.25f, 1};
            auto& button = o.add_component<engine::Button>();
            button.interactable = true;
            button.add_binding(spinner, "tick");
        }
        state.PauseTiming();
        engine::scenes(world).load_scene_text_now(empty, "empty.json", "Empty");
        state.ResumeTiming();
    }
    per_item(state, n);
}
BENCHMARK(BM_BuildSceneInCode)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);

// Spawning N copies of a template during play: a checked file's build alone.
void BM_InstantiateTemplate(benchmark::State& state) {
    const auto n = static_cast<int>(state.range(0));
    const std::string text = R"({"objects": [], "templates": [{"name": "Item", "components": [
        {"type": "BenchSpinner"},
        {"type": "Text", "fields": {"text": "Item", "color": [1, 0.5, 0.25, 1]}},
        {"type": "Button", "fields": {"interactable": true, "on_click": [
            {"target": ".", "component": "BenchSpinner", "operation": "tick"}]}}]}]})";
    engine::World world;
    for (auto _ : state) {
        state.PauseTiming();
        engine::scenes(world).load_scene_text_now(text, "spawn.json", "Spawn");
        state.ResumeTiming();
        for (int i = 0; i < n; ++i) engine::scenes(world).instantiate("Item", nullptr);
    }
    per_item(state, n);
}
BENCHMARK(BM_InstantiateTemplate)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);

// An idle menu frame: a few widgets and two held keys.
void BM_IdleMenuFrame(benchmark::State& state) {
    engine::World world;
    for (int i = 0; i < 20; ++i) world.create_object("w").add_component<Spinner>();
    world.input().press("Shift");
    world.input().press("Space");
    world.step(frame);
    for (auto _ : state) world.step(frame);
}
BENCHMARK(BM_IdleMenuFrame)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
