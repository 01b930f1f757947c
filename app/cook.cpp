/*
 * Compiles the scenes of a build list into cooked files in an output folder. cook_scenes opens a
 * world on the data folder for its build list and assets, parses and checks each scene, and writes
 * the result under a temporary name before moving it into place. A scene that fails is reported
 * and counted while the rest go on, so one run shows every failing scene. The paths made are
 * gathered on the way, and remove_unmade then clears cooked files that are not among them.
 */
#include "app/cook.h"

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/scene/cooked_scene.h"
#include "engine/scene/file_text.h"
#include "engine/scene/scene_file.h"
#include "engine/scene/scene_loader.h"

namespace app {

namespace {

// A scene dropped from the build list leaves no cooked file behind to be
// installed with the rest: only cooked files (and half-written ones) are
// touched, never what else the folder holds, nor anything through a link.
void remove_unmade(const std::filesystem::path& out_dir, const std::set<std::filesystem::path>& made, std::ostream& err) {
    const auto cooked_name = [](const std::string& name) {
        return name.ends_with(".cooked") || name.ends_with(".cooked.partial");
    };
    // Two codes: a failure of the walk ends it, while a failed look at one file must not.
    std::error_code walking, ec;
    std::vector<std::filesystem::path> stale;
    for (auto it = std::filesystem::recursive_directory_iterator(out_dir, walking);
         !walking && it != std::filesystem::recursive_directory_iterator(); it.increment(walking)) {
        const std::filesystem::path& path = it->path();
        if (cooked_name(path.filename().string()) && it->symlink_status(ec).type() == std::filesystem::file_type::regular &&
            !made.contains(path.lexically_normal()))
            stale.push_back(path);
    }
    // Removed after the walk, so the folder does not change under the iterator. A file already
    // gone gives false without an error and is not reported.
    for (const auto& path : stale)
        if (!std::filesystem::remove(path, ec) && ec) err << path.string() << ": cannot be removed: " << ec.message() << '\n';
}

}  // namespace

int cook_scenes(const std::filesystem::path& data_dir, const std::filesystem::path& out_dir, std::ostream& err) {
    engine::World world(engine::WorldConfig{data_dir});  // the assets the check looks names up in
    const auto& list = engine::scenes(world).build_list();
    if (list.empty()) {
        err << "duskline cook: no scenes in " << (data_dir / "scenes" / "build_list.json").string() << '\n';
        return 1;
    }
    const std::filesystem::path folder = data_dir / "scenes";
    const engine::SceneLookup lookup = [&](std::string_view scene, std::filesystem::path* file, std::string* error) {
        for (const auto& [name, relative] : list)
            if (name == scene) return *file = folder / relative, true;
        *error = "scene '" + std::string(scene) + "' is not in the build list";
        return false;
    };
    int failed = 0;
    std::set<std::filesystem::path> made;
    for (const auto& [name, relative] : list) {
        const std::filesystem::path json = folder / relative;
        std::string text, error;
        std::vector<engine::CookedSource> sources;
        std::shared_ptr<engine::SceneFile> file;
        // Either failure leaves `file` null with the message in `error`, so the next test covers
        // both.
        if (!engine::read_file_text(json, &text, &error)) error = json.string() + ": cannot be read: " + error;
        else file = engine::SceneFile::parse(text, json.string(), name, &error, &lookup);
        if (!file || !engine::scene_sources(*file, text, &sources, &error)) {
            err << error << '\n';
            ++failed;
            continue;
        }
        std::filesystem::path target = out_dir / relative;
        target.replace_extension(".cooked");
        // Noted before the write, so a failed rename leaves the older cooked file in place; a
        // refused scene never gets here, and its older file is removed at the end.
        made.insert(target.lexically_normal());
        std::error_code ec;
        std::filesystem::create_directories(target.parent_path(), ec);
        const std::string bytes = engine::cook_scene(*file, sources);
        const std::filesystem::path partial = target.string() + ".partial";
        // The temporary stream is closed at the end of this statement, before the rename.
        std::ofstream(partial, std::ios::binary) << bytes;
        std::filesystem::rename(partial, target, ec);  // a cooked file is whole or absent
        // The stream's own errors are not looked at; a short write, as on a full disk, shows as a
        // size other than that of `bytes`.
        if (ec || std::filesystem::file_size(target, ec) != bytes.size()) {
            err << target.string() << ": cannot be written\n";
            ++failed;
        }
    }
    remove_unmade(out_dir, made, err);
    return failed == 0 ? 0 : 1;
}

}  // namespace app
