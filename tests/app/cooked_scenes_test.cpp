// The cooked form of each shipped scene builds exactly what its JSON builds,
// and cooked bytes that are cut short, damaged or older than the JSON are
// refused with a message while the JSON is read instead.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/cook.h"
#include "engine/core/log.h"
#include "engine/store/key_value_store.h"
#include "engine/store/player_store.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/scene/cooked_scene.h"
#include "engine/scene/file_text.h"
#include "engine/scene/scene_file.h"
#include "engine/scene/scene_loader.h"
#include "support/test_support.h"

namespace {

std::filesystem::path data_dir() { return DUSKLINE_DATA_DIR; }

std::vector<std::pair<std::string, std::filesystem::path>> build_list() {
    std::vector<std::pair<std::string, std::filesystem::path>> list;
    std::string error;
    engine::read_build_list(data_dir() / "scenes" / "build_list.json", &list, &error);
    return list;
}

std::vector<std::string> shipped_scene_names() {
    std::vector<std::string> names;
    for (auto& [name, file] : build_list()) names.push_back(name);
    return names;
}

const engine::SceneLookup lookup = [](std::string_view scene, std::filesystem::path* file, std::string* error) {
    // The comma expression stores the path and returns true in one statement. `file` is set on
    // success alone, `error` on failure alone.
    for (auto& [name, relative] : build_list())
        if (name == scene) return *file = data_dir() / "scenes" / relative, true;
    *error = "no scene " + std::string(scene);
    return false;
};

// Every field of every component, references as the path they reach.
void dump_field(const engine::FieldCodec& codec, void* at, std::string& out) {
    // The kind of field is told by which functions its codec offers, and records and arrays
    // recurse. An array of two records comes out as [{a=1 b=2 },{a=3 b=4 },]; the trailing
    // separators do no harm, since both dumps have them.
    if (codec.record) {
        out += '{';
        for (const engine::FieldInfo& f : codec.record()->fields) {
            out += f.name + '=';
            dump_field(*f.codec, f.at(at), out);
            out += ' ';
        }
        out += '}';
    } else if (codec.size && codec.element) {
        out += '[';
        for (std::size_t i = 0; i < codec.size(at); ++i) {
            dump_field(*codec.element, codec.element_at(at, i), out);
            out += ',';
        }
        out += ']';
    } else if (codec.target) {
        // The two builds live in different worlds, so their pointers can never match; the path
        // can.
        const engine::Object* target = codec.target(at);
        out += target ? "->" + target->path() : "->none";
    } else {
        out += engine::arg_to_string(codec.read(at));
    }
}

// std::to_string prints six decimals, so transforms are compared to that precision.
void dump_object(const engine::Object& o, std::string& out) {
    const auto& t = o.transform;
    out += o.path() + " tag=" + o.tag() + " active=" + std::to_string(o.active_self()) + " at=" +
           std::to_string(t.position.x) + "," + std::to_string(t.position.y) + "," + std::to_string(t.position.z) +
           " rot=" + std::to_string(t.rotation.x) + "," + std::to_string(t.rotation.y) + "," +
           std::to_string(t.rotation.z) + "," + std::to_string(t.rotation.w) + " scale=" +
           std::to_string(t.scale.x) + "," + std::to_string(t.scale.y) + "," + std::to_string(t.scale.z) + '\n';
    for (const auto& c : o.components()) {
        out += "  " + c->type().name + " enabled=" + std::to_string(c->enabled()) + '\n';
        for (const engine::FieldInfo& f : c->type().fields) {
            out += "    " + f.name + " = ";
            dump_field(*f.codec, f.at(c.get()), out);
            out += '\n';
        }
    }
    // Depth first and in stored order, so a changed order of children or components shows up as a
    // difference too.
    for (const engine::Object* child : o.children()) dump_object(*child, out);
}

// The scene and each of its templates, built into a world of their own.
std::string dump_builds(const engine::SceneFile& file) {
    engine::World world;
    std::string out;
    for (const engine::Object* root : file.build(world, nullptr)) dump_object(*root, out);
    for (const std::string& name : file.template_names()) {
        // The name line separates the templates in the text, so a mismatch can be traced to one of
        // them.
        out += "template " + name + '\n';
        dump_object(*file.build_template(world, name, nullptr), out);
    }
    return out;
}

struct Cooked {
    std::string text;   // the JSON
    std::string bytes;  // its cooked form
};

// `edit`, when given, changes the text cooked (its sources still name the file as it is).
Cooked cook(const std::string& scene, const std::function<void(std::string&)>& edit = {}) {
    // Not referred to again, but it lives to the end of the function, so a world on the data
    // folder exists while the scene is parsed and cooked.
    const engine::World reads_the_assets(engine::WorldConfig{data_dir()});
    Cooked c;
    std::filesystem::path path;
    std::string error;
    // EXPECT, because gtest's ASSERT macros need a function returning void. The function therefore
    // runs on after a failure, and the steps below check `file` themselves.
    EXPECT_TRUE(lookup(scene, &path, &error)) << error;
    EXPECT_TRUE(engine::read_file_text(path, &c.text));
    std::string cooked_text = c.text;
    if (edit) edit(cooked_text);
    auto file = engine::SceneFile::parse(cooked_text, path.string(), scene, &error, &lookup);
    EXPECT_TRUE(file) << error;
    std::vector<engine::CookedSource> sources;
    // The sources are taken from the unedited text. This lets a scene cooked from an edited copy
    // still pass as up to date beside the original JSON.
    if (file && engine::scene_sources(*file, c.text, &sources, &error)) c.bytes = engine::cook_scene(*file, sources);
    EXPECT_FALSE(c.bytes.empty()) << error;
    return c;
}

class CookedScene : public ::testing::TestWithParam<std::string> {};

TEST_P(CookedScene, BuildsTheSameObjectsComponentsAndFieldsAsItsJson) {
    const Cooked c = cook(GetParam());
    std::string error;
    auto from_json = engine::SceneFile::parse(c.text, "json", GetParam(), &error, &lookup);
    ASSERT_TRUE(from_json) << error;
    auto from_cooked = engine::uncook_scene(c.bytes, "cooked", GetParam(), &error);
    ASSERT_TRUE(from_cooked) << error;
    EXPECT_EQ(from_cooked->template_names(), from_json->template_names());
    const std::string expected = dump_builds(*from_json);
    // Two empty dumps would compare equal, so the expected one must have some content.
    EXPECT_GT(expected.size(), 100u);
    EXPECT_EQ(dump_builds(*from_cooked), expected);
}

// Makes one test for each listed scene, named after it. gtest accepts letters, digits and
// underscores in such names, so scene names have to keep to those.
INSTANTIATE_TEST_SUITE_P(BuildList, CookedScene, ::testing::ValuesIn(shipped_scene_names()),
                         [](const auto& info) { return info.param; });

// A data folder of one scene with its cooked form beside it, damaged in each way a file can be.
TEST(CookedSceneBytes, DamagedOrStaleBytesAreRefusedWithAMessageAndTheJsonIsRead) {
    const std::string scene = "Main_Menu";
    // Cooked from the menu with one object renamed, so a build shows which form was read.
    const Cooked good = cook(scene, [](std::string& text) {
        // 18 is the length of the name with its two quotes. If the menu no longer has this object,
        // find returns npos and replace throws, so the test fails instead of passing without a
        // marker.
        text.replace(text.find("\"Sound_Controller\""), 18, "\"Cooked_Sound\"");
    });
    // The damage below needs room: it cuts at byte 13, changes byte 8 and drops the last 7 bytes.
    ASSERT_GT(good.bytes.size(), 64u);
    std::string stale_text = good.text;
    // The added space changes the text but not its meaning, so staleness has to be noticed from
    // the text itself.
    stale_text.insert(stale_text.find('{') + 1, " ");  // the same scene, written again
    std::string flipped = good.bytes;
    // One bit flips in the middle and the length stays the same, so a length check could not
    // notice it.
    flipped[flipped.size() / 2] ^= 0x20;
    std::string other_version = good.bytes;
    other_version[8] = 9;

    struct Case {
        const char* what;
        std::string json, cooked;
        std::string message;  // in the warning; empty: none, the cooked form is used
    };
    // The first row is the undamaged control. The next five pair intact JSON with bad cooked
    // bytes, and the last pairs intact cooked bytes with changed JSON.
    const std::vector<Case> cases = {
        {"sound", good.text, good.bytes, ""},
        {"truncated", good.text, good.bytes.substr(0, good.bytes.size() - 7), "it ends early"},
        {"cut in the header", good.text, good.bytes.substr(0, 13), "it ends early"},
        {"a byte changed", good.text, flipped, "its contents do not match their hash"},
        {"not cooked", good.text, "{\"objects\": []}", "it is not a cooked scene"},
        {"another format", good.text, other_version, "its format version is 9, not 1"},
        {"stale", stale_text, good.bytes, "it was cooked from another version of"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each case keeps the files and the store of one case out of the next.
        test_support::TempDir dir;
        std::filesystem::create_directories(dir.path() / "scenes");
        std::filesystem::copy(data_dir() / "assets", dir.path() / "assets", std::filesystem::copy_options::recursive);
        std::ofstream(dir.path() / "scenes" / "build_list.json")
            << R"({"scenes": [{"name": "Main_Menu", "file": "Main_Menu.json"}]})";
        // Binary mode keeps newlines from being translated on platforms that do so. Each temporary
        // stream closes at the end of its statement, so the files are complete before the world
        // loads them.
        std::ofstream(dir.path() / "scenes" / "Main_Menu.json", std::ios::binary) << c.json;
        std::ofstream(dir.path() / "scenes" / "Main_Menu.cooked", std::ios::binary) << c.cooked;
        // The log outlives a case, so it is emptied here for the warning count below to cover this
        // load alone.
        engine::log().clear();
        // Declared before the world, so it is destroyed after it; the world is handed a raw
        // pointer to it.
        auto store = engine::KeyValueStore::open(dir.path() / "prefs.db");
        engine::World world(engine::WorldConfig{dir.path()});
        engine::give_store(world, store.get());
        // Loading has to succeed in the damaged cases too, because the JSON takes over.
        ASSERT_TRUE(engine::scenes(world).load_scene_now(scene));
        const auto warnings = test_support::warnings();
        if (c.message.empty()) {
            // gtest evaluates the streamed part only on failure, so front() is not called on an
            // empty list.
            EXPECT_TRUE(warnings.empty()) << warnings.front();
        } else {
            ASSERT_EQ(warnings.size(), 1u);
            const std::string cooked = (dir.path() / "scenes" / "Main_Menu.cooked").string();
            const std::string json = (dir.path() / "scenes" / "Main_Menu.json").string();
            // Finding the prefix at position 0 means that the warning starts with the cooked
            // file's path.
            EXPECT_EQ(warnings[0].rfind(cooked + ": cannot be used: ", 0), 0u) << warnings[0];
            EXPECT_NE(warnings[0].find(c.message), std::string::npos) << warnings[0];
            EXPECT_NE(warnings[0].find("; reading " + json), std::string::npos) << warnings[0];
        }
        EXPECT_EQ(engine::scenes(world).current_scene(), scene);
        // The renamed object exists only in the cooked bytes, so the name found tells which form
        // was built.
        EXPECT_NE(world.find(c.message.empty() ? "Cooked_Sound" : "Sound_Controller"), nullptr);
    }
}

}  // namespace

// Cooking again after a scene left the build list removes its cooked file (it
// would be installed with the rest), and nothing else of the folder.
TEST(CookScenes, RemovesTheCookedFilesOfScenesNoLongerListed) {
    test_support::TempDir dir;
    const auto scenes = dir.path() / "scenes", out = dir.path() / "cooked";
    std::filesystem::create_directories(scenes);
    std::filesystem::create_directories(out / "old");
    std::filesystem::copy(data_dir() / "assets", dir.path() / "assets", std::filesystem::copy_options::recursive);
    for (const char* name : {"Demo.json", "Splash.json"}) std::filesystem::copy(data_dir() / "scenes" / name, scenes / name);
    const auto list = [&](const std::string& entries) {
        // Opening the stream truncates the file, so the second call replaces the list instead of
        // adding to it.
        std::ofstream(scenes / "build_list.json") << R"({"scenes": [)" + entries + "]}";
    };
    list(R"({"name": "Demo", "file": "Demo.json"}, {"name": "Splash", "file": "Splash.json"})");
    std::ostringstream err;
    ASSERT_EQ(app::cook_scenes(dir.path(), out, err), 0) << err.str();
    // Without this, finding the file absent later would not prove that it had been removed.
    ASSERT_TRUE(std::filesystem::exists(out / "Splash.cooked"));
    // Files with other endings must survive, both at the top and in a subfolder.
    for (const char* kept : {"notes.txt", "old/Gone.json"}) test_support::write_file(out / kept, "the player's");
    test_support::write_file(out / "old" / "Gone.cooked", "stale");
    // A leftover with this ending has to go as well, although its name does not end in ".cooked".
    test_support::write_file(out / "Splash.cooked.partial", "half");
    // A link is to be kept even though its name ends like a cooked file's.
    std::filesystem::create_symlink(scenes / "Splash.json", out / "Linked.cooked");

    list(R"({"name": "Demo", "file": "Demo.json"})");
    ASSERT_EQ(app::cook_scenes(dir.path(), out, err), 0) << err.str();
    EXPECT_EQ(err.str(), "");
    EXPECT_TRUE(std::filesystem::exists(out / "Demo.cooked"));
    for (const char* gone : {"Splash.cooked", "old/Gone.cooked", "Splash.cooked.partial"})
        EXPECT_FALSE(std::filesystem::exists(out / gone)) << gone;
    // symlink_status looks at the link itself; plain exists() would follow it and report on
    // Splash.json.
    for (const char* kept : {"notes.txt", "old/Gone.json", "Linked.cooked"})
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(out / kept))) << kept;
    // Dropping a scene from the list must leave its source JSON alone, which is also the target of
    // the link.
    EXPECT_TRUE(std::filesystem::exists(scenes / "Splash.json"));
}
