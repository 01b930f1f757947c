#pragma once
// A whole file read into memory at once: scene files, the asset manifest, scripts.
#include <filesystem>
#include <string>

namespace engine {

// False when the file cannot be opened or read to its end (a folder, say);
// `text` is then left as it was. The caller words the message: it knows what
// the file was for.
bool read_file_text(const std::filesystem::path& path, std::string* text);

}  // namespace engine
