// The shipped scenes as a player sees them: on every screen and every dialog,
// down to the dialogs that open inside screens and dialogs, each button is
// large enough to tap on a phone, lies on nothing else of its layer (a screen,
// or a dialog over it) and is covered by the dialogs opened over it. And what
// covers a fight keeps the pointer from the fight's controls.
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/window/sdl_painter.h"
#include "engine/ui/button.h"
#include "engine/scene/scene_loader.h"
#include "engine/store/player_store.h"
#include "engine/ui/image.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/layout.h"
#include "engine/ui/pointer.h"
#include "engine/scene/scene_file.h"
#include "engine/ui/text_label.h"
#include "support/test_support.h"

namespace {

using engine::Layout;
using engine::Object;
using engine::Placed;

constexpr float min_tap = 44;

bool is_backdrop(const Object& o) {
    const auto* image = o.find_component<engine::Image>();
    return image && image->blocks_pointer && !o.find_component<engine::Button>();
}

// The nearest object at or above `i` whose image blocks the pointer: what a button sits on.
const Object* layer_of(const Layout& layout, std::int32_t i) {
    for (; i >= 0; i = layout.items()[i].parent)
        if (is_backdrop(*layout.items()[i].object)) return layout.items()[i].object;
    return nullptr;
}

bool overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.x < b.right() && b.x < a.right() && a.y < b.bottom() && b.y < a.bottom();
}

bool is_within(const Layout& layout, std::int32_t i, std::int32_t ancestor) {
    for (; i >= 0; i = layout.items()[i].parent)
        if (i == ancestor) return true;
    return false;
}

// How wide a line of text is drawn, in DejaVu Sans as the window draws it.
class TextWidth {
public:
    TextWidth() : ready_(TTF_Init() == 0) {}
    ~TextWidth() {
        for (auto& [size, font] : fonts_)
            if (font) TTF_CloseFont(font);
        if (ready_) TTF_Quit();
    }
    TextWidth(const TextWidth&) = delete;
    TextWidth& operator=(const TextWidth&) = delete;
    // The widest of the text's lines.
    int of(const std::string& text, int size) {
        TTF_Font*& font = fonts_[size];
        if (!font) font = TTF_OpenFont(app::font_path(DUSKLINE_DATA_DIR).c_str(), size);
        int widest = 0;
        for (std::size_t start = 0; font && start <= text.size();) {
            const std::size_t end = std::min(text.find('\n', start), text.size());
            int w = 0, h = 0;
            if (TTF_SizeUTF8(font, text.substr(start, end - start).c_str(), &w, &h) == 0) widest = std::max(widest, w);
            start = end + 1;
        }
        return widest;
    }

private:
    bool ready_;
    std::map<int, TTF_Font*> fonts_;
};

// What the checks found, one line each, and how they measure text.
struct Findings {
    TextWidth width;
    std::vector<std::string> lines;
    void add(const std::string& showing, const std::string& what) { lines.push_back(showing + ": " + what); }
};

// A button's own label (a Text on it or on a child) on one line within the button.
void check_label(const Layout& layout, std::int32_t button, const std::string& showing, Findings* found) {
    const Placed& b = layout.items()[button];
    for (std::int32_t i = button; i < std::int32_t(layout.items().size()); ++i) {
        const Placed& p = layout.items()[i];
        if (i != button && p.parent != button) continue;
        const auto* text = p.object->find_component<engine::Text>();
        if (!text || text->text.empty()) continue;
        const float room = std::min(p.rect.right(), b.rect.right()) - std::max(p.rect.x, b.rect.x);
        if (float(found->width.of(text->text, text->font_size.value)) > room)
            found->add(showing, "the label \"" + text->text + "\" is wider than " + b.object->path());
    }
}

