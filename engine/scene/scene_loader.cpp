/*
 * Finds scenes by name or build index, reads them through their cooked form or their JSON, and
 * swaps them into the World. A request goes through scene_path and read_scene before anything is
 * queued, so a scene that can't be read leaves both the current scene and a waiting load as they
 * were. What was read then waits in the single pending_ slot until end_of_frame hands it to apply,
 * or goes straight to apply when no frame is running. Applied files stay in loaded_files_, which
 * instantiate searches for templates.
 */
#include "engine/scene/scene_loader.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/scene/assets.h"
#include "engine/scene/cooked_scene.h"
#include "engine/scene/file_text.h"
#include "engine/scene/scene_file.h"

namespace engine {

namespace {
// A World made with a data folder reads it at once: its build list and assets
// are there before anything asks for a scene.
const World::ServiceOnCreate read_at_start([](World& world) {
    if (!world.config().data_dir.empty()) world.service<SceneLoader>();
});
}  // namespace

SceneLoader& scenes(World& world) { return world.service<SceneLoader>(); }
SceneLoader& scenes() { return world().service<SceneLoader>(); }

SceneLoader::SceneLoader(World& world) : world_(world) {
    if (!world_.config().data_dir.empty()) read_data_folder();
}

SceneLoader::~SceneLoader() = default;

// Why no scene can be found is kept and said when one is asked for: a missing
// folder is not "scene 'X' is not in the build list".
void SceneLoader::read_data_folder() {
    // The calls below take ec so that a file system error gives false instead of an exception out
    // of the constructor.
    std::error_code ec;
    const auto& dir = world_.config().data_dir;
    if (!std::filesystem::is_directory(dir, ec)) {
        data_problem_ = "the data folder '" + dir.string() + "' " +
                        (std::filesystem::exists(dir, ec) ? "is not a folder" : "does not exist");
        return;
    }
    // Whatever is at these names is read or refused with its cause; only nothing at all is "missing".
    auto manifest = dir / "assets" / "manifest.json";
    // symlink_status looks at the link itself, so a link whose target is gone still counts as
    // present and gets refused with a cause instead of being passed over.
    if (std::filesystem::exists(std::filesystem::symlink_status(manifest, ec))) {
        std::string unresolved;
        if (inside_folder(dir, manifest, &unresolved)) AssetCatalog::instance().load(manifest);
        else AssetCatalog::instance().refuse(manifest, unresolved.empty() ? "leaves the data folder" : unresolved);
    }
    auto list = dir / "scenes" / "build_list.json";
    if (std::filesystem::exists(std::filesystem::symlink_status(list, ec))) load_build_list();
    else data_problem_ = list.string() + " is missing";
}

// The reason for a failure is both logged and kept in data_problem_, which scene_path repeats
// while the list is empty. A successful read clears it, so an old cause is not reported later.
bool SceneLoader::load_build_list() {
    std::string error;
    auto path = world_.config().data_dir / "scenes" / "build_list.json";
    if (!read_build_list(path, &build_list_, &error)) {
        log_warning(error);
        data_problem_ = error;
        return false;
    }
    data_problem_.clear();
    return true;
}

// Replaces the whole list. An absolute path is later used as given, while a relative one is taken
// from scenes/ under the data folder and must stay inside it.
void SceneLoader::set_build_list(std::vector<std::pair<std::string, std::filesystem::path>> scenes) {
    build_list_ = std::move(scenes);
}

// A linear search from the front, so when a name is listed twice the first entry is the one that
// loads.
int SceneLoader::scene_index(std::string_view name) const {
    for (std::size_t i = 0; i < build_list_.size(); ++i)
        if (build_list_[i].first == name) return static_cast<int>(i);
    return -1;
}

// Both out and error must be non-null. On false, error holds the full message for the log, and out
// may already have been overwritten.
bool SceneLoader::scene_path(std::string_view name, std::filesystem::path* out, std::string* error) const {
    int index = scene_index(name);
    if (index < 0) {
        *error = "scene '" + std::string(name) + "' " +
                 (build_list_.empty() && !data_problem_.empty() ? "cannot be loaded: " + data_problem_
                                                                 : "is not in the build list");
        return false;
    }
    *out = build_list_[index].second;
    // This has to come before the folder check, which would refuse a path that was set in code and
    // lies elsewhere.
    if (out->is_absolute()) return true;  // given in code, not read from the data
    auto folder = world_.config().data_dir / "scenes";
    *out = folder / *out;
    std::string unresolved;
    if (!inside_folder(folder, *out, &unresolved)) {  // checked when the list was read; a link may have changed since
        *error = "scene '" + std::string(name) + "': " + out->string() + " " +
                 (unresolved.empty() ? "leaves the data folder's scenes/" : unresolved);
        return false;
    }
    return true;
}

// Each way to fail logs its cause and returns null, so callers only test the pointer and add no
// message of their own.
std::shared_ptr<SceneFile> SceneLoader::read_scene(std::string_view name) {
    std::filesystem::path path;
    std::string error;
    if (!scene_path(name, &path, &error)) {
        log_warning(error);
        return nullptr;
    }
    // The JSON text is read even when a cooked file exists, because read_cooked compares its hash
    // with the one stored at cooking.
    std::string text;
    if (!read_file_text(path, &text, &error)) {
        log_warning(path.string() + ": cannot be read: " + error);
        return nullptr;
    }
    if (auto cooked = read_cooked(name, path, text)) return cooked;
    // Lets the parser turn another scene's name into a path under the same build list and folder
    // rules. It is passed by address and captures this, so it is good only during this call.
    SceneLookup lookup = [this](std::string_view n, std::filesystem::path* p, std::string* e) {
        return scene_path(n, p, e);
    };
    auto file = SceneFile::parse(text, path.string(), std::string(name), &error, &lookup);
    if (!file) log_warning(error);
    return file;
}

// The scene's cooked form, when there is one made from the very texts it would be read from.
std::shared_ptr<SceneFile> SceneLoader::read_cooked(std::string_view name, const std::filesystem::path& json,
                                                    std::string_view text) const {
    // Indexed without a check: read_scene gets here only after scene_path has found this name in
    // the list.
    const std::filesystem::path& listed = build_list_[scene_index(name)].second;
    // A path set in code has no place relative to scenes/, and joining an absolute path with /
    // would discard the folder on the left.
    if (listed.is_absolute()) return nullptr;
    const auto& config = world_.config();
    // The cooked tree mirrors the listed paths: "levels/a.json" becomes "levels/a.cooked" under
    // cooked_dir, or beside the JSON when cooked_dir is empty.
    std::filesystem::path cooked = (config.cooked_dir.empty() ? config.data_dir / "scenes" : config.cooked_dir) / listed;
    cooked.replace_extension(".cooked");
    std::error_code ec;
    // Having no cooked form is normal, so this returns null without a log line and the JSON is
    // parsed.
    if (!std::filesystem::is_regular_file(cooked, ec)) return nullptr;
    std::string bytes, why;
    std::vector<CookedSource> sources;
    // Logs why the cooked file is passed over and gives null, which makes read_scene fall back to
    // the JSON. A stale file thus costs time but doesn't fail the load.
    auto refuse = [&](const std::string& message) {
        log_warning(cooked.string() + ": cannot be used: " + message + "; reading " + json.string());
        return nullptr;
    };
    if (!read_file_text(cooked, &bytes, &why) || !cooked_sources(bytes, &sources, &why)) return refuse(why);
    // The first source is the scene's own text. A differing hash means the JSON was edited after
    // cooking, and using the cooked bytes would bring back the old scene.
    if (sources[0].hash != text_hash(text)) return refuse("it was cooked from another version of " + json.string());
    for (std::size_t i = 1; i < sources.size(); ++i) {  // the scenes it extends
        std::filesystem::path base;
        std::string base_text;
        // A base scene is looked up by name through the present build list, so a base that was
        // removed or can't be read also rejects the cooked file.
        if (!scene_path(sources[i].scene, &base, &why) || !read_file_text(base, &base_text, &why)) return refuse(why);
        if (sources[i].hash != text_hash(base_text))
            return refuse("it was cooked from another version of " + base.string());
    }
    auto file = uncook_scene(std::move(bytes), cooked.string(), std::string(name), &why);
    if (!file) log_warning(why + "; reading " + json.string());
    return file;
}

bool SceneLoader::name_at(int build_index, std::string* name) const {
    // Valid indices run from 0 to size - 1. The -1 that scene_index gives for an unknown name is
    // refused here too.
    if (build_index < 0 || build_index >= static_cast<int>(build_list_.size())) {
        log_warning("no scene at build index " + std::to_string(build_index));
        return false;
    }
    *name = build_list_[build_index].first;
    return true;
}

void SceneLoader::queue(PendingLoad load) {
    // The newest request wins; an asynchronous one it replaces says it will not finish.
    if (pending_ && pending_->async && !pending_->async->done) {
        pending_->async->failed = true;
        log_warning("loading scene '" + pending_->async->scene + "' was replaced by a newer load");
    }
    pending_ = std::move(load);
}

// The file is read before queue is called, so a failed request doesn't push out a load that is
// already waiting.
bool SceneLoader::load_scene(std::string_view name) {
    auto file = read_scene(name);
    if (!file) return false;
    queue(PendingLoad{file, nullptr});
    return true;
}

bool SceneLoader::load_scene(int build_index) {
    std::string name;
    return name_at(build_index, &name) && load_scene(name);
}

// The handle is never null. When the read fails it comes back with failed set and is not queued,
// so its progress stays at 0.
std::shared_ptr<AsyncLoad> SceneLoader::load_scene_async(std::string_view name) {
    auto async = std::make_shared<AsyncLoad>();
    async->scene = std::string(name);
    auto file = read_scene(name);
    if (!file) {
        async->failed = true;
        return async;
    }
    queue(PendingLoad{file, async});
    return async;
}

std::shared_ptr<AsyncLoad> SceneLoader::load_scene_async(int build_index) {
    std::string name;
    if (name_at(build_index, &name)) return load_scene_async(name);
    auto async = std::make_shared<AsyncLoad>();
    async->failed = true;
    return async;
}

bool SceneLoader::load_scene_now(std::string_view name) {
    auto file = read_scene(name);
    if (!file) return false;
    now_or_at_end_of_frame(std::move(file));
    return true;
}

bool SceneLoader::load_scene_text_now(std::string_view text, std::string file_label, std::string scene_name) {
    std::string error;
    SceneLookup lookup = [this](std::string_view n, std::filesystem::path* p, std::string* e) {
        return scene_path(n, p, e);
    };
    auto file = SceneFile::parse(text, std::move(file_label), std::move(scene_name), &error, &lookup);
    if (!file) {
        log_warning(error);
        return false;
    }
    now_or_at_end_of_frame(std::move(file));
    return true;
}

void SceneLoader::now_or_at_end_of_frame(std::shared_ptr<SceneFile> file) {
    // Inside a frame, or a swap already under way, the loops still hold the
    // current objects: swap at the end of the frame.
    if (world_.in_frame())
        queue(PendingLoad{std::move(file), nullptr});
    else
        apply(*file);
}

void SceneLoader::end_of_frame() {
    if (!pending_) return;
    PendingLoad load = std::move(*pending_);
    // Emptied before apply runs, so a load requested during the swap lands in a free slot and is
    // kept for a later call.
    pending_.reset();
    // One step per call: progress goes 0, 0.3, 0.6, 0.9 over three calls, and the fourth finds it
    // no longer below 0.9 and swaps. A load without a handle skips this and swaps at the first
    // call.
    if (load.async && load.async->progress < 0.9f) {
        // Loading takes a few frames; the swap happens once 0.9 is reached.
        load.async->progress = std::min(0.9f, load.async->progress + 0.3f);
        pending_ = std::move(load);
        return;
    }
    apply(*load.file);
    if (load.async) {
        // Set only after apply returns, so whoever sees done finds the new scene in place.
        load.async->progress = 1.f;
        load.async->done = true;
    }
}

void SceneLoader::apply(const SceneFile& file) {
    world_.replace_scene(file.scene_name(), [&] {
        // A scene's templates stay while objects it made survive: they may copy them.
        std::vector<const std::string*> kept_scenes;
        std::vector<const Object*> survivors;
        for (const Object* r : world_.roots())
            if (r->survives_loads()) survivors.push_back(r);
        // The list grows while it is walked, taking in all descendants of the surviving roots. It
        // goes by index because push_back may move the storage and would invalidate iterators.
        for (std::size_t i = 0; i < survivors.size(); ++i) {
            kept_scenes.push_back(&survivors[i]->scene());
            for (const Object* c : survivors[i]->children()) survivors.push_back(c);
        }
        // Reloading a scene also drops its earlier file, unless a survivor still carries that
        // scene name.
        std::erase_if(loaded_files_, [&](const std::shared_ptr<SceneFile>& f) {
            return !f->persistent_templates() &&
                   std::none_of(kept_scenes.begin(), kept_scenes.end(), [&](auto* s) { return *s == f->scene_name(); });
        });
        // Added at the back because instantiate searches from there. A copy is stored since apply
        // has only a reference to the caller's file.
        loaded_files_.push_back(std::make_shared<SceneFile>(file));
        return file.build(world_, nullptr);
    });
}

// The newest file that has the name wins, so a scene's template hides one of the same name kept
// from an earlier scene.
Object* SceneLoader::instantiate(std::string_view template_name, Object* parent) {
    for (auto it = loaded_files_.rbegin(); it != loaded_files_.rend(); ++it)
        if ((*it)->has_template(template_name)) {
            Object* o = (*it)->build_template(world_, template_name, parent);
            // Activation comes after build_template has returned, when the whole copy and its
            // references are in place.
            if (o) world_.activate_built(*o, parent);
            return o;
        }
    log_warning("no template named '" + std::string(template_name) + "' in the loaded scenes");
    return nullptr;
}

}  // namespace engine
