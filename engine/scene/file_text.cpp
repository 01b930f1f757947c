#include "engine/scene/file_text.h"

#include <fstream>

namespace engine {

bool read_file_text(const std::filesystem::path& path, std::string* text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::string out;
    // One read of the size the file has now; a file still growing is read on to its end.
    std::error_code ec;
    if (const auto size = std::filesystem::file_size(path, ec); !ec) {
        out.resize(static_cast<std::size_t>(size));
        in.read(out.data(), static_cast<std::streamsize>(out.size()));
        out.resize(static_cast<std::size_t>(in.gcount()));
    }
    char chunk[16 * 1024];
    while (in) {
        in.read(chunk, sizeof chunk);
        out.append(chunk, static_cast<std::size_t>(in.gcount()));
    }
    if (in.bad()) return false;
    *text = std::move(out);
    return true;
}

}  // namespace engine
