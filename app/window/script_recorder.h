#pragma once
// Writes what a person does in the window as a runner script: the frames
// between inputs, presses of buttons by their paths, keys. Played headlessly
// from the same scene and store, it leads to the same state.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/object.h"
#include "engine/services.h"

namespace app {

class ScriptRecorder {
public:
    // Throws when the file cannot be written.
    ScriptRecorder(const std::filesystem::path& path, const std::string& scene, const engine::DateTime& clock);
    ~ScriptRecorder();

    void frame() { ++frames_; }
    void press(const engine::Object& button);
    void key(bool down, const std::string& name);

private:
    void line(const std::string& text);
    std::ofstream out_;
    std::uint64_t frames_ = 0;
};

}  // namespace app
