/*
 * Turns a running cell index into a rectangle, filling an area row by row from its top left, and
 * registers the grid component with its four data fields.
 */
#include "engine/ui/grid_layout.h"

#include <algorithm>

namespace engine {

Rect GridCells::cell(const Rect& area, int index) const {
    const float inner = area.w - padding.left - padding.right;
    // The last cell needs no gap after it, hence the extra gap.x: 1280 wide with padding 16, cells
    // 240 and gap 16 gives (1248 + 16) / 256, so 4. The outer max keeps a too narrow area at one
    // cell per row, so the division below never meets zero.
    const int fit = std::max(1, int((inner + gap.x) / std::max(1.f, size.x + gap.x)));
    const int per_row = columns > 0 ? columns : fit;
    const int row = index / per_row, column = index % per_row;
    return {area.x + padding.left + column * (size.x + gap.x), area.y + padding.top + row * (size.y + gap.y), size.x,
            size.y};
}

void GridLayout::describe(TypeBuilder<GridLayout>& t) {
    t.field("cell_size", &GridLayout::cell_size)
        .field("spacing", &GridLayout::spacing)
        .field("padding", &GridLayout::padding)
        .field("columns", &GridLayout::columns);
}

namespace {
const Registration<GridLayout> registration("GridLayout", &GridLayout::describe);
}
}  // namespace engine
