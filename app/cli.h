#pragma once
// The duskline command line: the headless automation runner and the
// `prefs list` support command.
#include <filesystem>
#include <iosfwd>

namespace app {

int run_cli(int argc, char** argv, std::ostream& out, std::ostream& err);

// Every key of the store with its type and value, one per line:
//   KEY TYPE VALUE    (strings, and keys that need it, quoted and escaped)
// The store is only read. What is wrong with it (missing, damaged, not ours,
// newer, rows without a valid value) goes to `err` and the exit code is 1.
int list_prefs(const std::filesystem::path& path, std::ostream& out, std::ostream& err);

}  // namespace app
