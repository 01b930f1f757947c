// Where the X playthrough clicks and how many Tabs it presses: replays a
// script headlessly (the window's recording so far) and prints, for a button
// of the state it reaches, the point where a click lands on it in pixels of a
// window of the given size (letterboxed as the window draws), the Tab and the
// Shift+Tab presses that ring it, from the ring on RUNG or from no ring, and a
// point of the ring drawn around it then.
//
//   button_place SCENE SCRIPT WIDTHxHEIGHT PATH [RUNG]  ->  "X Y TABS BACK_TABS RING_X RING_Y"
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "app/runner.h"
#include "app/window/sdl_painter.h"
#include "engine/ui/focus.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/layout.h"
#include "engine/core/world.h"

namespace {

int index_of(const std::vector<engine::Pressable>& list, const engine::Object* object) {
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return object && &p.button->object() == object; });
    return it == list.end() ? -1 : int(it - list.begin());
}

// The middle of a bar of the ring around `r` that lies on the canvas.
engine::Vec2 ring_point(const engine::Rect& r) {
    const float out = engine::focus_ring_gap + engine::focus_ring_width / 2;
    const engine::Vec2 bars[] = {{r.x - out, r.y + r.h / 2}, {r.right() + out, r.y + r.h / 2},
                                 {r.x + r.w / 2, r.y - out}, {r.x + r.w / 2, r.bottom() + out}};
    for (const engine::Vec2& p : bars)
        if (engine::canvas_rect().contains(p.x, p.y)) return p;
    return bars[0];
}

}  // namespace

int main(int argc, char** argv) {
    int width = 0, height = 0;
    if ((argc != 5 && argc != 6) || std::sscanf(argv[3], "%dx%d", &width, &height) != 2) {
        std::cerr << "usage: button_place SCENE SCRIPT WIDTHxHEIGHT PATH [RUNG]\n";
        return 2;
    }
    std::ifstream in(argv[2]);
    std::stringstream script;
    script << in.rdbuf();
    if (!in) {
        std::cerr << "button_place: cannot read " << argv[2] << '\n';
        return 2;
    }
    app::RunnerOptions options;
    options.scene = argv[1];
    options.prefs = std::filesystem::temp_directory_path() / ("button-place-" + std::to_string(::getpid()) + ".db");
    options.fresh_prefs = true;
    std::ostringstream out;
    int code = 0;
    {
        app::Runner runner(options, out);
        if (runner.run_text(script.str()).exit_code != 0) {
            std::cerr << "button_place: the script did not replay:\n" << out.str();
            code = 1;
        } else {
            engine::World& world = *runner.world();
            const auto list = engine::pressable_buttons(engine::Layout::of(world));
            const int to = index_of(list, world.find(argv[4]));
            if (to < 0) {
                std::cerr << "button_place: " << argv[4] << " is not pressable in scene " << engine::scenes(world).current_scene()
                          << "; these are:\n";
                for (const auto& p : list) std::cerr << "  " << p.button->object().path() << '\n';
                code = 1;
            } else {
                const int from = argc == 6 ? index_of(list, world.find(argv[5])) : -1;
                const int n = int(list.size());
                // From no ring the first Tab rings the first, the first Shift+Tab the last.
                const int tabs = from < 0 ? to + 1 : (to - from + n) % n;
                const int back_tabs = from < 0 ? n - to : (from - to + n) % n;
                const app::CanvasFit fit = app::CanvasFit::of(width, height);
                const auto window_x = [&](float x) { return int(fit.offset_x + x * fit.scale); };
                const auto window_y = [&](float y) { return int(fit.offset_y + y * fit.scale); };
                const engine::Vec2 ring = ring_point(list[to].rect);
                std::cout << window_x(list[to].x) << ' ' << window_y(list[to].y) << ' ' << tabs << ' ' << back_tabs
                          << ' ' << window_x(ring.x) << ' ' << window_y(ring.y) << '\n';
            }
        }
    }
    for (const char* side : {"", ".lock"}) std::filesystem::remove(options.prefs.string() + side);
    return code;
}
