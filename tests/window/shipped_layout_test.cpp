// The shipped scenes as a player sees them: on every screen and every dialog,
// down to the dialogs that open inside screens and dialogs, each button is
// large enough to tap on a phone, lies on nothing else of its layer (a screen,
// or a dialog over it) and is covered by the dialogs opened over it. And what
// covers a fight keeps the pointer from the fight's controls.
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <functional>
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
#include "engine/ui/scroll_bar.h"
#include "engine/ui/slider.h"
#include "engine/ui/text_label.h"
#include "engine/view/render.h"
#include "game/progression/loadingScene.h"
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
        TTF_Font* font = this->font(size);
        int widest = 0;
        for (std::size_t start = 0; font && start <= text.size();) {
            const std::size_t end = std::min(text.find('\n', start), text.size());
            int w = 0, h = 0;
            if (TTF_SizeUTF8(font, text.substr(start, end - start).c_str(), &w, &h) == 0) widest = std::max(widest, w);
            start = end + 1;
        }
        return widest;
    }

    // The box the window draws the text in: lines wrapped at `wrap` pixels, as its painter wraps them.
    engine::Vec2 box(const std::string& text, int size, int wrap) {
        TTF_Font* f = font(size);
        if (!f) return {};
        SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), SDL_Color{255, 255, 255, 255}, wrap);
        if (!s) return {};
        const engine::Vec2 size_drawn{float(s->w), float(s->h)};
        SDL_FreeSurface(s);
        return size_drawn;
    }

private:
    TTF_Font* font(int size) {
        TTF_Font*& f = fonts_[size];
        if (!f) f = TTF_OpenFont(app::font_path(DUSKLINE_DATA_DIR).c_str(), size);
        return f;
    }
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
// panel, a popup's frame); a hidden picture or alternative entry does not. A
// loading panel is one too: it stands for its screen while it loads.
constexpr float min_dialog_area = 0.15f * engine::canvas_width * engine::canvas_height;

