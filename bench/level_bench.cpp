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
#include "platform/fighting/Fight.h"
#include "platform/fighting/InputManager.h"

namespace {

constexpr double frame = 1.0 / 60.0;

double peak_rss_mib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// Plays level `level` of `mode` to its result panel (won or lost); the simulated seconds it took.
double play_level(engine::KeyValueStore& store, const char* mode, int level) {
    engine::WorldConfig config;
    config.data_dir = DUSKLINE_DATA_DIR;
    engine::World world(config);
    engine::give_store(world, &store);
    store.set_string("ModeType", mode);
    auto gc = Game_Controller::Instance();
    gc->selected_Level = gc->selected_Level_Night = level;
    gc->chosen_weapon = "Sniper";  // the best loadout: the longest fights, every one won
    gc->active_Car_no = 3;
    platform::InputManager::autoplay = true;
    if (!engine::scenes(world).load_scene_now("DayScene")) return 0;
    platform::Fight::current->Begin();  // as the briefing's FIGHT does
    double simulated = 0;
    // A win shows its panel 5 s after the end; 120 s bounds a level that never ends.
    while (simulated < 120) {
        world.step(frame);
        simulated += frame;
        if (uiManager::um && (uiManager::um->levelCompletePanel->active_self() || uiManager::um->LevelFailedPanel->active_self()))
            break;
    }
    return simulated;
}

void BM_WholeLevelByTheBot(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    const char* mode = state.range(1) ? "Night" : "Day";
    auto dir = std::filesystem::temp_directory_path() / ("duskline-level-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto store = engine::KeyValueStore::open(dir / "prefs.db");
    for (const char* owned : {"Sniper", "Tank"}) store->set_int(owned, 1);
    store->set_int("Armor", 6);
    store->set_int("playerHealth", 100);
    double simulated = 0;
    for (auto _ : state) {
        engine::log().clear();
        simulated += play_level(*store, mode, level);
    }
    store.reset();
    std::filesystem::remove_all(dir);
    state.counters["simulated_s_per_wall_s"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
    state.counters["simulated_s_per_level"] = simulated / static_cast<double>(state.iterations());
    state.counters["peak_rss_MiB"] = peak_rss_mib();
}
// Every day and night level with the best loadout (Sniper, Tank, six armour
// pieces, full health); rates per wall second, the store's durable writes included.
BENCHMARK(BM_WholeLevelByTheBot)
    ->ArgsProduct({benchmark::CreateDenseRange(0, 11, 1), {0, 1}})
    ->ArgNames({"level", "night"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
