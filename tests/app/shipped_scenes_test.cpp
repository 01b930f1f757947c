// Every scene the game ships loads from the build list, runs a few frames and
// quits without a single warning: a bad path, a missing asset or a component
// that trips over its own configuration shows up here first.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/store/key_value_store.h"
#include "engine/scene/scene_loader.h"
#include "engine/store/player_store.h"
#include "engine/core/log.h"
#include "engine/scene/scene_file.h"
#include "engine/core/world.h"
#include "support/test_support.h"

namespace {

std::filesystem::path data_dir() { return DUSKLINE_DATA_DIR; }

// Runs while the parameterized tests are being set up, outside any test body, so it cannot report
// a failure itself. An unreadable list yields no names, and the build list test below shows the
// error.
std::vector<std::string> shipped_scene_names() {
    std::vector<std::pair<std::string, std::filesystem::path>> list;
    std::string error;
    std::vector<std::string> names;
    if (!engine::read_build_list(data_dir() / "scenes" / "build_list.json", &list, &error)) return names;
    for (auto& [name, file] : list) names.push_back(name);
    return names;
}

// Puts each entry on its own indented line; an empty list gives an empty string.
std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (auto& l : lines) out += "\n  " + l;
    return out;
}

TEST(ShippedScenes, BuildListNamesTheSplashFirstAndBothMenuNames) {
    std::vector<std::pair<std::string, std::filesystem::path>> list;
    std::string error;
    ASSERT_TRUE(engine::read_build_list(data_dir() / "scenes" / "build_list.json", &list, &error)) << error;
    ASSERT_GE(list.size(), 3u);
    EXPECT_EQ(list[0].first, "Splash");
    // The splash loads one name, the loading screen the other: both are the menu.
    std::filesystem::path menu_s, menu;
    for (auto& [name, file] : list) {
        if (name == "Main_MenuS") menu_s = file;
        if (name == "Main_Menu") menu = file;
        EXPECT_TRUE(std::filesystem::exists(data_dir() / "scenes" / file)) << name << " -> " << file;
    }
    // Without this check, two missing entries would leave both paths empty and the comparison
    // below would pass.
    EXPECT_FALSE(menu.empty());
    EXPECT_EQ(menu_s, menu);
}

class ShippedScene : public ::testing::TestWithParam<std::string> {
protected:
    // Warnings are read from the shared log, so leftovers from an earlier scene must go first.
    void SetUp() override { engine::log().clear(); }
    test_support::TempDir dir_;
};

TEST_P(ShippedScene, LoadsRunsAndQuitsWithoutWarnings) {
    // Declared outside the inner block because the world gets only a raw pointer to the store,
    // which therefore has to outlive it.
    auto store = engine::KeyValueStore::open(dir_.path() / "prefs.db");
    {
        engine::WorldConfig config;
        config.data_dir = data_dir();
        config.seed = test_support::seed;
        engine::World world(config);
        engine::give_store(world, store.get());
        // A fixed time, like the fixed seed, is set before loading so that each run sees the same
        // conditions.
        world.clock().set(test_support::fixed_now());
        ASSERT_TRUE(engine::scenes(world).load_scene_now(GetParam())) << joined(test_support::warnings());
        EXPECT_EQ(engine::scenes(world).current_scene(), GetParam());
        EXPECT_FALSE(world.roots().empty());
        for (int i = 0; i < 10; ++i) world.step(test_support::frame);
        // No scene may have moved on to another one within ten frames.
        EXPECT_EQ(engine::scenes(world).current_scene(), GetParam());
        EXPECT_TRUE(test_support::warnings().empty()) << "while running:" << joined(test_support::warnings());
        // Cleared just before the world is destroyed at the end of the block, so the check after
        // it sees only warnings raised during teardown.
        engine::log().clear();
    }
    EXPECT_TRUE(test_support::warnings().empty()) << "on quitting:" << joined(test_support::warnings());
}

// Scene names become test names, so GoogleTest requires them to be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(BuildList, ShippedScene, ::testing::ValuesIn(shipped_scene_names()),
                         [](const auto& info) { return info.param; });

}  // namespace
