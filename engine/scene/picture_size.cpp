/*
 * Finds a picture's pixel size from the first 24 bytes of its PNG, without decoding any pixels.
 * picture_size looks in a static map and reads the header only on a miss. An empty result is
 * remembered like a size, so a picture added after the first question stays unknown until the
 * program restarts. The map has no lock, so calls must not overlap between threads.
 */
#include "engine/scene/picture_size.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>

#include "engine/scene/file_text.h"

namespace engine {

namespace {

// PNG writes numbers with the highest byte first: 00 00 01 00 gives 256.
std::uint32_t big_endian(const unsigned char* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | std::uint32_t(p[3]);
}

std::optional<PixelSize> read_png_header(const std::filesystem::path& path) {
    // Signature (8), then the IHDR chunk: length (4), "IHDR" (4), width (4), height (4).
    std::string text;  // a pipe or device in place of a picture is no picture, not a wait
    if (!read_file_start(path, 24, &text) || text.size() < 24) return std::nullopt;
    const auto* head = reinterpret_cast<const unsigned char*>(text.data());
    static constexpr unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (!std::equal(std::begin(signature), std::end(signature), head)) return std::nullopt;
    if (head[12] != 'I' || head[13] != 'H' || head[14] != 'D' || head[15] != 'R') return std::nullopt;
    std::uint32_t w = big_endian(&head[16]), h = big_endian(&head[20]);
    // Sides from 1 to 65536 pass; the cap also keeps both casts to int in range.
    if (w == 0 || h == 0 || w > 1u << 16 || h > 1u << 16) return std::nullopt;
    return PixelSize{int(w), int(h)};
}

}  // namespace

std::filesystem::path picture_path(const std::filesystem::path& data_dir, const std::string& name) {
    return data_dir / "assets" / "pictures" / (name + ".png");
}

std::optional<PixelSize> picture_size(const std::filesystem::path& data_dir, const std::string& name) {
    static std::map<std::filesystem::path, std::optional<PixelSize>> known;
    auto path = picture_path(data_dir, name);
    auto it = known.find(path);
    if (it == known.end()) it = known.emplace(path, read_png_header(path)).first;
    return it->second;
}

}  // namespace engine
