#include "engine/scene/assets.h"

#include "engine/scene/file_text.h"
#include "engine/scene/json_reader.h"
#include "engine/core/log.h"

namespace engine {

AssetCatalog& AssetCatalog::instance() {
    static AssetCatalog catalog;
    return catalog;
}

void AssetCatalog::refuse(const std::filesystem::path& manifest, const std::string& why) {
    *this = AssetCatalog();
    problem_ = "the asset manifest " + manifest.string() + ": " + why;
    log_warning(problem_);
}

bool AssetCatalog::load(const std::filesystem::path& manifest) {
    // The manifest replaces what an earlier data folder's said, also when it cannot be read.
    *this = AssetCatalog();
    auto refused = [&](const std::string& why) {
        refuse(manifest, why);
        return false;
    };
    std::string text, why;
    if (!read_file_text(manifest, &text, &why)) return refused("cannot be read: " + why);
    JsonError bad;
    auto doc = read_json(text, &bad);
    if (!doc) return refused(json_line_and_column(text, bad.offset) + ": " + bad.reason);
    if (!doc->root().is_object()) return refused("not a JSON object");
    auto names = [&](const char* key, AssetKind kind) {
        const JsonValue* list = doc->root().find(key);
        if (!list) return true;
        if (list->is_array()) {
            for (std::size_t i = 0; i < list->size(); ++i)
                if ((*list)[i].is_string()) add(kind, std::string((*list)[i].as_string()));
                else return false;
            return true;
        }
        if (list->is_object()) {  // name -> length in seconds
            for (const JsonMember* m = list->begin_members(); m != list->end_members(); ++m)
                if (m->value->is_number()) add(kind, std::string(m->key), m->value->as_number());
                else return false;
            return true;
        }
        return false;
    };
    if (!names("pictures", AssetKind::picture) || !names("audio", AssetKind::audio) ||
        !names("materials", AssetKind::material))
        return refused("pictures, audio and materials must list names");
    return true;
}

void AssetCatalog::add(AssetKind kind, const std::string& name, double length) {
    switch (kind) {
        case AssetKind::picture: pictures_.insert(name); break;
        case AssetKind::audio: clips_[name] = length; break;
        case AssetKind::material: materials_.insert(name); break;
    }
}

bool AssetCatalog::has(AssetKind kind, const std::string& name) const {
    switch (kind) {
        case AssetKind::picture: return pictures_.count(name) > 0;
        case AssetKind::audio: return clips_.count(name) > 0;
        case AssetKind::material: return materials_.count(name) > 0;
    }
    return false;
}

double AssetCatalog::clip_length(const std::string& name) const {
    auto it = clips_.find(name);
    return it == clips_.end() ? 0 : it->second;
}

}  // namespace engine
