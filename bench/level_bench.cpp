// One whole fighting level played by the bot, headless: from loading the
// shipped fighting scene to its level-complete panel. Reports simulated
// seconds per wall second and the process's peak memory.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/store/key_value_store.h"
#include "engine/scene/scene_loader.h"
#include "engine/store/player_store.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "game/core/Game_Controller.h"
#include "game/gameplay/uiManager.h"
#include "platform/fighting/InputManager.h"

namespace {

constexpr double frame = 1.0 / 60.0;

double peak_rss_mib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// Plays day level `level` to its result panel; the simulated seconds it took.
double play_level(engine::KeyValueStore& store, int level) {
    engine::WorldConfig config;
    config.data_dir = DUSKLINE_DATA_DIR;
    engine::World world(config);
    engine::give_store(world, &store);
    store.set_string("ModeType", "Day");
    Game_Controller::Instance()->selected_Level = level;
    platform::InputManager::autoplay = true;
    if (!engine::scenes(world).load_scene_now("DayScene")) return 0;
    double simulated = 0;
    // A win shows its panel 5 s after the end; 120 s bounds a level that never ends.
    while (simulated < 120) {
        world.step(frame);
        simulated += frame;
        if (uiManager::um && uiManager::um->levelCompletePanel->active_self()) break;
    }
    return simulated;
}

void BM_WholeLevelByTheBot(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    auto dir = std::filesystem::temp_directory_path() / ("duskline-level-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto store = engine::KeyValueStore::open(dir / "prefs.db");
    double simulated = 0;
    for (auto _ : state) {
        engine::log().clear();
        simulated += play_level(*store, level);
    }
    store.reset();
    std::filesystem::remove_all(dir);
    state.counters["simulated_s_per_wall_s"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
    state.counters["simulated_s_per_level"] = simulated / static_cast<double>(state.iterations());
    state.counters["peak_rss_MiB"] = peak_rss_mib();
}
// Level 1 (two raiders) and level 6 (seven); rates per wall second, the
// store's durable writes included.
BENCHMARK(BM_WholeLevelByTheBot)->Arg(0)->Arg(5)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
