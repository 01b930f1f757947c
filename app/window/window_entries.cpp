// Hands the window's entries to the headless front end (app/window_module.h)
// as soon as this code is loaded: when the module is opened, or at start-up in
// a program that links the window in.
#include "app/window/frame_lines.h"
#include "app/window/window_game.h"
#include "app/window_module.h"

namespace app {
namespace {

const WindowEntries entries{play, screenshot_line, expect_pixel_line};

[[maybe_unused]] const bool provided = (provide_window_entries(entries), true);

}  // namespace
}  // namespace app
