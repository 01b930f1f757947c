#include "app/soak.h"

#include <stdlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <ostream>
#include <random>
#include <set>
#include <string_view>
#include <system_error>
#include <vector>

#include "app/runner.h"
#include "app/script.h"
#include "engine/ui/button.h"
#include "engine/scene/scene_loader.h"
#include "engine/core/handle.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/layout.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/ui/scroll_area.h"
#include "engine/ui/scroll_bar.h"
#include "engine/ui/slider.h"
#include "game/ads/Video_Screen.h"

namespace app {

namespace {

namespace fs = std::filesystem;

// Balances and counts that no action may take below zero.
constexpr std::array<std::string_view, 5> balance_keys = {"coins", "Gold", "Gems", "Madikit", "Armor"};
// Progress that only ever grows.
constexpr std::array<std::string_view, 4> progress_keys = {"unlocklevels", "unlockLevelsNight", "playerLevel",
                                                           "UnlockedMissions"};
// The two currencies, and what may raise them: the rewarded-video dialog (coins), a daily
// claim (coins and Gold, it also moves "CurrentItem"), a level's pickups and result
// (coins, in any scene that is not one of the menu's), a pack paid through store
// billing (Gold; the editor's free packs stay off, the soak never turns it on).
constexpr std::array<std::string_view, 2> currency_keys = {"coins", "Gold"};
constexpr std::int64_t video_reward = 500;
constexpr std::array<std::string_view, 3> menu_scenes = {"Splash", "Main_MenuS", "Main_Menu"};
constexpr std::array<std::string_view, 2> other_keys = {"Space", "Return"};

bool is_menu_scene(std::string_view scene) {
    return std::find(menu_scenes.begin(), menu_scenes.end(), scene) != menu_scenes.end();
}

std::string target_text(const std::string& path) {
    const bool plain = std::none_of(path.begin(), path.end(), [](unsigned char c) {
        return c <= ' ' || c == '"' || c == '\\' || c == '#' || c == 0x7f;
    });
    return plain ? path : quote(path);
}

// A fresh folder for the soak's own store, removed with it.
class ScratchStore {
public:
    ScratchStore() {
        std::string tmpl = (fs::temp_directory_path() / "duskline-soak-XXXXXX").string();
        if (::mkdtemp(tmpl.data())) dir_ = tmpl;
    }
    ~ScratchStore() {
        std::error_code ignored;
        if (!dir_.empty()) fs::remove_all(dir_, ignored);
    }
    ScratchStore(const ScratchStore&) = delete;
    ScratchStore& operator=(const ScratchStore&) = delete;
    fs::path path() const { return dir_ / "prefs.db"; }

private:
    fs::path dir_;
};

class Soak {
public:
    Soak(const SoakOptions& options, std::ostream& replay) : options_(options), replay_(replay), rng_(options.seed) {}

    SoakResult run() {
        RunnerOptions ro;
        ro.scene = options_.scene;
        ro.data_dir = options_.data_dir;
        ro.prefs = scratch_.path();
        ro.fresh_prefs = true;
        runner_ = std::make_unique<Runner>(ro, null_out_);
        replay_ << "# duskline soak --scene " << options_.scene << " --inputs " << options_.inputs << " --seed "
                << options_.seed << "\n# replay: duskline --headless --scene " << options_.scene
                << " --script THIS_FILE --prefs SOME.db --fresh-prefs\n";
        try {
            runner_->start();
        } catch (const std::exception& e) {
            result_.broken = std::string("the start scene does not run: ") + e.what();
            return result_;
        }
        engine::log().clear();
        remember();
        while (result_.inputs < options_.inputs && result_.broken.empty()) {
            ++result_.inputs;
            play_one();
            // The player quit ("YES" on the exit dialog): they start the game again.
            if (result_.broken.empty() && world().platform().quit_requested()) restart();
            if (result_.broken.empty()) check();
        }
        result_.scene = engine::scenes(world()).current_scene();
        return result_;
    }

private:
    engine::World& world() { return *runner_->world(); }
    engine::KeyValueStore& store() { return *runner_->store(); }

