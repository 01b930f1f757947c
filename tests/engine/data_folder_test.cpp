// The data folder and its build list: a missing folder or a bad list says
// its real cause, and no scene path may lead outside the folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/log.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/scene_file.h"
#include "engine/core/world.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;
using test_support::TempDir;
using test_support::write_file;

// Gives an empty string when nothing was logged, so a missing warning fails the text search
// instead of reading the back of an empty vector.
std::string last_warning() {
    auto w = test_support::warnings();
    return w.empty() ? "" : w.back();
}

class DataFolderTest : public ::testing::Test {
protected:
    // The log is shared between tests, so it is emptied to keep an earlier test's warning from
    // being taken for this one's.
    void SetUp() override { engine::log().clear(); }
    TempDir dir_;
    fs::path scenes() const { return dir_.path() / "scenes"; }
};

TEST_F(DataFolderTest, AMissingFolderOrBuildListIsNamedAsTheCause) {
    {
        // This folder is never created. Building the world over it still works, and the cause is
        // reported when a scene is asked for.
        engine::World world(engine::WorldConfig{dir_.path() / "nowhere"});
        EXPECT_FALSE(engine::scenes(world).load_scene_now("Splash"));
        EXPECT_NE(last_warning().find("scene 'Splash' cannot be loaded: the data folder"), std::string::npos);
        EXPECT_NE(last_warning().find("nowhere' does not exist"), std::string::npos) << last_warning();
    }
    {
        // Here the folder exists but nothing has been written into it, so the message must blame
        // the build list and not the folder.
        engine::World world(engine::WorldConfig{dir_.path()});
        EXPECT_FALSE(engine::scenes(world).load_scene_now("Splash"));
        EXPECT_NE(last_warning().find("build_list.json is missing"), std::string::npos) << last_warning();
    }
}

TEST_F(DataFolderTest, ABadBuildListIsRefusedWholeWithItsPlace) {
    // All `fragments` must occur in the same warning: usually the place in the list first, then
    // the reason.
    struct Case {
        const char* what;
        const char* list;
        std::vector<std::string> fragments;
    };
    const std::vector<Case> cases = {
        {"entry without a file", R"({"scenes": [{"name": "A", "file": "a.json"}, {"name": "B"}]})",
         {"line 1, column 46, scenes[1]", "\"file\""}},
        {"name not a string", R"({"scenes": [{"name": "A", "file": "a.json"}, {"name": 2, "file": "b.json"}]})",
         {"scenes[1].name", "non-empty string"}},
        {"unknown key", R"({"scenes": [{"name": "A", "file": "a.json", "index": 0}]})", {"scenes[0]", "nothing else"}},
        {"absolute file", R"({"scenes": [{"name": "A", "file": "/etc/passwd"}]})", {"scenes[0].file", "leaves"}},
        {"file climbing out", R"({"scenes": [{"name": "A", "file": "../secret.json"}]})", {"scenes[0].file", "leaves"}},
        {"name listed twice", R"({"scenes": [{"name": "A", "file": "a.json"}, {"name": "A", "file": "b.json"}]})",
         {"scenes[1].name", "listed twice"}},
        {"key written twice", "{\"scenes\": [],\n \"scenes\": []}", {"line 2, column 2", "written twice"}},
        {"not a list", R"({"scenes": {"A": "a.json"}})", {"scenes", "array"}},
    };
    // The scene file that most of the lists name is present and valid, so a refusal to load A
    // comes from the list alone.
    write_file(scenes() / "a.json", R"({"objects": []})");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_file(scenes() / "build_list.json", c.list);
        engine::log().clear();
        // A new world for each case, so that no list read for an earlier case is still held.
        engine::World world(engine::WorldConfig{dir_.path()});
        EXPECT_TRUE(engine::scenes(world).build_list().empty());  // nothing before the bad entry is kept either
        // Copied before the load below, which logs a warning of its own. That later warning has to
        // quote this text in full, so someone who sees only the failed load still learns the
        // cause.
        std::string refused = last_warning();
        EXPECT_NE(refused.find("build_list.json: "), std::string::npos) << refused;
        for (const std::string& f : c.fragments) EXPECT_NE(refused.find(f), std::string::npos) << refused;
        EXPECT_FALSE(engine::scenes(world).load_scene_now("A"));
        EXPECT_NE(last_warning().find("scene 'A' cannot be loaded: " + refused), std::string::npos) << last_warning();
    }
}

TEST_F(DataFolderTest, ASymlinkOutOfTheDataFolderIsRefused) {
    // A second temporary folder, so the link's target is a real, valid scene that lies outside the
    // data folder. The refusal can then not be put down to a missing or broken file.
    TempDir outside;
    write_file(outside.path() / "elsewhere.json", R"({"objects": [{"name": "Stranger"}]})");
    write_file(scenes() / "inside.json", R"({"objects": [{"name": "Local"}]})");
    fs::create_symlink(outside.path() / "elsewhere.json", scenes() / "linked.json");
    // The relative target is resolved from the folder that holds the link, so it points to
    // scenes/inside.json.
    fs::create_symlink("inside.json", scenes() / "alias.json");  // a link that stays inside is fine

    write_file(scenes() / "build_list.json", R"({"scenes": [{"name": "Alias", "file": "alias.json"}]})");
    {
        engine::World world(engine::WorldConfig{dir_.path()});
        ASSERT_TRUE(engine::scenes(world).load_scene_now("Alias")) << last_warning();
        // Local is defined in inside.json, so finding it shows that the link was followed to its
        // target.
        EXPECT_NE(world.find("Local"), nullptr);
    }
    write_file(scenes() / "build_list.json",
               R"({"scenes": [{"name": "Alias", "file": "alias.json"}, {"name": "Linked", "file": "linked.json"}]})");
    engine::World world(engine::WorldConfig{dir_.path()});
    // The good Alias entry goes too: one entry that leads outside empties the whole list.
    EXPECT_TRUE(engine::scenes(world).build_list().empty());
    EXPECT_NE(last_warning().find("scenes[1].file: 'linked.json' leaves the data folder's scenes/"), std::string::npos)
        << last_warning();

    // A link made to point outside after the list was read is refused when the scene loads.
    write_file(scenes() / "build_list.json", R"({"scenes": [{"name": "Alias", "file": "alias.json"}]})");
    // The order matters here: the world is created while alias.json still points inside, and only
    // then is the link swapped. The list was acceptable, so the check at load time has to catch
    // the change.
    engine::World later(engine::WorldConfig{dir_.path()});
    // The old link must go first, because create_symlink fails when the path already exists.
    fs::remove(scenes() / "alias.json");
    fs::create_symlink(outside.path() / "elsewhere.json", scenes() / "alias.json");
    EXPECT_FALSE(engine::scenes(later).load_scene_now("Alias"));
    EXPECT_NE(last_warning().find("leaves the data folder"), std::string::npos) << last_warning();
    // The refusal has to come before anything from the outside file becomes an object in the
    // world.
    EXPECT_EQ(later.find("Stranger"), nullptr);
}

}  // namespace
