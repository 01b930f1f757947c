/*
 * Picks the folder the game's data is read from. this_executable_search gathers the candidates
 * from the command line, the environment, /proc and build-time macros; find_data_folder then takes
 * the first that applies, touching the disk only to test the candidates nobody named.
 */
#include "app/data_folder.h"

#include <cstdlib>

namespace app {

namespace {

bool holds_game_data(const std::filesystem::path& dir) {
    std::error_code ec;
    return std::filesystem::is_regular_file(dir / "scenes" / "build_list.json", ec);
}

bool same_folder(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code ec;
    // Compares the folders themselves, not their spelling. An empty path, as when the executable
    // could not be found, matches nothing, and a missing folder gives false.
    return !a.empty() && !b.empty() && std::filesystem::equivalent(a, b, ec);
}

}  // namespace

std::filesystem::path find_data_folder(const DataSearch& search, std::string* why) {
    // What the player names is taken as it stands; the run says what it lacks.
    if (!search.given.empty()) return search.given;
    if (!search.environment.empty()) return search.environment;
    // Resolved as text: from /opt/game/bin, ../share/duskline would give /opt/game/share/duskline.
    const auto installed = (search.executable_dir / DUSKLINE_SHARE_FROM_BIN).lexically_normal();
    if (holds_game_data(installed)) return installed;
    if (same_folder(search.executable_dir, search.build_dir) && holds_game_data(search.source_dir))
        return search.source_dir;
    if (why)
        *why = "no game data (scenes/build_list.json) in " + installed.string() +
               (same_folder(search.executable_dir, search.build_dir) ? " nor in the source tree " + search.source_dir.string()
                                                                      : "") +
               "; give --data DIR or set DUSKLINE_DATA";
    return {};
}

DataSearch this_executable_search(const std::string& given) {
    DataSearch search;
    search.given = given;
    if (const char* env = std::getenv("DUSKLINE_DATA")) search.environment = env;
    std::error_code ec;
    search.executable_dir = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path();
    search.build_dir = DUSKLINE_BUILD_DIR;
    search.source_dir = DUSKLINE_DATA_DIR;
    return search;
}

std::filesystem::path cooked_folder(const std::filesystem::path& data_dir) {
    std::error_code ec;
    // The error code makes a source tree that no longer exists count as no match instead of
    // throwing.
    if (std::filesystem::equivalent(data_dir, DUSKLINE_DATA_DIR, ec))
        return std::filesystem::path(DUSKLINE_BUILD_DIR) / "cooked";
    return {};
}

}  // namespace app
