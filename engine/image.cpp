/*
 * Passes each new fill amount through unit_interval, and registers the widget's sprite, colour and
 * fill amount under "Image" during static initialisation.
 */
#include "engine/image.h"

#include "engine/registry.h"

namespace engine {

void Image::set_fill_amount(float amount) {
    fill_amount_.value = unit_interval(amount);
}

void Image::describe(TypeBuilder<Image>& t) {
    t.field("sprite", &Image::sprite).field("color", &Image::color).field("fill_amount", &Image::fill_amount_);
}

namespace {
const Registration<Image> registration("Image", &Image::describe);
}
}  // namespace engine
