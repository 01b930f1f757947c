/*
 * Holds the known asset names, with a length for each audio clip, in one process-wide catalog.
 * load() parses a JSON manifest and passes each entry to add(), which files it by kind; has() and
 * clip_length() then only look up. Loading adds to what is already there, and a failed load can
 * leave some of its entries behind.
 */
#include "engine/assets.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/log.h"

namespace engine {

AssetCatalog& AssetCatalog::instance() {
    static AssetCatalog catalog;
    return catalog;
}

bool AssetCatalog::load(const std::filesystem::path& manifest) {
    std::ifstream in(manifest);
    if (!in) {
        log_warning("cannot read asset manifest " + manifest.string());
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions turned off, malformed text comes back as a discarded value, which is tested
    // next.
    auto doc = nlohmann::json::parse(text.str(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        log_warning(manifest.string() + ": not a JSON object");
        return false;
    }
    // A missing section passes, so each one is optional; a wrong entry ends the section but keeps
    // those added before it.
    auto names = [&](const char* key, AssetKind kind) {
        auto it = doc.find(key);
        if (it == doc.end()) return true;
        if (it->is_array()) {
            for (auto& n : *it)
                if (n.is_string()) add(kind, n.get<std::string>());
                else return false;
            return true;
        }
        if (it->is_object()) {  // name -> length in seconds
            // {"hit": 0.5} under audio makes clip_length("hit") 0.5; for the other kinds add()
            // drops the number.
            for (auto e = it->begin(); e != it->end(); ++e)
                if (e->is_number()) add(kind, e.key(), e->get<double>());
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
    // find() keeps a query from inserting the name; an unknown clip gives 0.
    auto it = clips_.find(name);
    return it == clips_.end() ? 0 : it->second;
}

}  // namespace engine
