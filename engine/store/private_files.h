#pragma once
// Small file helpers the store's pieces share.
#include <filesystem>
#include <string>

namespace engine::store_files {

std::string quoted(const std::filesystem::path& p);
std::string errno_text(int err);
std::filesystem::path with_suffix(const std::filesystem::path& p, std::string_view suffix);

// Creates each missing folder on the way with 0700; existing folders are left as they are.
bool make_private_dirs(const std::filesystem::path& dir, std::string& error);

}  // namespace engine::store_files
