#pragma once
// The runner's lines about what a player would see: the current frame drawn
// by the software renderer, no display needed.
#include <string>

namespace app {

class Runner;
struct Command;

// `screenshot FILE`: the frame as a PNG (folders made as needed).
std::string screenshot_line(Runner& r, const Command& c);
// `expect pixel X Y R G B`: a pixel of the frame, in reference coordinates,
// within `pixel_tolerance` per channel.
std::string expect_pixel_line(Runner& r, const Command& c);

inline constexpr int pixel_tolerance = 8;

}  // namespace app
