#pragma once
// A picture's own size in pixels, read from its PNG header under
// <data>/assets/pictures/<name>.png; remembered after the first read.
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

struct PixelSize {
    int width = 0, height = 0;
};

std::filesystem::path picture_path(const std::filesystem::path& data_dir, const std::string& name);
// Empty when the file is missing or is not a PNG.
std::optional<PixelSize> picture_size(const std::filesystem::path& data_dir, const std::string& name);

}  // namespace engine
