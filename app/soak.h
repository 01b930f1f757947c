#pragma once
// The soak: random player inputs against the real shipped scenes, with the
// game's invariants checked after every input. It stops at the first broken
// one and gives back a runner script that replays the inputs up to it.
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <set>
#include <string>

namespace app {

struct SoakOptions {
    std::string scene;  // start scene, by its build-list name
    std::uint64_t inputs = 1000;
    std::uint64_t seed = 1;  // picks the inputs; the game's own random source keeps the runner's seed
    std::filesystem::path data_dir = DUSKLINE_DATA_DIR;
};

struct SoakResult {
    std::uint64_t inputs = 0;  // played, the breaking one included
    std::string broken;        // empty when every invariant held
    std::string scene;         // where it broke
    std::set<std::string> scenes;  // every scene reached
};

// Plays on a fresh store of its own. The lines it plays are written to
// `replay` as a runner script as they go (so a sanitizer abort leaves them too).
SoakResult run_soak(const SoakOptions& options, std::ostream& replay);

}  // namespace app
