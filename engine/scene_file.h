#pragma once
// Scene files: JSON trees of objects and components, plus templates copied at
// run time. A file is validated whole before anything of it is built; a bad
// one is refused with one message naming the file and the place.
//
// Details the format leaves open, as this loader reads them:
// - rotation: three numbers are Euler degrees (about Z, then X, then Y); four
//   are x, y, z, w and are normalised. Colours take 3 or 4 numbers (alpha 1).
// - a reference that is null or "" is left empty; asset names likewise.
// - object names are non-empty and hold no '/'; when two objects share a path,
//   references reach the first in file order.
// - inside a template "." is the copy's root and other paths are relative to
//   it; a template cannot reach the scene's objects.
// - a click binding argument of an int operation must be whole and in int32
//   range; a float operation also takes a whole number.
// - text nesting deeper than 200 brackets, or objects deeper than 64 levels of
//   children, is refused. A key written twice in one object: the last counts.
// - the text is read by engine/json_value.h: strict JSON, a leading UTF-8 byte
//   order mark skipped; the first fault in the text is the one reported.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>


namespace engine {

class JsonDocument;
class World;
class Object;

class SceneFile {
public:
    static std::shared_ptr<SceneFile> read(const std::filesystem::path& path, std::string scene_name,
                                           std::string* error);
    static std::shared_ptr<SceneFile> parse(std::string_view text, std::string file_label, std::string scene_name,
                                            std::string* error);

    const std::string& scene_name() const { return scene_; }
    const std::string& label() const { return label_; }

    // Builds the objects (not yet woken) and returns the roots.
    std::vector<Object*> build(World& world, Object* parent) const;
    bool has_template(std::string_view name) const;
    Object* build_template(World& world, std::string_view name, Object* parent) const;
    bool persistent_templates() const { return false; }

private:
    std::shared_ptr<const JsonDocument> doc_;
    std::string label_;
    std::string scene_;
};

// Reads the build list file: {"scenes": [{"name": ..., "file": ...}, ...]}.
bool read_build_list(const std::filesystem::path& path,
                     std::vector<std::pair<std::string, std::filesystem::path>>* out, std::string* error);

}  // namespace engine
