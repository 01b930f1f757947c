#pragma once
// Where the game's data (scenes/, assets/) is, for the command line, in order:
//   1. the folder given with --data;
//   2. $DUSKLINE_DATA;
//   3. share/duskline beside the executable's bin/ folder: an installed game,
//      wherever its tree was installed or moved to;
//   4. the source tree, when the executable is the one built in it.
// A copy of a built executable elsewhere therefore finds no data, and says so,
// rather than quietly reading a source tree it does not come from.
#include <filesystem>
#include <string>

namespace app {

struct DataSearch {
    std::string given;                     // --data; empty: not given
    std::string environment;               // $DUSKLINE_DATA; empty: not set
    std::filesystem::path executable_dir;  // the folder of the running executable
    std::filesystem::path build_dir;       // where this executable was built
    std::filesystem::path source_dir;      // the source tree it was built from
};

// The data folder, or empty with the places looked at in `why`.
std::filesystem::path find_data_folder(const DataSearch& search, std::string* why);

// The search of the running executable, with --data as given ("" when not).
DataSearch this_executable_search(const std::string& given);

// Where the game finds the cooked scenes of `data_dir`: the build folder's, for
// the source tree this executable was built from, else beside the scene files.
std::filesystem::path cooked_folder(const std::filesystem::path& data_dir);

}  // namespace app