// Every problem of what is on screen now, one line each: a button too small
// to tap, with a label wider than itself, lying on another button or a label
// of its own layer, or drawn over a picture that blocks the pointer (another's
// picture, a dialog's backdrop that should cover it).
void check_buttons(const engine::World& world, const std::string& showing, Findings* found) {
    const Layout layout = Layout::of(world);
    const auto& items = layout.items();
    // A backdrop lies on the layer beneath the one it makes.
    auto layer_under = [&](std::int32_t i) {
        return is_backdrop(*items[i].object) ? layer_of(layout, items[i].parent) : layer_of(layout, i);
    };
    auto in_the_way = [&](std::int32_t button, std::int32_t other) {
        const Object& o = *items[other].object;
        if (o.find_component<engine::Button>()) return other > button;  // each pair once
        if (is_backdrop(o)) return other < button;
        return o.find_component<engine::Text>() != nullptr;
    };
    for (std::int32_t a = 0; a < std::int32_t(items.size()); ++a) {
        const Placed& pa = items[a];
        if (!pa.object->find_component<engine::Button>()) continue;
        if (pa.rect.w < min_tap || pa.rect.h < min_tap)
            found->add(showing, pa.object->path() + " is smaller than 44x44");
        check_label(layout, a, showing, found);
        for (std::int32_t b = 0; b < std::int32_t(items.size()); ++b) {
            if (b == a || !in_the_way(a, b) || is_within(layout, a, b) || is_within(layout, b, a)) continue;
            if (overlap(pa.rect, items[b].rect) && layer_under(a) == layer_under(b))
                found->add(showing, pa.object->path() + " lies on " + items[b].object->path());
        }
    }
}

// Shown, a dialog lays a backdrop over a good part of the canvas (a shade, a
// panel, a popup's frame); a hidden picture or alternative entry does not.
constexpr float min_dialog_area = 0.15f * engine::canvas_width * engine::canvas_height;

bool is_dialog(engine::World& world, Object& hidden) {
    hidden.set_active(true);
    const Layout layout = Layout::of(world);
    bool found = false;
    for (const Placed& p : layout.items()) {
        if (!is_backdrop(*p.object) || p.rect.w * p.rect.h < min_dialog_area) continue;
        for (const Object* o = p.object; o && !found; o = o->parent()) found = o == &hidden;
    }
    hidden.set_active(false);
    return found;
}

void hidden_dialogs_under(engine::World& world, Object& o, std::vector<Object*>* out) {
    for (Object* child : o.children()) {
        if (child->active_self())
            hidden_dialogs_under(world, *child, out);
        else if (is_dialog(world, *child))
            out->push_back(child);
    }
}

// What is shown now, then each dialog hidden inside `root` opened over it in
// turn, and the dialogs inside those, as a player opens them one on another.
void check_with_dialogs(engine::World& world, Object& root, const std::string& showing, Findings* found) {
    check_buttons(world, showing, found);
    std::vector<Object*> dialogs;
    hidden_dialogs_under(world, root, &dialogs);
    for (Object* d : dialogs) {
        d->set_active(true);
        check_with_dialogs(world, *d, showing + " > " + d->path(), found);
        d->set_active(false);
    }
}

class ShippedScene {
public:
    ShippedScene(const test_support::TempDir& dir, const std::string& scene)
        : store_(engine::KeyValueStore::open(dir.path() / (scene + ".db"))),
          world_(engine::WorldConfig{DUSKLINE_DATA_DIR, test_support::seed}) {
        engine::give_store(world_, store_.get());
        world_.clock().set(test_support::fixed_now());
        loaded_ = engine::scenes(world_).load_scene_now(scene);
        for (int i = 0; i < 3; ++i) world_.step(test_support::frame);
    }
    bool loaded() const { return loaded_; }
    engine::World& world() { return world_; }

private:
    std::unique_ptr<engine::KeyValueStore> store_;
    engine::World world_;
    bool loaded_ = false;
};

