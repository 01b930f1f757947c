#pragma once
// `duskline cook`: the cooked form of every scene of a data folder's build list,
// written as OUT/F.cooked for scenes/F.json. The build runs it; a scene that is
// refused fails it with the scene's message (file, line and column). Cooked
// files in OUT of scenes no longer in the list are removed.
#include <filesystem>
#include <ostream>

namespace app {

int cook_scenes(const std::filesystem::path& data_dir, const std::filesystem::path& out_dir, std::ostream& err);
}  // namespace app
