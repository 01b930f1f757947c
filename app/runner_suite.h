#pragma once
// `duskline test DIR`: every script of a folder, each in its own process on a
// fresh temporary store, several at once; one line per script, a closing
// count, and optionally a JUnit XML report for CI dashboards.
#include <filesystem>
#include <iosfwd>
#include <string>

namespace app {

struct SuiteOptions {
    std::filesystem::path dir;    // holds <Scene>.<name>.dls scripts
    int jobs = 0;                 // scripts at once; 0: one per core
    std::filesystem::path junit;  // report file; empty: none
    std::filesystem::path data_dir;  // --data for each run; empty: the default
    double timeout = 60;          // wall-clock seconds per script
    // The program that runs one script (this one, as a child process).
    std::filesystem::path executable = "/proc/self/exe";
};

// 0 when every script passed, 1 when one failed, 2 when there was nothing to run.
int run_suite(const SuiteOptions& options, std::ostream& out, std::ostream& err);

// Text safe inside XML: markup escaped, invalid UTF-8 and control characters replaced.
std::string xml_escape(std::string_view text);

}  // namespace app
