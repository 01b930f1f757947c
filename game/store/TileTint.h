#pragma once
// The tints every item picker paints its tiles with: white for owned or
// unlocked, black for locked, gray for the selected tile.
#include "engine/core/handle.h"
#include "engine/ui/image.h"
#include "engine/core/math.h"

namespace TileTint {

inline constexpr engine::Color owned{1, 1, 1, 1};
inline constexpr engine::Color locked{0, 0, 0, 1};
inline constexpr engine::Color selected{0.5f, 0.5f, 0.5f, 1};

inline void paint(const engine::Ref<engine::Image>& tile, const engine::Color& tint) { tile->color = tint; }
inline void paint_owned(const engine::Ref<engine::Image>& tile, bool isOwned) {
    paint(tile, isOwned ? owned : locked);
}

}  // namespace TileTint
