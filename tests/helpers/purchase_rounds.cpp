// Kill rounds of the purchase paths, as a maintainer runs them:
//
//   purchase_rounds [--rounds N] [--seed S] [--path NAME]   (every path unless one is named)
//
// Each round starts a child (this program, `--child PATH STORE`) on a fresh
// store. The child plays the shipped scene headlessly: it sets the state a
// purchase starts from (before), makes the purchase once through the game's
// own components to learn the state after it, writes both beside the store
// and then, until it is killed, makes the purchase and puts the state before
// back, again and again (the putting back is one commit of its own). The
// parent SIGKILLs it at a random moment and checks that the store holds the
// state before or the state after, key for key, never a mix. A mix stops the
// run with exit code 1.
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/scene/scene_loader.h"
#include "engine/store/key_value_store.h"
#include "engine/store/player_store.h"
#include "game/core/Game_Controller.h"
#include "game/core/UIScreens.h"
#include "game/gameplay/uiManager.h"
#include "game/progression/Mission_SelectionUI.h"
#include "game/store/Daily_Reward.h"
#include "game/store/InApp_Purchases.h"
#include "game/store/Store_Controller.h"
#include "game/store/Store_ScreenUI.h"
#include "game/store/Store_Selection_Handler.h"
#include "game/store/car_selection_Handler.h"
#include "tests/helpers/child.h"

