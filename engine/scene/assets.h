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
    // Loads the manifest; false (and a log line naming the file) when it is bad.
    bool load(const std::filesystem::path& manifest);
    void add(AssetKind kind, const std::string& name, double length = 0);
    bool has(AssetKind kind, const std::string& name) const;
    double clip_length(const std::string& name) const;  // 0 when unknown
    bool empty() const { return pictures_.empty() && clips_.empty() && materials_.empty(); }

private:
    std::set<std::string, std::less<>> pictures_, materials_;
    std::map<std::string, double, std::less<>> clips_;
};

}  // namespace engine
