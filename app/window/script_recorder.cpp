#include "app/window/script_recorder.h"

#include <stdexcept>

#include "app/script.h"

namespace app {

namespace {

// A path as a script target: bare when it is one word, quoted otherwise.
std::string target_text(const std::string& path) {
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

ScriptRecorder::~ScriptRecorder() {
    if (frames_) out_ << "frames " << frames_ << '\n';
}

void ScriptRecorder::press(const engine::Object& button) { line("press " + target_text(button.path())); }

void ScriptRecorder::key(bool down, const std::string& name) {
    line(std::string(down ? "key down " : "key up ") + target_text(name));
}

void ScriptRecorder::line(const std::string& text) {
    if (frames_ && text.rfind("set ", 0) != 0) {
        out_ << "frames " << frames_ << '\n';
        frames_ = 0;
    }
    out_ << text << '\n';
    out_.flush();  // a crash keeps what came before it
}

}  // namespace app
