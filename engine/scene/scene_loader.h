#pragma once
// The build list and scene loading, for one World.
//
// When a load happens:
//  - load_scene: the scene file is read and checked at once, and the swap
//    happens at the end of the current frame (or the next one, between frames);
//  - load_scene_async: the same, over a few frames: progress rises to 0.9, the
//    swap happens at the end of the frame that reached it, then progress is 1
//    and done is true;
//  - load_scene_now: the swap happens at once, unless a frame or a swap is
//    running, when it waits for the end of that frame.
// The newest request wins (an asynchronous one it replaces says it failed). A
// scene that is unknown, unreadable or refused is logged and nothing changes:
// the current scene stays.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/world.h"

namespace engine {

class SceneFile;

// Progress of an asynchronous scene load: rises to 0.9 while loading; done
// turns true once the new scene has replaced the old one.
struct AsyncLoad {
    float progress = 0;
    bool done = false;
    bool failed = false;
    std::string scene;
};

class SceneLoader final : public WorldService {
public:
    // Reads the World's data folder, if it has one: assets/manifest.json and scenes/build_list.json.
    explicit SceneLoader(World& world);
    ~SceneLoader() override;

    void set_build_list(std::vector<std::pair<std::string, std::filesystem::path>> scenes);
    bool load_build_list();  // scenes/build_list.json under the data folder
    const std::vector<std::pair<std::string, std::filesystem::path>>& build_list() const { return build_list_; }
    int scene_index(std::string_view name) const;  // -1 if absent

    // False (and a log line) if the scene is unknown or invalid.
    bool load_scene(std::string_view name);
    bool load_scene(int build_index);
    std::shared_ptr<AsyncLoad> load_scene_async(std::string_view name);
    std::shared_ptr<AsyncLoad> load_scene_async(int build_index);
    // Builds a scene now, in place of the current one (tests and the runner's start).
    bool load_scene_now(std::string_view name);
    bool load_scene_text_now(std::string_view text, std::string file_label, std::string scene_name);
    // A scene file read elsewhere (from its cooked form, by a benchmark or a tool).
    void load_file_now(std::shared_ptr<SceneFile> file) { now_or_at_end_of_frame(std::move(file)); }
    const std::string& current_scene() const { return world_.scene_name(); }
    int current_scene_index() const { return scene_index(current_scene()); }

    // A copy of a template declared by a loaded scene file.
    Object* instantiate(std::string_view template_name, Object* parent = nullptr);

    void end_of_frame() override;
    bool pending() const override { return pending_.has_value(); }
    void closing() override { pending_.reset(); }

private:
    struct PendingLoad {
        std::shared_ptr<SceneFile> file;
        std::shared_ptr<AsyncLoad> async;
    };
    void read_data_folder();
    bool scene_path(std::string_view name, std::filesystem::path* out, std::string* error) const;
    std::shared_ptr<SceneFile> read_scene(std::string_view name);
    std::shared_ptr<SceneFile> read_cooked(std::string_view name, const std::filesystem::path& json,
                                           std::string_view text) const;
    bool name_at(int build_index, std::string* name) const;
    void queue(PendingLoad load);
    void now_or_at_end_of_frame(std::shared_ptr<SceneFile> file);
    void apply(const SceneFile& file);

    World& world_;
    std::vector<std::pair<std::string, std::filesystem::path>> build_list_;
    std::string data_problem_;  // why the build list is empty, if it should not be
    std::optional<PendingLoad> pending_;
    std::vector<std::shared_ptr<SceneFile>> loaded_files_;  // for templates
};

SceneLoader& scenes(World& world);
SceneLoader& scenes();  // the current World's

}  // namespace engine
