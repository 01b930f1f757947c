#pragma once
// The headless automation runner: plays a script against the real engine and
// the shipped scenes, and stops at the first expectation that does not hold.
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/script.h"
#include "engine/key_value_store.h"
#include "engine/world.h"

namespace app {

// A failed expectation or a script error; the runner prefixes "line N: ".
struct ScriptFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// What a target names: an object, and the component when the target meant one.
struct Resolved {
    engine::Object* object = nullptr;
    engine::Component* component = nullptr;
};
// Both throw ScriptFailure naming the target when it matches nothing or several things.
Resolved resolve_target(engine::World& world, const Target& target);
engine::Component& the_component(engine::World& world, std::string_view type_name);

// A field of the one component of a type, or a static of the type.
struct FieldSlot {
    const engine::FieldCodec* codec = nullptr;
    void* address = nullptr;
    bool secret = false;
};
FieldSlot find_field(engine::World& world, const FieldPath& path);

// The active hierarchy (or one object's subtree) with each widget's state.
void dump_hierarchy(engine::World& world, const engine::Object* root, std::ostream& out);

struct RunnerOptions {
    std::string scene;
    std::filesystem::path data_dir = DUSKLINE_DATA_DIR;
    std::filesystem::path prefs;  // empty: the player's store in the user's data folder
    bool fresh_prefs = false;     // delete the store before starting (only a store of this game)
    std::uint64_t seed = 1;
};

struct RunResult {
    int exit_code = 0;
    std::string failure;  // "line N: ..." when exit_code is 1
};

class Runner {
public:
    // Writes one line per executed script line to `out`.
    Runner(RunnerOptions options, std::ostream& out);
    ~Runner();
    Runner(const Runner&) = delete;
    Runner& operator=(const Runner&) = delete;

    RunResult run(const std::vector<Command>& script);
    RunResult run_text(std::string_view script);

    // For a driver that picks each line from what the game shows (the soak):
    // start() boots as run() does, then perform() runs one line and returns its
    // note. Both throw (ScriptFailure or another exception) where run() would fail.
    void start();
    std::string perform(const Command& c);

    // The game as it stands after run() (null before it).
    engine::World* world() { return world_.get(); }
    engine::KeyValueStore* store() { return store_.get(); }

    static inline const engine::DateTime default_clock{2026, 1, 1, 12, 0, 0};

private:
    struct DeviceSettings {
        engine::Reachability network = engine::Reachability::local_network;
        bool in_editor = false;
        engine::Clock clock;
    };
    void boot(const DeviceSettings& device);
    void restart();
    // Returns what to print after "line N: SOURCE" ("ok" or a note); extra output goes to `extra`.
    std::string execute(const Command& c, std::ostream& extra);
    std::string expect(const Command& c);
    std::string tap(const Command& c);
    std::string call(const Command& c);

    RunnerOptions options_;
    std::ostream& out_;
    std::filesystem::path prefs_path_;
    std::unique_ptr<engine::KeyValueStore> store_;
    std::unique_ptr<engine::World> world_;
    // Each of these expectations searches what came after the previous match of its kind.
    std::size_t log_cursor_ = 0;
    std::size_t sound_cursor_ = 0;
    std::size_t ad_cursor_ = 0;
    std::vector<std::string> earlier_urls_;  // opened before a restart
};

}  // namespace app
