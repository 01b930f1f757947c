/*
 * Carries out two script commands by drawing the game's current state into a fresh offscreen
 * frame, then saving it or checking one pixel. Each call builds its own frame, so no drawing
 * carries over between lines.
 */
#include "app/window/frame_lines.h"

#include <cmath>
#include <filesystem>

#include "app/runner.h"
#include "app/script.h"
#include "app/window/offscreen_frame.h"
#include "engine/ui/rect_transform.h"

namespace app {

std::string screenshot_line(Runner& r, const Command& c) {
    const std::filesystem::path path = c[0].text();
    std::error_code ec;
    // A folder that cannot be made is not reported here; the save below then fails and gives its
    // reason.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    OffscreenFrame frame(r.game().config().data_dir);
    frame.render(r.game());
    std::string error;
    if (!frame.save_png(path, &error)) fail("cannot write " + path.string() + ": " + error);
    return "ok";
}

std::string expect_pixel_line(Runner& r, const Command& c) {
    const double x = c[0].number, y = c[1].number;
    if (x < 0 || y < 0 || x >= engine::canvas_width || y >= engine::canvas_height)
        fail("the point is off the 1280x720 canvas");
    OffscreenFrame frame(r.game().config().data_dir);
    frame.render(r.game());
    const Rgb p = frame.pixel(float(x), float(y));
    const double want[3] = {c[2].number, c[3].number, c[4].number};
    const int got[3] = {p.r, p.g, p.b};
    // Each channel is checked by itself: a wanted 100 accepts 92 to 108.
    for (int i = 0; i < 3; ++i)
        if (std::fabs(got[i] - want[i]) > pixel_tolerance)
            r.mismatch(c, std::to_string(p.r) + " " + std::to_string(p.g) + " " + std::to_string(p.b));
    return "ok";
}

}  // namespace app
