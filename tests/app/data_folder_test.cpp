/*
 * Checks the order in which app::find_data_folder tries its sources, and the reason it gives when
 * it finds nothing. One temporary tree serves a table of cases; each row fills a DataSearch, with
 * the build folder the same throughout. An empty expected path means the search must fail, and the
 * row's text is then looked for in the reason.
 */
#include "app/data_folder.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

// An installed tree (prefix/bin beside prefix/share/duskline), a build folder
// and its source tree, and a copy of the executable in a folder of its own.
TEST(DataFolder, GivenThenEnvironmentThenBesideTheExecutableThenTheSourceTreeOfItsBuild) {
    test_support::TempDir dir;
    const fs::path root = dir.path();
    const fs::path installed_bin = root / "prefix/bin", build = root / "build", source = root / "src";
    const fs::path copy_bin = root / "copy", empty_share_bin = root / "empty/bin";
    test_support::write_file(root / "prefix/share/duskline/scenes/build_list.json", "{}");
    test_support::write_file(source / "scenes/build_list.json", "{}");
    for (const auto& d : {installed_bin, build, copy_bin, empty_share_bin}) fs::create_directories(d);
    fs::create_directories(root / "empty/share/duskline/scenes");  // no build list: not the game's data

    // The test creates neither /d nor /e, yet the first two rows expect them back as they stand: a
    // folder named by option or environment needs no build list to be returned.
    struct Case {
        const char* what;
        std::string given, environment;
        fs::path exe, source;
        fs::path found;    // empty: none
        const char* says;  // in the reason, when none
    } cases[] = {
        {"--data first", "/d", "/e", installed_bin, source, "/d", ""},
        {"then DUSKLINE_DATA", "", "/e", installed_bin, source, "/e", ""},
        {"then the installed data", "", "", installed_bin, source, root / "prefix/share/duskline", ""},
        {"then the source tree of the build", "", "", build, source, source, ""},
        {"a copy elsewhere finds nothing", "", "", copy_bin, source, {}, "give --data DIR or set DUSKLINE_DATA"},
        {"a share folder without the build list is not data", "", "", empty_share_bin, source, {}, "no game data"},
        {"a build whose source tree lost its data", "", "", build, root / "gone", {}, "nor in the source tree"},
    };
    for (const Case& c : cases) {
        // The source tree counts only when the executable's folder is the build folder: the
        // copy_bin row has the same good source and still finds nothing.
        app::DataSearch search{c.given, c.environment, c.exe, build, c.source};
        std::string why;
        EXPECT_EQ(app::find_data_folder(search, &why), c.found) << c.what;
        if (c.found.empty()) {
            EXPECT_NE(why.find(c.says), std::string::npos) << c.what << ": " << why;
        }
    }
}

}  // namespace
