#pragma once
// Shared helpers for the test suites: a World on a temporary data folder, a
// fixed clock, a seeded random source, scenes from text.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/services.h"
#include "engine/core/world.h"

namespace test_support {

// Every callback of every CallbackProbe, as "<label>:<callback>".
std::vector<std::string>& callback_events();

// Records each lifecycle callback; the label defaults to the object's name.
// Registered as "CallbackProbe".
class CallbackProbe : public engine::Component {
public:
    std::string label;

protected:
    void awake() override { record("wake"); }
    void on_enable() override { record("enable"); }
    void start() override { record("start"); }
    void update() override { record("update"); }
    void on_disable() override { record("disable"); }
    void on_destroy() override { record("destroy"); }

private:
    void record(const char* what);
};

inline constexpr double frame = 1.0 / 60.0;
inline constexpr std::uint64_t seed = 12345;

// The clock every test starts from.
engine::DateTime fixed_now();

// A fresh directory under the system temp folder, removed with its contents.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Writes `text` to `path`, creating folders as needed.
void write_file(const std::filesystem::path& path, std::string_view text);

// The warning lines of the engine log.
std::vector<std::string> warnings();

// A World on a temporary data folder with a seeded random source and a fixed
// clock; the log is cleared before each test.
class WorldTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    engine::World& world() { return *world_; }
    // Replaces the World (e.g. after writing a build list it should read).
    void restart();
    void step(int frames = 1, double dt = frame);
    // Builds a scene from text now; the test fails if the text is refused.
    void load_text(std::string_view json, std::string scene = "Test");
    // Writes scenes/<name>.json and appends it to the World's build list.
    void add_scene(const std::string& name, std::string_view json);

    TempDir dir_;
    std::unique_ptr<engine::World> world_;
    std::vector<std::pair<std::string, std::filesystem::path>> build_list_;
};

}  // namespace test_support
