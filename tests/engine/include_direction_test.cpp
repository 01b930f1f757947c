// Includes run one way: an engine module includes only the modules
// engine/modules.txt lets it use, and the engine nothing of the layers above.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using Uses = std::map<std::string, std::set<std::string>>;  // module -> modules it may use

// A file that cannot be opened gives an empty string and no error. For the module table this means
// an empty map, which the first test catches with its ASSERT.
std::string read_text(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// "ui: core scene" lines; '#' starts a comment line.
Uses read_table(const std::string& text) {
    Uses uses;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        auto colon = line.find(':');
        // Skips blank lines, comments and lines without a colon, so the substr calls below always
        // have a valid position.
        if (line.empty() || line[0] == '#' || colon == std::string::npos) continue;
        // Creates the entry even when no names follow the colon. "core:" therefore becomes a known
        // module with an empty set, which is different from a module that is not in the table.
        auto& used = uses[line.substr(0, colon)];
        std::istringstream words(line.substr(colon + 1));
        for (std::string w; words >> w;) used.insert(w);
    }
    return uses;
}

// Every include of `text` (the file `file`, relative to the source root) that
// runs the wrong way, as "file:line includes what: why".
std::vector<std::string> wrong_includes(const Uses& uses, const std::string& file, const std::string& text) {
    std::vector<std::string> out;
    // `file` must start with "engine/", whose length is 7. For "engine/ui/focus.h" the next slash
    // is at 9, so the module is the two characters "ui". A file directly under engine/ has no such
    // slash and gets an empty module name.
    const auto slash = file.find('/', 7);  // after "engine/"
    const std::string module = file.substr(7, slash == std::string::npos ? 0 : slash - 7);
    // Returns before looking at the text, since without a table entry there is no set of allowed
    // modules to compare with. Even an empty file is reported this way.
    if (!uses.count(module)) {
        out.push_back(file + ": in no module of engine/modules.txt");
        return out;
    }
    const auto& allowed = uses.at(module);
    std::istringstream lines(text);
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
        // Counted before the skips below, so the number is the real line in the file and not the
        // count of includes.
        ++number;
        auto start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line.compare(start, 8, "#include") != 0) continue;
        auto open = line.find('"', start);
        if (open == std::string::npos) continue;  // <system> headers
        const std::string target = line.substr(open + 1, line.find('"', open + 1) - open - 1);
        // A target without a slash is taken whole as its layer, so a bare "focus.h" is reported
        // too: engine includes have to be written from the source root.
        const std::string layer = target.substr(0, target.find('/'));
        const std::string where = file + ":" + std::to_string(number) + " includes " + target + ": ";
        if (layer != "engine") {
            out.push_back(where + "the engine includes nothing of the layers above it");
            continue;
        }
        const auto rest = target.find('/', 7);
        const std::string used = target.substr(7, rest == std::string::npos ? 0 : rest - 7);
        // A module may include its own headers without being listed in its own line of the table.
        if (used == module || allowed.count(used)) continue;
        // Each name brings its own leading space, and the set yields them sorted. The message
        // therefore reads "ui may use core scene" whatever the order in the table.
        std::string may;
        for (const auto& m : allowed) may += " " + m;
        out.push_back(where + module + " may use" + (may.empty() ? " no other module" : may));
    }
    return out;
}

TEST(IncludeDirection, EveryEngineIncludeRunsTheWayTheModuleTableSays) {
    const fs::path root = DUSKLINE_DATA_DIR;
    const Uses uses = read_table(read_text(root / "engine" / "modules.txt"));
    // ASSERT, because the at() calls below would throw on a table that was not read.
    ASSERT_TRUE(uses.count("core") && uses.count("ui") && uses.count("view")) << "engine/modules.txt unread";
    // These two lines check the table itself. Without them, an edit to modules.txt that let core
    // use other modules, or ui use view, would make such includes pass.
    EXPECT_TRUE(uses.at("core").empty());
    EXPECT_FALSE(uses.at("ui").count("view"));

    std::vector<std::string> wrong;
    std::size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root / "engine")) {
        const auto ext = entry.path().extension();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
        ++files;
        // Relative to the root and with forward slashes on each platform, the form that
        // wrong_includes() cuts the module name from.
        const std::string file = fs::relative(entry.path(), root).generic_string();
        for (auto& w : wrong_includes(uses, file, read_text(entry.path()))) wrong.push_back(w);
    }
    // Guards against an empty pass: a walk that found few or no files would also find no wrong
    // includes.
    EXPECT_GT(files, 50u);
    // Joined into one text so that a single failure lists every wrong include at once.
    std::string all;
    for (const auto& w : wrong) all += w + "\n";
    EXPECT_TRUE(wrong.empty()) << all;
}

TEST(IncludeDirection, AWrongWayIncludeIsNamedWithItsPlace) {
    // A small table of its own, so these cases do not change when the real modules.txt does.
    const Uses uses = read_table("# comment\ncore:\nscene: core\nui: core scene\nview: core scene ui\n");
    struct Case {
        const char* file;
        const char* text;
        const char* found;  // "" when the file is fine
    };
    const Case cases[] = {
        {"engine/ui/focus.h", "#include <vector>\n#include \"engine/ui/layout.h\"\n#include \"engine/core/world.h\"\n", ""},
        {"engine/view/render.cpp", "#include \"engine/ui/button.h\"\n", ""},
        {"engine/ui/focus.h", "#pragma once\n#include \"engine/view/render.h\"\n",
         "engine/ui/focus.h:2 includes engine/view/render.h: ui may use core scene"},
        {"engine/core/world.cpp", "  #include \"engine/scene/scene_file.h\"\n",
         "engine/core/world.cpp:1 includes engine/scene/scene_file.h: core may use no other module"},
        {"engine/scene/compose.cpp", "#include \"game/core/Constants.h\"\n",
         "engine/scene/compose.cpp:1 includes game/core/Constants.h: the engine includes nothing of the layers above it"},
        {"engine/extra/thing.cpp", "", "engine/extra/thing.cpp: in no module of engine/modules.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        auto wrong = wrong_includes(uses, c.file, c.text);
        if (*c.found == '\0') {
            EXPECT_TRUE(wrong.empty()) << (wrong.empty() ? "" : wrong.front());
        } else {
            // ASSERT, because front() on an empty vector is undefined; it also makes sure that
            // each fault is reported just once.
            ASSERT_EQ(wrong.size(), 1u);
            EXPECT_EQ(wrong.front(), c.found);
        }
    }
}

}  // namespace