bool is_dialog(engine::World& world, Object& hidden) {
    if (hidden.find_component<loadingScene>()) return true;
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

bool holds_words(const Object& o) {
    if (o.find_component<engine::Text>() || o.find_component<engine::Button>()) return true;
    for (const Object* child : o.children())
        if (holds_words(*child)) return true;
    return false;
}

// The hidden parts of an open dialog with something to read or press (and no backdrop of their own).
std::vector<Object*> hidden_messages_under(Object& dialog) {
    std::vector<Object*> out;
    for (Object* child : dialog.children())
        if (!child->active_self() && !is_backdrop(*child) && holds_words(*child)) out.push_back(child);
    return out;
}

// One check of what is on screen now; `open` lists the dialogs opened, the innermost last.
using Check = std::function<void(engine::World&, const std::string& showing, const std::vector<Object*>& open,
                                 Findings*)>;

// What is shown now, then each dialog hidden inside `root` opened over it in
// turn, and the dialogs inside those, as a player opens them one on another.
void check_with_dialogs(engine::World& world, Object& root, const std::string& showing, std::vector<Object*>* open,
                        const Check& check, Findings* found) {
    check(world, showing, *open, found);
    // Inside a dialog, each message it shows only at times (a refusal, a success) in turn.
    if (!open->empty() && open->back() == &root)
        for (Object* part : hidden_messages_under(root)) {
            part->set_active(true);
            check(world, showing + " with " + part->name(), *open, found);
            part->set_active(false);
        }
    std::vector<Object*> dialogs;
    hidden_dialogs_under(world, root, &dialogs);
    for (Object* d : dialogs) {
        d->set_active(true);
        open->push_back(d);
        check_with_dialogs(world, *d, showing + " > " + d->path(), open, check, found);
        open->pop_back();
        d->set_active(false);
    }
}

// ---- texts and dialogs ----

bool is_opaque_panel(const Object& o) {
    const auto* image = o.enabled_component<engine::Image>();
    return image && image->color.a >= 0.99f && image->fill_amount() >= 1 && !o.find_component<engine::Button>();
}

bool draws_something(const Object& o) {
    if (const auto* image = o.enabled_component<engine::Image>(); image && image->color.a > 0 && image->fill_amount() > 0)
        return true;
    if (const auto* text = o.enabled_component<engine::Text>(); text && !text->text.empty() && text->color.a > 0)
        return true;
    return o.enabled_component<engine::Button>() || o.enabled_component<engine::Slider>() ||
           o.enabled_component<engine::Scrollbar>();
}

bool contains(const engine::Rect& outer, const engine::Rect& inner) {
    constexpr float slack = 1;
    return inner.x >= outer.x - slack && inner.y >= outer.y - slack && inner.right() <= outer.right() + slack &&
           inner.bottom() <= outer.bottom() + slack;
}

// A line of text as the window draws it: where its ink lies, and whether its rectangle holds it.
struct Ink {
    std::int32_t item = -1;
    std::string text;
    engine::Rect rect;
    bool fits = true;
};

Ink ink_of(std::int32_t item, const Placed& p, const std::string& text, int size, engine::TextAlignment alignment,
           TextWidth& measure) {
    const engine::Vec2 box = measure.box(text, size, std::max(0, int(p.rect.w)));
    const int column = int(alignment) % 3, row = int(alignment) / 3;
    const engine::Rect r{p.rect.x + (p.rect.w - box.x) * float(column) / 2,
                         p.rect.y + (p.rect.h - box.y) * float(row) / 2, box.x, box.y};
    return {item, text, r, box.x <= p.rect.w + 1 && box.y <= p.rect.h + 1};
}

// Every text drawn now, its own or a button's name label.
std::vector<Ink> texts_drawn(const Layout& layout, TextWidth& measure) {
    std::vector<Ink> out;
    for (std::int32_t i = 0; i < std::int32_t(layout.items().size()); ++i) {
        const Placed& p = layout.items()[i];
        if (engine::shows_name_label(*p.object))
            out.push_back(ink_of(i, p, p.object->name(), engine::name_label_size(p.object->name(), p.rect),
                                 engine::TextAlignment::middle_center, measure));
        const auto* text = p.object->enabled_component<engine::Text>();
        if (text && !text->text.empty() && text->color.a > 0)
            out.push_back(ink_of(i, p, text->text, text->font_size.value, text->alignment, measure));
    }
    return out;
}

// An opaque panel drawn after `under` and before `over` that covers `area`.
bool panel_between(const Layout& layout, std::int32_t under, std::int32_t over, const engine::Rect& area) {
    for (std::int32_t c = under + 1; c < over; ++c)
        if (is_opaque_panel(*layout.items()[c].object) && contains(layout.items()[c].rect, area)) return true;
    return false;
}

engine::Rect intersection(const engine::Rect& a, const engine::Rect& b) {
    const float x = std::max(a.x, b.x), y = std::max(a.y, b.y);
    return {x, y, std::min(a.right(), b.right()) - x, std::min(a.bottom(), b.bottom()) - y};
}

std::string quoted(const Ink& ink) { return "\"" + ink.text + "\""; }

// Where nothing of the screen beneath may be drawn: the dialog's backdrops.
std::vector<engine::Rect> dialog_cover(const Layout& layout, std::int32_t dialog) {
    std::vector<engine::Rect> cover;
    for (std::int32_t i = dialog; i < std::int32_t(layout.items().size()); ++i)
        if (is_within(layout, i, dialog) && (is_backdrop(*layout.items()[i].object)))
            cover.push_back(layout.items()[i].rect);
    return cover;
}

// Texts not cut by their rectangles nor lying on one another (unless an opaque
// panel lies between); with a dialog open, each of its texts and buttons on its
// panel, and nothing of the screen beneath drawn over it.
void check_texts_and_dialogs(engine::World& world, const std::string& showing, const std::vector<Object*>& open,
                             Findings* found) {
    const Layout layout = Layout::of(world);
    const auto& items = layout.items();
    const Placed* innermost = open.empty() ? nullptr : layout.find(open.back());
    const std::int32_t dialog = innermost ? std::int32_t(innermost - items.data()) : -1;
    // With a dialog open, what is new is the dialog: the screen beneath was checked alone.
    auto concerns = [&](std::int32_t i) { return dialog < 0 || is_within(layout, i, dialog); };
    const std::vector<Ink> texts = texts_drawn(layout, found->width);
    for (const Ink& a : texts) {
        if (!concerns(a.item)) continue;
        const Object& oa = *items[a.item].object;
        if (!a.fits) found->add(showing, quoted(a) + " of " + oa.path() + " does not fit its rectangle");
        for (const Ink& b : texts) {
            if (b.item == a.item || (concerns(b.item) && b.item < a.item) || !overlap(a.rect, b.rect)) continue;
            const std::int32_t under = std::min(a.item, b.item), over = std::max(a.item, b.item);
            if (!panel_between(layout, under, over, intersection(a.rect, b.rect)))
                found->add(showing, quoted(a) + " of " + oa.path() + " lies on " + quoted(b) + " of " +
                                        items[b.item].object->path());
        }
    }
    if (dialog < 0) return;
    // Each text and button of the dialog on an opaque panel of it, drawn before it, that holds it whole.
    auto on_panel = [&](std::int32_t i, const engine::Rect& r) {
        for (std::int32_t j = dialog; j < i; ++j)
            if (is_within(layout, j, dialog) && is_opaque_panel(*items[j].object) && contains(items[j].rect, r))
                return true;
        return false;
    };
    // A text's whole rectangle: the game writes into the empty ones as the dialog opens.
    for (std::int32_t i = dialog; i < std::int32_t(items.size()); ++i) {
        const Object& o = *items[i].object;
        if (!is_within(layout, i, dialog) || !(o.enabled_component<engine::Text>() || o.enabled_component<engine::Button>()))
            continue;
        if (!on_panel(i, items[i].rect)) found->add(showing, o.path() + " is not on its dialog's panel");
    }
    // Nothing drawn after the dialog and outside it may show through over it.
    const std::vector<engine::Rect> cover = dialog_cover(layout, dialog);
    for (std::int32_t i = dialog + 1; i < std::int32_t(items.size()); ++i) {
        if (is_within(layout, i, dialog) || !draws_something(*items[i].object)) continue;
        for (const engine::Rect& c : cover)
            if (overlap(c, items[i].rect)) {
                found->add(showing, items[i].object->path() + " of the screen beneath is drawn over the dialog");
                break;
            }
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

// Every screen of every shipped scene, and every dialog over it, as `check` sees them.
void check_every_screen(const Check& check, Findings* found) {
    test_support::TempDir dir;
    std::vector<std::pair<std::string, std::filesystem::path>> scenes;
    std::string error;
    ASSERT_TRUE(engine::read_build_list(std::filesystem::path(DUSKLINE_DATA_DIR) / "scenes" / "build_list.json",
                                        &scenes, &error))
        << error;
    ASSERT_GT(found->width.of("Wide", 20), 0) << "the font measures text: " << TTF_GetError();
    for (const auto& [scene, file] : scenes) {
        ShippedScene shipped(dir, scene);
        ASSERT_TRUE(shipped.loaded()) << scene;
        engine::World& world = shipped.world();
        Object* screens = world.find("Canvas/Screens");
        Object* dialogs = world.find("Canvas/Dialogs");
        std::vector<Object*> open;
        if (!screens || !dialogs) {  // a scene of one layer, with its panels and dialogs
            // A touch player sees the on-screen controls with the rest of the HUD.
            if (Object* touch = world.find("Canvas/Gameplay_Buttons/Touch")) touch->set_active(true);
            if (Object* canvas = world.find("Canvas")) check_with_dialogs(world, *canvas, scene, &open, check, found);
            continue;
        }
        check(world, scene, open, found);
        // Each screen of a menu alone, then each dialog over the main menu.
        for (Object* d : dialogs->children()) d->set_active(false);
        for (Object* s : screens->children()) s->set_active(false);
        for (Object* s : screens->children()) {
            s->set_active(true);
            check_with_dialogs(world, *s, scene + " " + s->name(), &open, check, found);
            s->set_active(false);
        }
        screens->children().front()->set_active(true);
        for (Object* d : dialogs->children()) {
            d->set_active(true);
            open.push_back(d);
            check_with_dialogs(world, *d, scene + " dialog " + d->name(), &open, check, found);
            open.pop_back();
            d->set_active(false);
        }
    }
}

std::string listed(const std::vector<std::string>& lines) {
    std::string all;
    for (const auto& line : lines) all += "\n  " + line;
    return all;
}

TEST(ShippedLayout, ButtonsAreTappableAndApartOnEveryScreenAndDialog) {
    Findings found;
    check_every_screen([](engine::World& world, const std::string& showing, const std::vector<Object*>&,
                          Findings* f) { check_buttons(world, showing, f); },
                       &found);
    EXPECT_TRUE(found.lines.empty()) << listed(found.lines);
}

// Texts read whole and apart, and a dialog stands on its own panel, over everything of the screen beneath.
TEST(ShippedLayout, TextsReadAndDialogsStandOnTheirPanels) {
    Findings found;
    check_every_screen(check_texts_and_dialogs, &found);
    EXPECT_TRUE(found.lines.empty()) << listed(found.lines);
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
