/*
 * Turns window input into script lines. Quiet frames are only counted, and the count goes out as
 * one line when something else must be written. Moves and typed text wait for the end of the
 * frame, so a burst leaves only its last value, and a line written at once first pushes out
 * whatever is waiting.
 */
#include "app/window/script_recorder.h"

#include <stdexcept>

#include "app/script.h"

namespace app {

namespace {

// A path as a script target: bare when it is one word, quoted otherwise.
std::string target_text(const std::string& path) {
    // Unsigned, so UTF-8 bytes above 127 do not compare as negative and get quoted like control
    // characters.
    for (unsigned char c : path)
        if (c <= ' ' || c == '"' || c == '#' || c == '\\' || c == '@') return quote(path);
    return path;
}

}  // namespace

ScriptRecorder::ScriptRecorder(const std::filesystem::path& path, const std::string& scene,
                               const engine::DateTime& clock)
    : out_(path, std::ios::binary | std::ios::trunc) {
    if (!out_) throw std::runtime_error("cannot write the recording " + path.string());
    out_ << "# Recorded in the window; replay with\n"
         << "#   duskline --headless --scene " << scene << " --script " << path.filename().string() << " --prefs PATH\n"
         << "# on a copy of the store the recording started from.\n";
    line("set clock " + quote(clock.to_string()));
}

ScriptRecorder::~ScriptRecorder() { flush(); }

void ScriptRecorder::frame() {
    // Thirty quiet frames and then a press give "frames 30" before the press. Held input is
    // written before this frame is counted, so it replays ahead of it.
    if (!pending_move_.empty() || !pending_text_.empty()) {
        flush();
        out_.flush();
    }
    ++frames_;
}

void ScriptRecorder::pointer(std::string_view action, float x, float y, bool keep) {
    // Floats that read back the same: a replayed drag lands on exactly the window's value.
    std::string text = "pointer " + std::string(action) + " " + float_text(x) + " " + float_text(y);
    if (action == "move" && !keep)
        pending_move_ = std::move(text);
    else
        line(text);
}

void ScriptRecorder::press(const engine::Object& button) { line("press " + target_text(button.path())); }

void ScriptRecorder::key(bool down, const std::string& name) {
    line(std::string(down ? "key down " : "key up ") + target_text(name));
}

void ScriptRecorder::text(const engine::Object& label, const std::string& text) {
    std::string path = label.path();
    // Text for another label pushes the earlier one out, so each field keeps its own last text.
    if (!pending_text_.empty() && pending_label_ != path) flush();
    pending_text_ = "set text " + target_text(path) + " " + quote(text);
    pending_label_ = std::move(path);
}

void ScriptRecorder::line(const std::string& text) {
    flush();
    out_ << text << '\n';
    out_.flush();  // a crash keeps what came before it
}

void ScriptRecorder::flush() {
    // The count goes first because the held input arrived after those frames had passed.
    if (frames_) out_ << "frames " << frames_ << '\n';
    frames_ = 0;
    if (!pending_move_.empty()) out_ << pending_move_ << '\n';
    if (!pending_text_.empty()) out_ << pending_text_ << '\n';
    pending_move_.clear();
    pending_text_.clear();
}

}  // namespace app
