/*
 * Fills a catalogue of asset names from a JSON manifest and answers whether a name is known.
 * load() reads each of its three keys as a list of names or as an object of names with numbers,
 * and passes what it finds to add(), which files it by kind. has() and clip_length() then look in
 * the same containers.
 */
#include "engine/scene/assets.h"

#include "engine/scene/file_text.h"
#include "engine/scene/json_reader.h"
#include "engine/core/log.h"

namespace engine {

AssetCatalog& AssetCatalog::instance() {
    // Built on the first call and shared by all callers from then on.
    static AssetCatalog catalog;
    return catalog;
}

bool AssetCatalog::load(const std::filesystem::path& manifest) {
    std::string text;
    if (!read_file_text(manifest, &text)) {
        log_warning("cannot read asset manifest " + manifest.string());
        return false;
    }
    auto doc = read_json(text, nullptr);
    if (!doc || !doc->root().is_object()) {
        log_warning(manifest.string() + ": not a JSON object");
        return false;
    }
    // A key that is absent counts as fine. An array entry that is not a string, or a member whose
    // value is not a number, makes the result false.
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
        !names("materials", AssetKind::material)) {
        log_warning(manifest.string() + ": pictures, audio and materials must list names");
        return false;
    }
    return true;
}

void AssetCatalog::add(AssetKind kind, const std::string& name, double length) {
    switch (kind) {
        case AssetKind::picture: pictures_.insert(name); break;
        // Adding a clip again replaces its length. The length matters for audio alone.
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
    // A clip listed without a length also gives 0, so 0 does not prove that the name is unknown;
    // has() tells.
    return it == clips_.end() ? 0 : it->second;
}

}  // namespace engine
