// Engine frame costs: per-frame callbacks, delayed calls, building a scene from text.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "engine/json_value.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/registry.h"
#include "engine/scene_file.h"
#include "engine/world.h"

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

// Building a 1,000-object scene (3 widgets each) from its file text.
void BM_BuildSceneFromText(benchmark::State& state) {
    const std::string text = thousand_object_scene();
    const std::string empty = R"({"objects": []})";
    engine::World world;
    for (auto _ : state) {
        if (!world.load_scene_text_now(text, "bench.json", "Bench")) {
            state.SkipWithError("the scene text was refused");
            break;
        }
        state.PauseTiming();
        world.load_scene_text_now(empty, "empty.json", "Empty");  // tearing down is not the cost measured
        state.ResumeTiming();
    }
    state.counters["objects"] = 1000;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_BuildSceneFromText)->Unit(benchmark::kMillisecond);

// The reading and checking part of the above alone, to tell it from building.
void BM_ParseSceneText(benchmark::State& state) {
    const std::string text = thousand_object_scene();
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

}  // namespace

BENCHMARK_MAIN();
