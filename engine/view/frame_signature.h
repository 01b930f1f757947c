#pragma once
// A Painter that draws nothing and sums up what it was told: two frames with
// the same signature look the same. The window presents a frame only when its
// signature changes, so an unchanged menu costs a layout walk, not a redraw.
#include <cstdint>
#include <string>

#include "engine/view/render.h"

namespace engine {

class FrameSignature : public Painter {
public:
    void fill(const Rect& area, const Color& color) override;
    void outline(const Rect& area, const Color& color) override;
    void picture(const Sprite& sprite, const Rect& area, const Rect& source, const Color& tint, float degrees) override;
    void polygon(std::span<const Vec2> corners, const Color& color) override;
    void text(const std::string& text, const Rect& area, const TextStyle& style) override;

    std::uint64_t value() const { return hash_; }

private:
    void mix(const void* bytes, std::size_t size);
    void mix(const Rect& r) { mix(&r, sizeof r); }
    void mix(const Color& c) { mix(&c, sizeof c); }
    void mix(int tag) { mix(&tag, sizeof tag); }
    std::uint64_t hash_ = 14695981039346656037ull;  // FNV-1a
};

}  // namespace engine