    // Runs one script line through the runner, exactly as the replay will.
    bool line(const std::string& text) {
        replay_ << text << '\n' << std::flush;
        std::string error;
        const auto command = parse_line(text, ++line_number_, &error);
        if (!command) {
            result_.broken = "the soak wrote a line the runner refuses: " + text + " (" + error + ")";
            return false;
        }
        return perform(*command, text);
    }

    bool perform(const Command& command, const std::string& text) {
        try {
            runner_->perform(command);
        } catch (const std::exception& e) {
            result_.broken = text + ": " + e.what();
            return false;
        }
        return true;
    }

    // A wait runs frame by frame, so that a dialog opened and closed again within it is seen.
    bool frames(int n) {
        const std::string text = "frames " + std::to_string(n);
        replay_ << text << '\n' << std::flush;
        ++line_number_;
        static const Command one_frame = [] {
            std::string error;
            return *parse_line("frames 1", 0, &error);
        }();
        for (int i = 0; i < n; ++i) {
            if (!perform(one_frame, text)) return false;
            collect_video_openings();
        }
        return true;
    }

    void restart() {
        collect_video_openings();  // a dialog opened just before counts
        if (line("restart")) forget_videos();  // a new app: handles of the old one mean nothing
    }

    int pick(int below) { return std::uniform_int_distribution<int>(0, below - 1)(rng_); }
    int between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

    static bool can_tap(const engine::Button& b) {
        return b.interactable && b.enabled() && b.object().active_in_hierarchy();
    }

    // The buttons that can be tapped now, in a fixed order. Walks only the shown
    // objects: the menus keep most of theirs hidden, and this runs after every input.
    std::vector<engine::Button*> tappable_buttons() {
        std::vector<engine::Button*> out;
        std::vector<engine::Object*> todo;
        for (engine::Object* root : world().roots())
            if (root->active_in_hierarchy()) todo.push_back(root);
        while (!todo.empty()) {
            engine::Object* o = todo.back();
            todo.pop_back();
            for (const auto& c : o->components())
                if (auto* b = dynamic_cast<engine::Button*>(c.get()); b && can_tap(*b)) out.push_back(b);
            for (engine::Object* child : o->children())
                if (child->active_in_hierarchy()) todo.push_back(child);
        }
        return out;
    }

    // True when a button can be tapped, or when the scene has none at all (a level
    // stand-in or a props scene is not a dead end of the menus).
    bool any_tappable() { return !tappable_buttons().empty() || world().find_components<engine::Button>().empty(); }

    // A button a player could tap now, by a path that names it alone; empty when
    // there is none. Only the picked one's path is looked up: a twin is dropped and
    // another picked, which keeps the pick even among the reachable ones.
    std::string pick_tappable() {
        auto buttons = tappable_buttons();
        while (!buttons.empty()) {
            const auto i = static_cast<std::size_t>(pick(static_cast<int>(buttons.size())));
            const engine::Object& object = buttons[i]->object();
            std::string path = object.path();
            Target t;
            t.path = path;
            t.text = path;
            try {
                if (resolve_target(world(), t).object == &object) return path;
            } catch (const std::exception&) {
                // a twin name: not reachable by path
            }
            buttons.erase(buttons.begin() + static_cast<std::ptrdiff_t>(i));
        }
        return {};
    }

    void key(std::string_view name) {
        const std::string n(name);
        if (line("key down " + n) && line("frames 1")) line("key up " + n);
    }

    // What a player could grab and drag now: the rectangles of the sliders, scroll bars and scroll areas on screen.
    std::vector<engine::Rect> draggable() {
        std::vector<engine::Rect> out;
        const engine::Layout layout = engine::Layout::of(world());
        for (const engine::Placed& p : layout.items())
            if (p.object->enabled_component<engine::Slider>() || p.object->enabled_component<engine::Scrollbar>() ||
                p.object->enabled_component<engine::ScrollArea>())
                out.push_back(p.rect);
        return out;
    }

