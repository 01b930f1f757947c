#pragma once
// Places the children of its object that have no RectTransform in a grid:
// cells of `cell_size`, `spacing` apart, `padding` inside the object, left to
// right, then down; `columns` per row, or 0 for as many as fit.
#include "engine/core/bounded_int.h"
#include "engine/core/component.h"
#include "engine/ui/rect_transform.h"
#include "engine/core/registry.h"

namespace engine {

using ColumnCount = BoundedInt<0, 1000, 0>;  // 0: as many as fit

// Cells of a grid, as a GridLayout (or the default flow) lays them out.
struct GridCells {
    Vec2 size, gap;
    Margins padding;
    int columns = 0;  // 0: as many as fit
    Rect cell(const Rect& area, int index) const;
};

class GridLayout : public Component {
public:
    Size2 cell_size;
    Size2 spacing{{16, 16}};
    Margins padding{16, 16, 16, 16};
    ColumnCount columns;

    GridCells cells() const { return {cell_size.value, spacing.value, padding, columns.value}; }
    static void describe(TypeBuilder<GridLayout>& t);
};

}  // namespace engine
