#pragma once
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"
#include "engine/core/unit_value.h"

namespace engine {

// How a fill amount below 1 cuts the image: from the left, or from the bottom up.
enum class FillMethod { horizontal, vertical };

// An image widget: a picture (or a flat colour without one), a fill amount
// for bars, a tint.
class Image : public Component {
public:
    Sprite sprite;
    Color color;
    FillMethod fill_method = FillMethod::horizontal;
    // Takes the pointer: whatever lies beneath it on screen cannot be pressed.
    bool blocks_pointer = true;
    // Its picture keeps its proportions: drawn as large as fits, centred in its rectangle.
    bool preserve_aspect = false;

    float fill_amount() const { return fill_amount_.value; }
    void set_fill_amount(float amount);
    // Sizes the widget to its picture's own pixel size from then on.
    void set_native_size() { native_size_ = true; }
    bool native_size() const { return native_size_; }

    static void describe(TypeBuilder<Image>& t);

private:
    UnitValue fill_amount_{1};
    bool native_size_ = false;
};

}  // namespace engine
