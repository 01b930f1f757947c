// Drawing cost at 1280x720 with SDL's software renderer, the one screenshots
// use (a window with a GPU renderer is cheaper): the main menu under its
// privacy dialog, the store screen, a fight; and the engine's share alone (layout and
// the walk that tells the painter what to draw).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/window/offscreen_frame.h"
#include "engine/store/key_value_store.h"
#include "engine/scene/scene_loader.h"
#include "engine/store/player_store.h"
#include "engine/ui/layout.h"
#include "engine/core/log.h"
#include "engine/view/render.h"
#include "engine/core/world.h"

namespace {

// The menu scene on a throwaway store, past its first frames.
struct Menu {
    std::filesystem::path store_path =
        std::filesystem::temp_directory_path() / ("duskline-draw-bench-" + std::to_string(::getpid()) + ".db");
    std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::open(store_path);
    std::unique_ptr<engine::World> world;

    explicit Menu(const char* screen, const char* scene = "Main_Menu") {
        world = std::make_unique<engine::World>(engine::WorldConfig{DUSKLINE_DATA_DIR, 1});
        engine::give_store(*world, store.get());
        engine::scenes(*world).load_scene_now(scene);
        for (int i = 0; i < 150; ++i) world->step(1.0 / 60);
        if (std::string(screen) != "MainMenu" && std::string(scene) == "Main_Menu") {
            world->find("Canvas/Dialogs/Privacy")->set_active(false);
            world->find("Canvas/Screens/MainMenu")->set_active(false);
            world->find(std::string("Canvas/Screens/") + screen)->set_active(true);
        }
    }
    ~Menu() {
        world.reset();
        store.reset();
        for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(store_path.string() + suffix);
    }
};

void draw_screen(benchmark::State& state, const char* screen, const char* scene = "Main_Menu") {
    engine::log().clear();
    Menu menu(screen, scene);
    app::OffscreenFrame frame(DUSKLINE_DATA_DIR);
    frame.render(*menu.world);  // pictures and glyphs loaded once, as in a running game
    for (auto _ : state) {
        frame.render(*menu.world);
        benchmark::ClobberMemory();
    }
    state.counters["objects"] = double(engine::Layout::of(*menu.world).items().size());
}

void BM_DrawMainMenuWithDialog(benchmark::State& state) { draw_screen(state, "MainMenu"); }
void BM_DrawStore(benchmark::State& state) { draw_screen(state, "Store"); }
// The fighting scene from above under its HUD and the briefing dialog.
void BM_DrawFight(benchmark::State& state) { draw_screen(state, "", "DayScene"); }

class CountingPainter : public engine::Painter {
public:
    int calls = 0;
    void fill(const engine::Rect&, const engine::Color&) override { ++calls; }
    void outline(const engine::Rect&, const engine::Color&) override { ++calls; }
    void picture(const engine::Sprite&, const engine::Rect&, const engine::Rect&, const engine::Color&) override { ++calls; }
    void text(const std::string&, const engine::Rect&, const engine::TextStyle&) override { ++calls; }
};

void BM_LayoutAndWalkMainMenu(benchmark::State& state) {
    Menu menu("MainMenu");
    CountingPainter painter;
    for (auto _ : state) {
        engine::draw_layout(engine::Layout::of(*menu.world), painter);
        benchmark::DoNotOptimize(painter.calls);
    }
}

}  // namespace

BENCHMARK(BM_DrawMainMenuWithDialog)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawStore)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawFight)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayoutAndWalkMainMenu)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
