#pragma once
// The window, with SDL and its add-ons, is a module of its own
// (duskline-window.so beside the executable, or lib/duskline/ when installed),
// opened the first time something needs it: `play`, or a script line that draws
// the frame. A headless run maps none of those libraries, which were most of
// its start-up.
#include <iosfwd>
#include <string>

namespace app {

class Runner;
struct Command;
struct PlayOptions;

// What the window offers. The window code hands it over from a static
// initialiser, so a program that links the window in has it from the start
// and opens no module.
struct WindowEntries {
    int (*play)(const PlayOptions& options, std::ostream& err);
    std::string (*screenshot_line)(Runner& r, const Command& c);
    std::string (*expect_pixel_line)(Runner& r, const Command& c);
};
void provide_window_entries(const WindowEntries& entries);

// The entries, opening the module the first time; null, with the reason in
// `why`, when it cannot be opened (not installed, a library of SDL's missing).
const WindowEntries* window_entries(std::string* why);

// `duskline play`: exit code 3, with the reason on `err`, when the window cannot
// be opened, as when there is no display.
int play_in_window(const PlayOptions& options, std::ostream& err);

// The runner's `screenshot` and `expect pixel` lines, drawn by the window.
std::string drawn_screenshot_line(Runner& r, const Command& c);
std::string drawn_expect_pixel_line(Runner& r, const Command& c);

}  // namespace app
