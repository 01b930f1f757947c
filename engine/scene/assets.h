#pragma once
// The catalogue of asset names the scenes may use: pictures, audio clips
// (with their length) and materials, read from assets/manifest.json.
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "engine/core/registry.h"

namespace engine {

class AssetCatalog {
public:
    static AssetCatalog& instance();
    // Loads the manifest in place of what was known; false (and a log line naming the file) when it is bad.
    bool load(const std::filesystem::path& manifest);
    // The data folder's manifest is not to be read (it leads outside the folder, say):
    // nothing is known, and the log says why.
    void refuse(const std::filesystem::path& manifest, const std::string& why);
    // Why the last manifest was not read, "" when it was: a scene refused for an
    // unknown asset says this too, since the name is rarely the real fault then.
    const std::string& problem() const { return problem_; }
    void add(AssetKind kind, const std::string& name, double length = 0);
    bool has(AssetKind kind, const std::string& name) const;
    double clip_length(const std::string& name) const;  // 0 when unknown
    bool empty() const { return pictures_.empty() && clips_.empty() && materials_.empty(); }

private:
    std::string problem_;
    std::set<std::string, std::less<>> pictures_, materials_;
    std::map<std::string, double, std::less<>> clips_;
};

}  // namespace engine
