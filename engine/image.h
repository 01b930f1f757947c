#pragma once
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "engine/registry.h"
#include "engine/unit_value.h"

namespace engine {

// An image widget: a picture, a fill amount for bars, a tint.
class Image : public Component {
public:
    Sprite sprite;
    Color color;

    float fill_amount() const { return fill_amount_.value; }
    void set_fill_amount(float amount);
    // Sizes the widget to its picture; headless, it only records the request.
    void set_native_size() { native_size_ = true; }
    bool native_size() const { return native_size_; }

    static void describe(TypeBuilder<Image>& t);

private:
    UnitValue fill_amount_{1};
    bool native_size_ = false;
};

}  // namespace engine
