#pragma once
// Scene files: JSON trees of objects and components, plus templates copied at
// run time. A file is validated whole before anything of it is built; a bad
// one is refused with one message naming the file, the line and column, and
// the place ("objects[0].components[1].fields.count").
//
//   {"extends": "Main_Menu",                       // optional: start from that scene
//    "patches": [                                  // applied in order to what it gave
//      {"path": "Canvas/Title", "component": "Text", "fields": {"text": "Again?"}},
//      {"path": "Canvas/Shop", "active": false}],
//    "objects": [                                  // appended after the base's
//      {"name": "Grid", "children": [
//        {"template": "LevelCell", "name": "Cell_1",
//         "patches": [{"path": "Label", "component": "Text", "fields": {"text": "1"}}]},
//        {"template": "LevelCell", "name": "Cell_2",
//         "patches": [{"path": ".", "component": "LevelButton", "fields": {"index": 2}}]}]}],
//    "templates": [
//      {"name": "LevelCell", "components": [{"type": "LevelButton", "fields": {"label": "Label"}}],
//       "children": [{"name": "Label", "components": [{"type": "Text"}]}]}]}
//
// Objects: "name", "tag", "active", "transform" {"position", "rotation",
// "scale"}, "components" [{"type", "enabled", "fields"}], "children".
//
// Composition, one mechanism for two uses:
// - "extends" names a scene of the build list: this file starts with its
//   objects and templates (its own "extends" applied first; a cycle is
//   refused), then its "patches" apply in order, then this file's "templates"
//   and "objects" are appended.
// - an object entry {"template": T, "name": N, "patches": [...]} is a copy of
//   template T made when the file is read ("name" renames its root). Its
//   patch paths are relative to the copy, "." being its root. References the
//   template holds resolve inside the copy; references a patch writes resolve
//   as anywhere else in the file (from the scene root, or inside the template
//   the entry sits in).
// - a patch names an object by "path" and does one thing:
//     {"component": "Type", "index": N, "fields": {...}}  sets those fields of
//        the Nth (from 0, default 0) component of exactly that type;
//     {"add_children": [objects...]}  appends children;
//     {"active": false}  shows or hides it;
//     {"remove": true}  takes it out with its children.
//   A patch whose path, component or index names nothing is refused.
// - templates may copy each other, in any order; a template containing a copy
//   of itself is refused, and so is a template name declared twice.
//
// Details the format leaves open, as this loader reads them:
// - rotation: three numbers are Euler degrees (about Z, then X, then Y); four
//   are x, y, z, w and are normalised. Colours take 3 or 4 numbers (alpha 1).
// - a reference that is null or "" is left empty; asset names likewise.
// - object names are non-empty and hold no '/'; when two objects share a path,
//   references and patches reach the first in file order.
// - inside a template "." is the copy's root and other paths are relative to
//   it; a template cannot reach the scene's objects.
// - a click binding argument of an int operation must be whole and in int32
//   range; a float operation also takes a whole number.
// - text nesting deeper than 200 brackets, or objects deeper than 64 levels of
//   children, is refused. A key written twice in one JSON object is refused
//   with its line and column: a copy-paste slip should not pass silently.
// - the text is read by engine/scene/json_reader.h: strict JSON, a leading UTF-8 byte
//   order mark skipped; the first fault in the text is the one reported.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/compose.h"

namespace engine {

class World;
class Object;

class SceneFile {
public:
    // `lookup` finds the files of scenes named by "extends"; without one, "extends" is refused.
    static std::shared_ptr<SceneFile> read(const std::filesystem::path& path, std::string scene_name,
                                           std::string* error, const SceneLookup* lookup = nullptr);
    static std::shared_ptr<SceneFile> parse(std::string_view text, std::string file_label, std::string scene_name,
                                            std::string* error, const SceneLookup* lookup = nullptr);

    const std::string& scene_name() const { return scene_; }
    const std::string& label() const { return label_; }

    // Builds the objects (not yet woken) and returns the roots.
    std::vector<Object*> build(World& world, Object* parent) const;
    bool has_template(std::string_view name) const;
    Object* build_template(World& world, std::string_view name, Object* parent) const;
    std::vector<std::string> template_names() const;
    bool persistent_templates() const { return false; }

    // The composed and checked scene, as engine/scene/cooked_scene.h writes it
    // out; a file made from one (read back from its cooked form) builds alike.
    const scene::Composition& composition() const { return *composed_; }
    static std::shared_ptr<SceneFile> from_composition(std::shared_ptr<const scene::Composition> composed,
                                                       std::string file_label, std::string scene_name);

private:
    const scene::TemplateDesc* find_template(std::string_view name) const;
    std::shared_ptr<const scene::Composition> composed_;
    std::string label_;
    std::string scene_;
};

// Reads the build list file: {"scenes": [{"name": ..., "file": ...}, ...]}.
// Files are relative to the list's folder and may not leave it, also not
// through a symlink. One bad entry refuses the whole list, with its place.
bool read_build_list(const std::filesystem::path& path,
                     std::vector<std::pair<std::string, std::filesystem::path>>* out, std::string* error);

// True when `path`, with symlinks resolved, lies inside `folder`. A path that
// cannot be resolved (a symlink loop) counts as outside; `unresolved`, if given,
// then says why ("is a symbolic link loop"), so the message can name the real cause.
bool inside_folder(const std::filesystem::path& folder, const std::filesystem::path& path,
                   std::string* unresolved = nullptr);

}  // namespace engine
