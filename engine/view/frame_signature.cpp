/*
 * Folds each drawing call into one running FNV-1a hash, so the order of the calls counts as well
 * as their arguments.
 */
#include "engine/view/frame_signature.h"

namespace engine {

void FrameSignature::mix(const void* bytes, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(bytes);
    for (std::size_t i = 0; i < size; ++i) hash_ = (hash_ ^ p[i]) * 1099511628211ull;
}

void FrameSignature::fill(const Rect& area, const Color& color) {
    // Each kind of call mixes its own number first; without it, a fill and an outline of the same
    // area and colour would add the same bytes.
    mix(1);
    mix(area);
    mix(color);
}

void FrameSignature::outline(const Rect& area, const Color& color) {
    mix(2);
    mix(area);
    mix(color);
}

void FrameSignature::picture(const Sprite& sprite, const Rect& area, const Rect& source, const Color& tint,
                             float degrees) {
    mix(3);
    // Passed as bytes because mix(degrees) would convert to int and lose the fraction.
    mix(&degrees, sizeof degrees);
    mix(sprite.name.data(), sprite.name.size());
    mix(area);
    mix(source);
    mix(tint);
}

void FrameSignature::polygon(std::span<const Vec2> corners, const Color& color) {
    mix(5);
    mix(corners.data(), corners.size_bytes());
    mix(color);
}

void FrameSignature::text(const std::string& text, const Rect& area, const TextStyle& style) {
    mix(4);
    mix(text.data(), text.size());
    mix(area);
    mix(style.size);
    mix(int(style.alignment));
    mix(style.color);
}

}  // namespace engine
