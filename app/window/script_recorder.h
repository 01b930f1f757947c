#pragma once
// Writes what a person does in the window as a runner script: the frames
// between inputs, presses of buttons by their paths, keys, what was typed
// into input fields (as `set text` lines, one a frame at most), and drags of
// sliders and scroll bars and presses in scroll areas (swipes, and taps that
// might have been) as pointer lines in canvas coordinates. Played
// headlessly from the same scene and store, it leads to the same state.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/core/object.h"
#include "engine/core/services.h"

namespace app {

class ScriptRecorder {
public:
    // Throws when the file cannot be written.
    ScriptRecorder(const std::filesystem::path& path, const std::string& scene, const engine::DateTime& clock);
    ~ScriptRecorder();

    void frame();
    void press(const engine::Object& button);
    // A drag: "down", "move" or "up" at a point of the canvas. Of the moves
    // between two frames only the last is written, the value follows it,
    // and those marked `keep` (a swipe starting there).
    void pointer(std::string_view action, float x, float y, bool keep = false);
    void key(bool down, const std::string& name);
    // An input field's label now reads `text`; written with the frame, the last text of it only.
    void text(const engine::Object& label, const std::string& text);
    // The device the fighting levels' input manager reports: "keyboard", "touch".
    void input(const std::string& type) { line("set input " + type); }

private:
    void line(const std::string& text);
    void flush();  // the frames waited, the move and the text held back, in their order
    std::ofstream out_;
    std::uint64_t frames_ = 0;
    std::string pending_move_;
    std::string pending_text_;
    std::string pending_label_;  // the path pending_text_ sets
};

}  // namespace app
