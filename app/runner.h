#pragma once
// The headless automation runner: plays a script against the real engine and
// the shipped scenes, and stops at the first expectation that does not hold.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/script.h"
#include "app/store_guard.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/pointer.h"
#include "engine/core/world.h"

namespace app {

// A failed expectation or a script error; the runner prefixes "line N: ".
struct ScriptFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Small pieces the actions of script lines share.
[[noreturn]] void fail(const std::string& message);  // throws ScriptFailure
bool near(double a, double b);                       // numbers compare within 1e-4
std::string join(const std::vector<std::string>& parts, std::string_view sep);
std::string describe_color(const engine::Color& c);
std::string list_objects(const std::vector<engine::Object*>& objects);  // 'A/B', 'C'
const engine::TypeInfo& type_named(std::string_view name);              // or fails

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
// The same on the one component of the path's type on `object`.
FieldSlot find_field(engine::Object& object, const FieldPath& path);
// Sets a field from a script's word, read as a scene file reads the field
// (enum members by name, references by path, none, [..] for arrays and
// vectors); a value the field cannot take fails and leaves it as it was.
void write_field(engine::World& world, const FieldSlot& slot, const Token& value, const std::string& where);

// The active hierarchy (or one object's subtree) with each widget's state.
void dump_hierarchy(engine::World& world, const engine::Object* root, std::ostream& out);

struct RunnerOptions {
    std::string scene;
    std::filesystem::path data_dir = DUSKLINE_DATA_DIR;
    std::filesystem::path prefs;  // empty: the player's store in the user's data folder
    bool fresh_prefs = false;     // delete the store before starting (only a store of this game)
    std::uint64_t seed = 1;
    double timeout = 0;  // wall-clock seconds for the whole run; 0: none
    std::ostream* warnings = nullptr;  // told when the store cannot be used and values stay in memory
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

    // The game as it stands (null before run()).
    engine::World* world() { return world_.get(); }
    engine::KeyValueStore* store() { return store_.get(); }

    static inline const engine::DateTime default_clock{2026, 1, 1, 12, 0, 0};

    // ---- for the actions of script lines ----
    engine::World& game() { return *world_; }
    engine::KeyValueStore& prefs() { return *store_; }
    Resolved resolve(const Target& target) { return resolve_target(*world_, target); }
    // Frames of 1/60 s; both stop with a failure when the run's time is up.
    void step_frames(std::int64_t frames);
    void step_seconds(double seconds);
    // Quits and starts again on the same store; the device stays as it is.
    void restart();
    // The pointer of `pointer down|move|up`, routed as the window routes the mouse.
    engine::PointerRouter& pointer() { return pointer_; }
    // Extra output of the current line, printed before its verdict (dump).
    std::ostream& notes() { return *notes_; }
    // An expectation that does not hold: "expected <the line's words>, got <actual>".
    [[noreturn]] void mismatch(const Command& c, const std::string& actual);

    // What the forward-searching expectations matched last.
    struct Seen {
        std::size_t log = 0;
        std::size_t sound = 0;
        std::size_t ad = 0;
        std::vector<std::string> urls;  // opened before a restart
    };
    Seen seen;

private:
    struct DeviceSettings {
        engine::Reachability network = engine::Reachability::local_network;
        bool in_editor = false;
        engine::Clock clock;
    };
    void boot(const DeviceSettings& device);
    void check_time() const;
    void dump_after_failure(const Command& c, std::ostream& out);

    RunnerOptions options_;
    std::ostream& out_;
    std::ostream* notes_ = nullptr;
    bool warned_memory_only_ = false;  // once per run, not once per restart
    std::filesystem::path prefs_path_;
    std::optional<engine::StoreLock> lock_;  // held from start() on, across restarts
    std::unique_ptr<engine::KeyValueStore> store_;
    std::unique_ptr<engine::World> world_;
    engine::PointerRouter pointer_;
    std::chrono::steady_clock::time_point deadline_ = std::chrono::steady_clock::time_point::max();
};

}  // namespace app
