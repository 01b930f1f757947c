// The shipped scenes as a player sees them: on every screen and dialog each
// button is large enough to tap on a phone and no two buttons of the same
// layer (a screen, or a dialog over it) lie on each other.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/button.h"
#include "engine/image.h"
#include "engine/key_value_store.h"
#include "engine/layout.h"
#include "engine/scene_file.h"
#include "support/test_support.h"

namespace {

using engine::Layout;
using engine::Object;
using engine::Placed;

constexpr float min_tap = 44;

// The nearest object at or above `i` whose image blocks the pointer: what a button sits on.
const Object* layer_of(const Layout& layout, std::int32_t i) {
    for (; i >= 0; i = layout.items()[i].parent) {
        const auto* image = layout.items()[i].object->find_component<engine::Image>();
        const bool button = layout.items()[i].object->find_component<engine::Button>();
        if (image && image->blocks_pointer && !button) return layout.items()[i].object;
    }
    return nullptr;
}

bool overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.x < b.right() && b.x < a.right() && a.y < b.bottom() && b.y < a.bottom();
}

// Every problem of what is on screen now, one line each.
std::vector<std::string> problems(const engine::World& world, const std::string& showing) {
    std::vector<std::string> found;
    const Layout layout = Layout::of(world);
    std::vector<std::int32_t> buttons;
    for (std::size_t i = 0; i < layout.items().size(); ++i)
        if (layout.items()[i].object->find_component<engine::Button>()) buttons.push_back(std::int32_t(i));
    for (std::size_t a = 0; a < buttons.size(); ++a) {
        const Placed& pa = layout.items()[buttons[a]];
        if (pa.rect.w < min_tap || pa.rect.h < min_tap)
            found.push_back(showing + ": " + pa.object->path() + " is smaller than 44x44");
        for (std::size_t b = a + 1; b < buttons.size(); ++b) {
            const Placed& pb = layout.items()[buttons[b]];
            if (overlap(pa.rect, pb.rect) && layer_of(layout, buttons[a]) == layer_of(layout, buttons[b]))
                found.push_back(showing + ": " + pa.object->path() + " overlaps " + pb.object->path());
        }
    }
    return found;
}

TEST(ShippedLayout, ButtonsAreTappableAndApartOnEveryScreenAndDialog) {
    test_support::TempDir dir;
    std::vector<std::pair<std::string, std::filesystem::path>> scenes;
    std::string error;
    ASSERT_TRUE(engine::read_build_list(std::filesystem::path(DUSKLINE_DATA_DIR) / "scenes" / "build_list.json",
                                        &scenes, &error))
        << error;
    std::vector<std::string> found;
    for (const auto& [scene, file] : scenes) {
        auto store = engine::KeyValueStore::open(dir.path() / (scene + ".db"));
        engine::World world(engine::WorldConfig{DUSKLINE_DATA_DIR, test_support::seed, store.get()});
        world.clock().set(test_support::fixed_now());
        ASSERT_TRUE(world.load_scene_now(scene)) << scene;
        for (int i = 0; i < 3; ++i) world.step(test_support::frame);
        for (const auto& p : problems(world, scene)) found.push_back(p);
        // Each screen of a menu alone, then each dialog over the main menu.
        Object* screens = world.find("Canvas/Screens");
        Object* dialogs = world.find("Canvas/Dialogs");
        if (!screens || !dialogs) continue;
        for (Object* d : dialogs->children()) d->set_active(false);
        for (Object* s : screens->children()) s->set_active(false);
        for (Object* s : screens->children()) {
            s->set_active(true);
            for (const auto& p : problems(world, scene + " " + s->name())) found.push_back(p);
            s->set_active(false);
        }
        screens->children().front()->set_active(true);
        for (Object* d : dialogs->children()) {
            d->set_active(true);
            for (const auto& p : problems(world, scene + " dialog " + d->name())) found.push_back(p);
            d->set_active(false);
        }
    }
    std::string all;
    for (const auto& p : found) all += "\n  " + p;
    EXPECT_TRUE(found.empty()) << all;
}

}  // namespace
