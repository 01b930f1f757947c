// The data folder and its build list: a missing folder or a bad list says
// its real cause, and no scene path may lead outside the folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "engine/core/log.h"
#include "engine/scene/file_text.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/scene_file.h"
#include "engine/core/world.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;
using test_support::TempDir;
using test_support::write_file;

std::string last_warning() {
    auto w = test_support::warnings();
    return w.empty() ? "" : w.back();
}

class DataFolderTest : public ::testing::Test {
protected:
    void SetUp() override { engine::log().clear(); }
    TempDir dir_;
    fs::path scenes() const { return dir_.path() / "scenes"; }
};

TEST_F(DataFolderTest, AMissingFolderOrBuildListIsNamedAsTheCause) {
    {
        engine::World world(engine::WorldConfig{dir_.path() / "nowhere"});
        EXPECT_FALSE(engine::scenes(world).load_scene_now("Splash"));
        EXPECT_NE(last_warning().find("scene 'Splash' cannot be loaded: the data folder"), std::string::npos);
        EXPECT_NE(last_warning().find("nowhere' does not exist"), std::string::npos) << last_warning();
    }
    {
        engine::World world(engine::WorldConfig{dir_.path()});
        EXPECT_FALSE(engine::scenes(world).load_scene_now("Splash"));
        EXPECT_NE(last_warning().find("build_list.json is missing"), std::string::npos) << last_warning();
    }
}

TEST_F(DataFolderTest, ABadBuildListIsRefusedWholeWithItsPlace) {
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
    write_file(scenes() / "a.json", R"({"objects": []})");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_file(scenes() / "build_list.json", c.list);
        engine::log().clear();
        engine::World world(engine::WorldConfig{dir_.path()});
        EXPECT_TRUE(engine::scenes(world).build_list().empty());  // nothing before the bad entry is kept either
        std::string refused = last_warning();
        EXPECT_NE(refused.find("build_list.json: "), std::string::npos) << refused;
        for (const std::string& f : c.fragments) EXPECT_NE(refused.find(f), std::string::npos) << refused;
        EXPECT_FALSE(engine::scenes(world).load_scene_now("A"));
        EXPECT_NE(last_warning().find("scene 'A' cannot be loaded: " + refused), std::string::npos) << last_warning();
    }
}

TEST_F(DataFolderTest, ASymlinkOutOfTheDataFolderIsRefused) {
    TempDir outside;
    write_file(outside.path() / "elsewhere.json", R"({"objects": [{"name": "Stranger"}]})");
    write_file(scenes() / "inside.json", R"({"objects": [{"name": "Local"}]})");
    fs::create_symlink(outside.path() / "elsewhere.json", scenes() / "linked.json");
    fs::create_symlink("inside.json", scenes() / "alias.json");  // a link that stays inside is fine

    write_file(scenes() / "build_list.json", R"({"scenes": [{"name": "Alias", "file": "alias.json"}]})");
    {
        engine::World world(engine::WorldConfig{dir_.path()});
        ASSERT_TRUE(engine::scenes(world).load_scene_now("Alias")) << last_warning();
        EXPECT_NE(world.find("Local"), nullptr);
    }
    write_file(scenes() / "build_list.json",
               R"({"scenes": [{"name": "Alias", "file": "alias.json"}, {"name": "Linked", "file": "linked.json"}]})");
    engine::World world(engine::WorldConfig{dir_.path()});
    EXPECT_TRUE(engine::scenes(world).build_list().empty());
    EXPECT_NE(last_warning().find("scenes[1].file: 'linked.json' leaves the data folder's scenes/"), std::string::npos)
        << last_warning();

    // A link made to point outside after the list was read is refused when the scene loads.
    write_file(scenes() / "build_list.json", R"({"scenes": [{"name": "Alias", "file": "alias.json"}]})");
    engine::World later(engine::WorldConfig{dir_.path()});
    fs::remove(scenes() / "alias.json");
    fs::create_symlink(outside.path() / "elsewhere.json", scenes() / "alias.json");
    EXPECT_FALSE(engine::scenes(later).load_scene_now("Alias"));
    EXPECT_NE(last_warning().find("leaves the data folder"), std::string::npos) << last_warning();
    EXPECT_EQ(later.find("Stranger"), nullptr);
}

// What a hostile data folder can put where a file should be. Each is refused
// at once with its real cause: a pipe never blocks the game, a device is never
// read until memory runs out.
TEST_F(DataFolderTest, SpecialFilesInTheDataFolderAreRefusedAtOnceWithTheirCause) {
    struct Planted {
        const char* what;
        std::function<bool(const fs::path&)> plant;  // false: cannot be made here
        std::string cause;
    };
    const std::vector<Planted> kinds = {
        {"named pipe", [](const fs::path& p) { return ::mkfifo(p.c_str(), 0600) == 0; },
         "a named pipe, not a regular file"},
        // The same device as /dev/zero, which reads without end. Making one needs root.
        {"character device", [](const fs::path& p) { return ::mknod(p.c_str(), S_IFCHR | 0600, makedev(1, 5)) == 0; },
         "a character device, not a regular file"},
        {"file over the size limit",
         [](const fs::path& p) { return ::truncate((write_file(p, ""), p).c_str(), engine::max_file_text + 1) == 0; },
         "larger than 64 MiB"},
        {"symbolic link loop", [](const fs::path& p) {
             fs::create_symlink(p.filename().string() + ".other", p);
             fs::create_symlink(p.filename(), p.string() + ".other");
             return true;
         },
         "a symbolic link loop"},
    };
    for (const Planted& kind : kinds) {
        for (const char* place : {"scenes/Splash.json", "scenes/build_list.json", "assets/manifest.json"}) {
            SCOPED_TRACE(std::string(kind.what) + " at " + place);
            TempDir data;
            write_file(data.path() / "scenes" / "build_list.json",
                       R"({"scenes": [{"name": "Splash", "file": "Splash.json"}]})");
            write_file(data.path() / "scenes" / "Splash.json",
                       R"({"objects": [{"name": "Jingle", "components": [{"type": "AudioSource",
                           "fields": {"clip": "planted_clip"}}]}]})");
            write_file(data.path() / "assets" / "manifest.json", R"({"audio": {"planted_clip": 1.5}})");
            const fs::path at = data.path() / place;
            fs::remove(at);
            if (!kind.plant(at)) {
                std::cout << "[ skipped ] cannot make a " << kind.what << " here\n";
                continue;
            }
            engine::log().clear();
            engine::World world(engine::WorldConfig{data.path()});
            EXPECT_FALSE(engine::scenes(world).load_scene_now("Splash"));
            const std::string said = last_warning();
            if (std::string(place) == "assets/manifest.json") {
                // The scene is refused for a clip the manifest would have named: it says why the name is unknown.
                EXPECT_NE(said.find("no audio clip named 'planted_clip' in the assets (the asset manifest " +
                                    at.string() + ": "),
                          std::string::npos)
                    << said;
                EXPECT_NE(said.find(kind.cause + ")"), std::string::npos) << said;
            } else if (std::string(place) == "scenes/Splash.json" && kind.cause == "a symbolic link loop") {
                EXPECT_NE(said.find("'Splash.json' is a symbolic link loop"), std::string::npos) << said;
            } else {
                EXPECT_NE(said.find(at.string() + ": cannot be read: " + kind.cause), std::string::npos) << said;
            }
        }
    }
}

}  // namespace