namespace {

namespace fs = std::filesystem;

// ---- the child: one game, one purchase path -----------------------------------

class Game {
public:
    explicit Game(const fs::path& store) : store_(engine::KeyValueStore::open(store)) {
        engine::WorldConfig config;
        config.data_dir = DUSKLINE_DATA_DIR;
        config.seed = 7;
        world_ = std::make_unique<engine::World>(config);
        engine::give_store(*world_, store_.get());
        world_->clock().set({2026, 1, 1, 12, 0, 0});
    }
    engine::World& world() { return *world_; }
    engine::KeyValueStore& store() { return *store_; }
    bool load(std::string_view scene) {
        if (!engine::scenes(*world_).load_scene_now(scene)) return false;
        frames(1);
        return true;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world_->step(1.0 / 60.0);
    }
    void settle() { frames(7); }  // past a button routine's 0.1 s
    template <class T>
    T& at(const std::string& path) {
        engine::Object* o = world_->find(path);
        if (!o) throw std::runtime_error("no object at " + path);
        return o->get<T>();
    }
    void show_screen(int index) {
        Game_Controller::Instance()->ref_UIScreens->setScreen(index);
        frames(1);
    }

private:
    std::unique_ptr<engine::KeyValueStore> store_;
    std::unique_ptr<engine::World> world_;
};

// A purchase path: the scene it starts in, its starting state, the purchase
// through the game's components, and what must be undone in memory (not in
// the store) before the same purchase can be made again.
struct Path {
    const char* name;
    const char* scene;
    std::function<void(Game&)> prepare;
    std::function<void(Game&)> purchase;
    std::function<void(Game&)> again = [](Game&) {};
    // Keys a kill may leave changed without a mix: the billing service spends
    // an order number before it records the order ("loses a number, never a payment").
    std::set<std::string> free_keys = {};
    // Judged after the game's next start: an approved payment the game was
    // killed before crediting is the billing service's to keep, and the next
    // start credits it.
    bool next_start = false;
};

constexpr const char* kStore = "Canvas/Screens/Store";
constexpr const char* kArmory = "Canvas/Screens/Armory";
constexpr const char* kVehicles = "Canvas/Screens/Profile/Vehicles";
constexpr const char* kDaily = "Canvas/Dialogs/Daily";

const std::vector<Path>& paths() {
    static const std::vector<Path> all = {
        {"store_weapon", "Main_Menu",
         [](Game& g) {
             g.store().set_int("Gold", 5000);
             g.show_screen(3);
             g.at<Store_Selection_Handler>(kStore).Click_weapon(3);  // Sniper, 1200
         },
         [](Game& g) { g.at<Store_Selection_Handler>(kStore).Buy_Click(); }},
        {"store_item", "Main_Menu",
         [](Game& g) {
             g.store().set_int("Gold", 5000);
             g.show_screen(3);
             g.at<Store_ScreenUI>(kStore).ButtonClicked(2);
             g.at<Store_Selection_Handler>(kStore).Clicks_Handler("Armor");
             g.settle();
             g.at<Store_Selection_Handler>(kStore).click_Armor(1);  // Heavy Vest: 700 for 3
         },
         [](Game& g) {
             g.at<Store_Selection_Handler>(kStore).Buy_Click();
             g.settle();
         },
         [](Game& g) {
             g.at<Store_ScreenUI>(kStore).BasicButtonClicked("Cancel");
             g.settle();
         }},
        {"armory_weapon", "Main_Menu",
         [](Game& g) {
             g.store().set_int("Gold", 5000);
             g.show_screen(6);
             g.at<Store_Controller>(kArmory).WeaponNo(3);  // Sniper, 1200
             g.settle();
         },
         [](Game& g) {
             auto& shop = g.at<Store_Controller>(kArmory);
             shop.Button_Clicked("Buy");
             shop.Button_Clicked("Yes");
         },
         [](Game& g) { g.at<Store_Controller>(kArmory).Button_Clicked("No"); }},
        {"armory_medikit", "Main_Menu",
         [](Game& g) {
             g.store().set_int("Gold", 5000);
             g.show_screen(6);
             auto& shop = g.at<Store_Controller>(kArmory);
             shop.MainButtonClicked(Store_Controller::medikitPanel);
             shop.Button_Clicked("Medikit");
             g.settle();
         },
         [](Game& g) {
             auto& shop = g.at<Store_Controller>(kArmory);
             shop.Button_Clicked("Buy");
             shop.Button_Clicked("Yes");
         },
         [](Game& g) { g.at<Store_Controller>(kArmory).Button_Clicked("No"); }},
        {"vehicle", "Main_Menu",
         [](Game& g) {
             g.store().set_int("Gold", 6000);
             g.show_screen(5);
             g.at<car_selection_Handler>(kVehicles).click_Car(3);  // Tank, 5000
         },
         [](Game& g) { g.at<car_selection_Handler>(kVehicles).buy_Car_Btn(); },
         [](Game& g) { g.at<car_selection_Handler>(kVehicles).other_buttons_Clicks("Cancel"); }},
        {"mission", "Main_Menu_Missions",
         [](Game& g) {
             g.store().set_int("Gold", 3000);
             g.show_screen(1);
         },
         [](Game& g) {
             g.at<Mission_SelectionUI>("Canvas/Screens/Missions").ButtonClicked(2);  // 1000 Gold
             g.settle();
         },
         [](Game& g) {
             auto& missions = g.at<Mission_SelectionUI>("Canvas/Screens/Missions");
             missions.ref_total_missions[1].is_Available = false;
             missions.ref_popUP->set_active(false);
         }},
        {"pack", "Main_Menu",
         [](Game& g) {
             g.show_screen(4);
             platform::store_billing().set_answer(platform::BillingAnswer::approve);
         },
         [](Game& g) {
             g.at<InApp_Purchases>("Canvas/Screens/Purchase_Catalogue").ItemClicked(1);  // 2500 Gold
             g.settle();
             g.frames(int(platform::StoreBilling::sheet_seconds * 60) + 1);  // the sheet closes: credited
         },
         [](Game& g) { g.at<InApp_Purchases>("Canvas/Screens/Purchase_Catalogue").CloseBillingDialouge(); },
         {"billing.last_order"}, true},
        {"daily_claim", "Main_Menu",
         [](Game& g) {
             g.world().find(kDaily)->set_active(true);
             g.frames(1);
         },
         [](Game& g) {
             auto& daily = g.at<Daily_Reward>(kDaily);
             daily.ButtonId(0);
             daily.StartCounter(24);
         },
         [](Game& g) {
             auto& daily = g.at<Daily_Reward>(kDaily);
             daily.ButtonClicked("OK");
             g.settle();
             daily.FutureDate = Daily_Reward::earliest;  // the store's due time is put back already
             g.frames(1);
         }},
        {"level_reward", "DayScene",
         [](Game& g) {
             g.store().set_string("ModeType", "Day");
             auto gc = Game_Controller::Instance();
             gc->totalLevels = 10;
             gc->selected_Level = 0;
         },
         [](Game&) { uiManager::um->GameEnd(1); },
         [](Game& g) {
             // A level ends once: the next win is a new level.
             Game_Controller::Instance()->selected_Level = 0;
             g.load("DayScene");
         }},
    };
    return all;
}

const Path* find_path(std::string_view name) {
    for (const Path& p : paths())
        if (name == p.name) return &p;
    return nullptr;
}

bool report(std::string_view line) {
    std::string out(line);
    out += '\n';
    return ::write(STDOUT_FILENO, out.data(), out.size()) == static_cast<ssize_t>(out.size());
}

// Makes the store hold exactly `state`, in one commit.
void put_back(engine::KeyValueStore& store, const std::vector<engine::Entry>& state) {
    store.atomically([&] {
        std::set<std::string> keep;
        for (const auto& e : state) keep.insert(e.key);
        for (const auto& e : store.entries())
            if (!keep.count(e.key)) store.remove(e.key);
        for (const auto& e : state) {
            if (auto* i = std::get_if<std::int32_t>(&e.value)) store.set_int(e.key, *i);
            else if (auto* f = std::get_if<float>(&e.value)) store.set_float(e.key, *f);
            else store.set_string(e.key, std::get<std::string>(e.value));
        }
    });
}

void save_as(const fs::path& file, const std::vector<engine::Entry>& state) {
    std::error_code ec;
    fs::remove(file, ec);
    auto side = engine::KeyValueStore::open(file);
    put_back(*side, state);
}

bool same(const std::vector<engine::Entry>& a, const std::vector<engine::Entry>& b, const std::set<std::string>& free,
          std::string* diff = nullptr) {
    std::map<std::string, const engine::Entry*> left, right;
    for (const auto& e : a) if (!free.count(e.key)) left[e.key] = &e;
    for (const auto& e : b) if (!free.count(e.key)) right[e.key] = &e;
    for (const auto& [key, e] : left) {
        auto other = right.find(key);
        if (other == right.end() || other->second->value != e->value) {
            if (diff) *diff = key;
            return false;
        }
    }
    for (const auto& [key, e] : right)
        if (!left.count(key)) {
            if (diff) *diff = key;
            return false;
        }
    return true;
}

int child(const Path& path, const fs::path& store_path) {
    Game game(store_path);
    if (!game.load(path.scene)) return 2;
    path.prepare(game);
    game.settle();
    const auto before = game.store().entries();
    path.purchase(game);
    const auto after = game.store().entries();
    path.again(game);
    if (same(before, after, path.free_keys)) {
        engine::log().warning(std::string("purchase_rounds: the ") + path.name + " purchase changed nothing");
        return 3;
    }
    put_back(game.store(), before);
    save_as(store_path.string() + ".before", before);
    save_as(store_path.string() + ".after", after);
    if (!report("ready")) return 4;
    // Bounded so a child whose parent vanished still ends.
    for (long i = 0; i < 100'000; ++i) {
        if (!report("purchase")) return 4;
        path.purchase(game);
        if (!report("put back")) return 4;
        path.again(game);
        put_back(game.store(), before);
    }
    return 0;
}

// ---- the parent ------------------------------------------------------------------

struct Options {
    int rounds = 100;
    std::uint64_t seed = 20261230;
    std::string only;
    fs::path self;
};

std::vector<engine::Entry> read_store(const fs::path& file) {
    auto store = engine::KeyValueStore::open(file);
    return store->entries();
}

bool rounds_of(const Path& path, const Options& o, std::mt19937_64& rng, const fs::path& dir) {
    int in_purchase = 0, in_put_back = 0, before_count = 0, after_count = 0;
    for (int round = 0; round < o.rounds; ++round) {
        const fs::path db = dir / (std::string(path.name) + ".db");
        for (const char* side : {"", "-wal", "-shm", ".before", ".after", ".before-wal", ".after-wal"}) {
            std::error_code ec;
            fs::remove(db.string() + side, ec);
        }
        test_helpers::Child child(o.self.string(), {"--child", path.name, db.string()});
        if (!child.started()) {
            std::cerr << "purchase_rounds: cannot start " << o.self << '\n';
            return false;
        }
        auto ready = child.read_line(std::chrono::seconds(30));
        if (!ready || *ready != "ready") {
            std::cerr << "purchase_rounds: " << path.name << " round " << round << ": the child never got ready\n";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 20'000)(rng)));
        int status = 0;
        const auto lines = child.kill_and_collect(status);
        if (!WIFSIGNALED(status)) {
            std::cerr << "purchase_rounds: " << path.name << " round " << round << ": the child ended by itself\n";
            return false;
        }
        (lines.empty() || lines.back() == "purchase" ? in_purchase : in_put_back)++;
        if (path.next_start) {
            test_helpers::Child again(o.self.string(), {"--next-start", db.string()});
            if (!again.started() || again.wait_exit() != 0) {
                std::cerr << "purchase_rounds: " << path.name << " round " << round << ": the next start failed\n";
                return false;
            }
        }
        engine::log().clear();
        const auto now = read_store(db);
        const auto before = read_store(db.string() + ".before");
        const auto after = read_store(db.string() + ".after");
        for (const auto& line : engine::log().lines())
            if (line.level == engine::LogLevel::warning) {
                std::cerr << "purchase_rounds: " << path.name << " round " << round << ": " << line.text << '\n';
                return false;
            }
        std::string diff_before, diff_after;
        if (same(now, before, path.free_keys, &diff_before)) {
            ++before_count;
        } else if (same(now, after, path.free_keys, &diff_after)) {
            ++after_count;
        } else {
            std::cerr << "purchase_rounds: " << path.name << " round " << round << ": a mix of before and after ("
                      << diff_before << " is not as before, " << diff_after << " not as after), killed during "
                      << (lines.empty() ? "the first purchase" : lines.back()) << '\n';
            return false;
        }
    }
    std::cout << "purchase_rounds " << path.name << ": " << o.rounds << " rounds, killed " << in_purchase
              << " times during the purchase and " << in_put_back << " while putting it back; the store held the state before "
              << before_count << " times, after " << after_count << " times, a mix 0 times\n";
    return true;
}

}  // namespace

// The game started again on the store, as a player would after the kill.
int next_start(const fs::path& store_path) {
    Game game(store_path);
    return game.load("Main_Menu") ? 0 : 2;
}

int main(int argc, char** argv) {
    if (argc == 4 && std::string_view(argv[1]) == "--child") {
        const Path* path = find_path(argv[2]);
        return path ? child(*path, argv[3]) : 64;
    }
    if (argc == 3 && std::string_view(argv[1]) == "--next-start") return next_start(argv[2]);
    Options o;
    o.self = fs::read_symlink("/proc/self/exe");
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--rounds" && i + 1 < argc) o.rounds = std::atoi(argv[++i]);
        else if (a == "--seed" && i + 1 < argc) o.seed = std::strtoull(argv[++i], nullptr, 10);
        else if (a == "--path" && i + 1 < argc) o.only = argv[++i];
        else {
            std::cerr << "usage: purchase_rounds [--rounds N] [--seed S] [--path NAME]\n";
            return 64;
        }
    }
    if (!o.only.empty() && !find_path(o.only)) {
        std::cerr << "purchase_rounds: no purchase path '" << o.only << "'\n";
        return 64;
    }
    std::string tmpl = (fs::temp_directory_path() / "duskline-purchases-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) return 2;
    const fs::path dir = tmpl;
    std::mt19937_64 rng(o.seed);
    bool ok = true;
    for (const Path& path : paths())
        if (ok && (o.only.empty() || o.only == path.name)) ok = rounds_of(path, o, rng, dir);
    std::error_code ec;
    if (ok) fs::remove_all(dir, ec);
    else std::cerr << "purchase_rounds: the stores are kept in " << dir << '\n';
    return ok ? 0 : 1;
}