    // A whole reference pixel in [from - slack, from + length + slack): the replay reads back the very same points.
    int coordinate(float from, float length, float slack) {
        const int lo = static_cast<int>(std::ceil(from - slack));
        return between(lo, std::max(lo, static_cast<int>(std::ceil(from + length + slack)) - 1));
    }

    // Down somewhere on it, a few moves (past its ends too) a few frames apart, and let go.
    void drag() {
        const auto rects = draggable();
        if (rects.empty()) {
            wait();
            return;
        }
        const engine::Rect r = rects[static_cast<std::size_t>(pick(static_cast<int>(rects.size())))];
        auto point = [&](float slack) {
            const int x = coordinate(r.x, r.w, r.w * slack);
            const int y = coordinate(r.y, r.h, r.h * slack);  // after x: the seed gives the same points everywhere
            return std::to_string(x) + " " + std::to_string(y);
        };
        bool going = line("pointer down " + point(0));
        for (int moves = between(1, 4); going && moves > 0; --moves)
            going = frames(between(1, 5)) && line("pointer move " + point(0.25f));
        if (going && frames(between(1, 3))) line("pointer up " + point(0.25f));
    }

    void wait() {
        const int roll = pick(100);
        frames(roll < 70 ? between(1, 10) : roll < 95 ? between(10, 120) : between(120, 900));
    }

    void play_one() {
        const int roll = pick(1000);
        if (roll < 5) {
            restart();
        } else if (roll < 125) {
            key("Escape");  // the back key
        } else if (roll < 150) {
            key(other_keys[static_cast<std::size_t>(pick(static_cast<int>(other_keys.size())))]);
        } else if (roll < 650) {
            const std::string button = pick_tappable();
            if (button.empty())
                wait();
            else
                line("press " + target_text(button));
        } else if (roll < 700) {
            drag();
        } else {
            wait();
        }
    }

    void remember() {
        for (std::string_view k : progress_keys) progress_[k] = store().get_int(k, 0);
        for (std::string_view k : currency_keys) currency_[k] = store().get_int(k, 0);
        current_item_ = store().get_int("CurrentItem", 0);
        future_date_ = store().get_string("FutureDate");
        previous_scene_ = engine::scenes(world()).current_scene();
        result_.scenes.insert(previous_scene_);
    }

    void check() {
        const std::string scene = engine::scenes(world()).current_scene();
        result_.scenes.insert(scene);
        rewarded_requests_ = 0;
        if (engine::log().size() > 0) {
            for (const auto& l : engine::log().lines()) {
                if (l.text == "Rewarded") ++rewarded_requests_;
                if (l.level == engine::LogLevel::warning &&
                    (l.text.starts_with("configuration error") || l.text.starts_with("error: "))) {
                    result_.broken = l.text;
                    return;
                }
            }
            engine::log().clear();  // nothing of the runner reads it back here; keeps a long soak flat
        }
        for (std::string_view k : balance_keys) {
            if (const int v = store().get_int(k, 0); v < 0) {
                result_.broken = "\"" + std::string(k) + "\" is " + std::to_string(v) + ", below zero";
                return;
            }
        }
        for (std::string_view k : progress_keys) {
            const int v = store().get_int(k, 0);
            if (v < progress_[k]) {
                result_.broken = "stored progress \"" + std::string(k) + "\" went down from " +
                                 std::to_string(progress_[k]) + " to " + std::to_string(v);
                return;
            }
            progress_[k] = v;
        }
        check_earnings(scene);
        previous_scene_ = scene;
        if (!result_.broken.empty()) return;
        if (!any_tappable() && !world().timer_pending())
            result_.broken = "stuck: no button is active and interactable and nothing is pending";
    }

