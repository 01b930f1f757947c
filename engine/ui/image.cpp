/*
 * Passes fill amounts set from code through unit_interval before storing them, and registers the
 * image component and its fill methods under the names used in data.
 */
#include "engine/ui/image.h"

#include "engine/core/registry.h"

namespace engine {

void Image::set_fill_amount(float amount) {
    fill_amount_.value = unit_interval(amount);
}

void Image::describe(TypeBuilder<Image>& t) {
    // SetNativeSize only switches on the flag behind native_size; the widget's rectangle changes
    // when a layout is next built and reads it.
    t.field("sprite", &Image::sprite)
        .field("color", &Image::color)
        .field("fill_amount", &Image::fill_amount_)
        .field("fill_method", &Image::fill_method)
        .field("native_size", &Image::native_size_)
        .field("preserve_aspect", &Image::preserve_aspect)
        .field("blocks_pointer", &Image::blocks_pointer)
        .op("SetNativeSize", &Image::set_native_size);
}

namespace {
const EnumRegistration<FillMethod> fill_registration("FillMethod", {{"horizontal", FillMethod::horizontal},
                                                                    {"vertical", FillMethod::vertical}});
const Registration<Image> registration("Image", &Image::describe);
}
}  // namespace engine
