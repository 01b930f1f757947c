#pragma once
// A whole file read into memory at once: scene files, the asset manifest, scripts.
// Only regular files are read, and only up to max_file_text bytes: a pipe or a
// device planted in a data folder is refused at once instead of blocking the
// game or filling its memory.
#include <cstddef>
#include <filesystem>
#include <string>

namespace engine {

// Far above any scene the game ships (the largest is under 1 MiB), far below what would hurt.
inline constexpr std::size_t max_file_text = std::size_t{64} << 20;

// False when the file cannot be read whole: `text` is then left as it was and
// `why` (if given) says why in a few words ("a named pipe, not a regular file",
// "larger than 64 MiB", "a symbolic link loop", "Permission denied"). The caller
// words the message around it: it knows what the file was for.
bool read_file_text(const std::filesystem::path& path, std::string* text, std::string* why = nullptr);

// The first `bytes` bytes of a regular file (fewer when it is shorter), with the same refusals.
bool read_file_start(const std::filesystem::path& path, std::size_t bytes, std::string* text,
                     std::string* why = nullptr);

}  // namespace engine