    // The rewarded-video dialog pays each time it opens (with network), whatever the ad
    // does: each opening is one credit. The dialogs are kept by handle and found again
    // when the scene or the app changes.
    void collect_video_openings() {
        const bool gone = std::any_of(videos_.begin(), videos_.end(), [](const engine::ObjectRef& r) { return !r; });
        if (gone || engine::scenes(world()).current_scene() != videos_scene_) {
            videos_scene_ = engine::scenes(world()).current_scene();
            videos_.clear();
            for (Video_Screen* v : world().find_components<Video_Screen>()) videos_.emplace_back(&v->object());
        }
        std::vector<engine::ObjectRef> open;
        for (const engine::ObjectRef& v : videos_)
            if (v->active_in_hierarchy()) open.push_back(v);
        for (const engine::ObjectRef& o : open)
            if (std::find(open_videos_.begin(), open_videos_.end(), o) == open_videos_.end()) ++openings_;
        open_videos_ = std::move(open);
    }

    void forget_videos() {
        videos_.clear();
        open_videos_.clear();
        videos_scene_.clear();
    }

    void check_earnings(const std::string& scene) {
        collect_video_openings();
        const int last_order = store().get_int("billing.last_order", 0);
        paid_orders_ += static_cast<std::size_t>(std::max(0, last_order - last_order_));
        last_order_ = last_order;
        // A dialog hidden and shown again within one frame looks never closed; the ad
        // request it makes on opening (logged "Rewarded") still shows it.
        video_credit_ += std::max(openings_, rewarded_requests_);
        openings_ = 0;
        const bool claimed = store().get_int("CurrentItem", 0) != current_item_ || store().get_string("FutureDate") != future_date_;
        current_item_ = store().get_int("CurrentItem", 0);
        future_date_ = store().get_string("FutureDate");
        for (std::string_view k : currency_keys) {
            const int v = store().get_int(k, 0);
            const int before = std::exchange(currency_[k], v);
            if (v <= before || claimed) continue;
            // A level pays as it ends, and the same input may already have left for the menu.
            if (k == "coins" && (!is_menu_scene(scene) || !is_menu_scene(previous_scene_))) continue;
            // A pack the player paid for: its Gold may come as the sheet closes or at the next start.
            if (k == "Gold" && paid_orders_ > 0) {
                --paid_orders_;
                continue;
            }
            // In the menu only the video dialog pays coins: 500 per opening. An open dialog
            // vouches for one opening: it may have been hidden and shown within one frame.
            const std::size_t credits = k == "coins" ? video_credit_ + (open_videos_.empty() ? 0 : 1) : 0;
            const std::int64_t rise = std::int64_t{v} - before;
            if (rise > video_reward * static_cast<std::int64_t>(credits)) {
                result_.broken = "\"" + std::string(k) + "\" rose from " + std::to_string(before) + " to " +
                                 std::to_string(v) + " with no rewarding action";
                return;
            }
            video_credit_ -= std::min<std::size_t>(video_credit_, static_cast<std::size_t>((rise + video_reward - 1) / video_reward));
        }
    }

    const SoakOptions& options_;
    std::ostream& replay_;
    std::mt19937_64 rng_;
    ScratchStore scratch_;
    std::ostream null_out_{nullptr};
    std::unique_ptr<Runner> runner_;
    SoakResult result_;
    int line_number_ = 0;

    std::map<std::string_view, int> progress_, currency_;
    int current_item_ = 0;
    std::string future_date_;
    std::string previous_scene_;
    std::string videos_scene_;
    std::vector<engine::ObjectRef> videos_, open_videos_;
    std::size_t video_credit_ = 0, openings_ = 0, rewarded_requests_ = 0;
    int last_order_ = 0;
    std::size_t paid_orders_ = 0;
};

}  // namespace

SoakResult run_soak(const SoakOptions& options, std::ostream& replay) { return Soak(options, replay).run(); }

}  // namespace app
