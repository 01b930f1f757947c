/*
 * Finds the window's entry table at run time, so its callers link without SDL. Play and the two
 * drawing lines go through window_entries, which loads the module on first need; loading it runs
 * provide_window_entries, which sets the pointer they then call through. Play turns a failure into
 * an exit code, the drawing lines into a call to fail.
 */
#include "app/window_module.h"

#include <dlfcn.h>

#include <filesystem>
#include <ostream>

#include "app/runner.h"

namespace app {

namespace {

// Constant-initialised, so it is null before any static initialiser runs.
const WindowEntries* provided = nullptr;

// Opens the module; its static initialiser provides the entries. "" when it did.
std::string open_module() {
    std::error_code ec;
    const auto bin = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path();
    if (ec) return "cannot find the executable's folder: " + ec.message();
    std::string why;
    // The first path that exists decides: if it fails to load, the other is not tried.
    for (const auto& path : {bin / DUSKLINE_WINDOW_MODULE, bin / DUSKLINE_MODULE_FROM_BIN / DUSKLINE_WINDOW_MODULE}) {
        if (!std::filesystem::exists(path, ec)) continue;
        // Never closed: SDL keeps handlers and threads until the process ends.
        if (!dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) return std::string(dlerror());
        // A successful dlopen proves only that the library loaded; the pointer shows its
        // initialiser registered the entries.
        if (!provided) return path.string() + " is not the window module";
        return "";
    }
    return "the window module " DUSKLINE_WINDOW_MODULE " is neither in " + bin.string() + " nor in " +
           (bin / DUSKLINE_MODULE_FROM_BIN).lexically_normal().string();
}

const WindowEntries& entries_or_fail() {
    std::string why;
    const WindowEntries* entries = window_entries(&why);
    if (!entries) fail("cannot draw the frame: " + why);
    return *entries;
}

}  // namespace

// Keeps only the address, so the table must outlive every later call.
void provide_window_entries(const WindowEntries& entries) { provided = &entries; }

const WindowEntries* window_entries(std::string* why) {
    if (!provided) {
        // As a local static this runs once, so a failed opening is not retried and later calls
        // repeat the same reason.
        static const std::string failure = open_module();
        if (why) *why = failure;
    }
    return provided;
}

int play_in_window(const PlayOptions& options, std::ostream& err) {
    std::string why;
    const WindowEntries* entries = window_entries(&why);
    if (!entries) {
        err << "duskline: no window: " << why << '\n';
        return 3;
    }
    return entries->play(options, err);
}

std::string drawn_screenshot_line(Runner& r, const Command& c) { return entries_or_fail().screenshot_line(r, c); }
std::string drawn_expect_pixel_line(Runner& r, const Command& c) { return entries_or_fail().expect_pixel_line(r, c); }

}  // namespace app