TEST(ShippedLayout, ButtonsAreTappableAndApartOnEveryScreenAndDialog) {
    test_support::TempDir dir;
    std::vector<std::pair<std::string, std::filesystem::path>> scenes;
    std::string error;
    ASSERT_TRUE(engine::read_build_list(std::filesystem::path(DUSKLINE_DATA_DIR) / "scenes" / "build_list.json",
                                        &scenes, &error))
        << error;
    Findings found;
    ASSERT_GT(found.width.of("Wide", 20), 0) << "the font measures text: " << TTF_GetError();
    for (const auto& [scene, file] : scenes) {
        ShippedScene shipped(dir, scene);
        ASSERT_TRUE(shipped.loaded()) << scene;
        engine::World& world = shipped.world();
        Object* screens = world.find("Canvas/Screens");
        Object* dialogs = world.find("Canvas/Dialogs");
        if (!screens || !dialogs) {  // a scene of one layer, with its panels and dialogs
            // A touch player sees the on-screen controls with the rest of the HUD.
            if (Object* touch = world.find("Canvas/Gameplay_Buttons/Touch")) touch->set_active(true);
            if (Object* canvas = world.find("Canvas")) check_with_dialogs(world, *canvas, scene, &found);
            continue;
        }
        check_buttons(world, scene, &found);
        // Each screen of a menu alone, then each dialog over the main menu.
        for (Object* d : dialogs->children()) d->set_active(false);
        for (Object* s : screens->children()) s->set_active(false);
        for (Object* s : screens->children()) {
            s->set_active(true);
            check_with_dialogs(world, *s, scene + " " + s->name(), &found);
            s->set_active(false);
        }
        screens->children().front()->set_active(true);
        for (Object* d : dialogs->children()) {
            d->set_active(true);
            check_with_dialogs(world, *d, scene + " dialog " + d->name(), &found);
            d->set_active(false);
        }
    }
    std::string all;
    for (const auto& line : found.lines) all += "\n  " + line;
    EXPECT_TRUE(found.lines.empty()) << all;
}

// A panel that covers the fight takes every press on it, so the fight's
// controls beneath (defusing, pausing) stay untouched while it is open.
TEST(ShippedLayout, WhatCoversAFightKeepsThePointerFromItsControls) {
    test_support::TempDir dir;
    ShippedScene shipped(dir, "DayScene");
    ASSERT_TRUE(shipped.loaded());
    engine::World& world = shipped.world();
    engine::PointerRouter router;
    const engine::Button* clicked = nullptr;
    router.set_click_listener([&](engine::Button& b) { clicked = &b; });
    auto press_on = [&](const char* control) {
        Object* o = world.find(std::string("Canvas/") + control);
        const Layout layout = Layout::of(world);
        const Placed* placed = o ? layout.find(o) : nullptr;
        if (!placed) return std::string("not shown");
        clicked = nullptr;
        const float x = placed->rect.x + placed->rect.w / 2, y = placed->rect.y + placed->rect.h / 2;
        router.down(world, x, y);
        router.up(world, x, y);
        if (!clicked) return std::string("nothing");
        return clicked == o->find_component<engine::Button>() ? std::string("the control") : clicked->object().path();
    };
    const char* controls[] = {"DefuseButton", "PauseButton"};
    const char* covers[] = {"LevelCompletePanel", "LevelFailedPanel", "PausePanel", "Briefing/Window", "LoadingPanel"};
    auto uncover = [&] {
        for (const char* cover : covers) world.find(std::string("Canvas/") + cover)->set_active(false);
    };
    for (const char* control : controls) {
        uncover();
        EXPECT_EQ(press_on(control), "the control") << control << " uncovered";
    }
    for (const char* cover : covers) {
        for (const char* control : controls) {
            uncover();
            world.find(std::string("Canvas/") + cover)->set_active(true);
            EXPECT_EQ(press_on(control), "nothing") << control << " under " << cover;
        }
    }
}

}  // namespace
