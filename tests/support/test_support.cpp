// Shared helpers for the test suites.
#include "support/test_support.h"

#include "engine/core/object.h"
#include "engine/scene/scene_loader.h"
#include "engine/core/registry.h"

#include <stdlib.h>

#include <fstream>
#include <stdexcept>

namespace test_support {

// The list lives for the whole process and WorldTest::SetUp does not clear it, so events from an
// earlier test stay until a caller empties it.
std::vector<std::string>& callback_events() {
    static std::vector<std::string> events;
    return events;
}

// An unlabelled probe on an object named "Door" records "Door:wake"; with label "a" it records
// "a:wake".
void CallbackProbe::record(const char* what) {
    callback_events().push_back((label.empty() ? object().name() : label) + ":" + what);
}

namespace {
const engine::Registration<CallbackProbe> callback_probe("CallbackProbe",
                                                         [](auto& t) { t.field("label", &CallbackProbe::label); });
}  // namespace

engine::DateTime fixed_now() { return {2024, 3, 15, 12, 0, 0}; }

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "duskline-test-XXXXXX").string();
    // mkdtemp overwrites the six X's in place, so pattern holds the real folder name afterwards.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ignored);
}

void write_file(const std::filesystem::path& path, std::string_view text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // A failed open also leaves the stream in a failed state, so this check covers it too.
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::vector<std::string> warnings() {
    std::vector<std::string> out;
    for (const auto& line : engine::log().lines())
        if (line.level == engine::LogLevel::warning) out.push_back(line.text);
    return out;
}

void WorldTest::SetUp() {
    // Cleared before the World is built, so warnings raised while building it remain visible to
    // the test.
    engine::log().clear();
    restart();
}

void WorldTest::TearDown() { world_.reset(); }

void WorldTest::restart() {
    // Destroys the old World first; assignment alone would construct the new one on the same
    // folder while the old still existed.
    world_.reset();
    world_ = std::make_unique<engine::World>(engine::WorldConfig{dir_.path(), seed});
    world_->clock().set(fixed_now());
    if (!build_list_.empty()) engine::scenes(*world_).set_build_list(build_list_);
}

void WorldTest::step(int frames, double dt) {
    for (int i = 0; i < frames; ++i) world_->step(dt);
}

void WorldTest::load_text(std::string_view json, std::string scene) {
    // A fatal assertion returns only from this helper, so the calling test runs on unless it
    // checks HasFatalFailure().
    ASSERT_TRUE(engine::scenes(*world_).load_scene_text_now(json, scene + ".json", scene))
        << (warnings().empty() ? std::string("no message") : warnings().back());
}

void WorldTest::add_scene(const std::string& name, std::string_view json) {
    write_file(dir_.path() / "scenes" / (name + ".json"), json);
    // Kept in the fixture as well, so restart() can hand the list to the next World.
    build_list_.emplace_back(name, name + ".json");
    engine::scenes(*world_).set_build_list(build_list_);
}

}  // namespace test_support

// Every suite links this file; it is their entry point.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
