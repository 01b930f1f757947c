/*
 * Registers the text label and its alignment names, which lets a label's fields be set by name.
 */
#include "engine/ui/text_label.h"

#include "engine/core/registry.h"

namespace engine {

namespace {
// The enum's order matters beyond these names: draw_field_text reads value % 3 as the column and
// value / 3 as the row, so middle_right, 5, is column 2 of row 1.
const EnumRegistration<TextAlignment> alignment_registration(
    "TextAlignment", {{"upper_left", TextAlignment::upper_left},
                      {"upper_center", TextAlignment::upper_center},
                      {"upper_right", TextAlignment::upper_right},
                      {"middle_left", TextAlignment::middle_left},
                      {"middle_center", TextAlignment::middle_center},
                      {"middle_right", TextAlignment::middle_right},
                      {"lower_left", TextAlignment::lower_left},
                      {"lower_center", TextAlignment::lower_center},
                      {"lower_right", TextAlignment::lower_right}});
const Registration<Text> registration("Text", [](TypeBuilder<Text>& t) {
    t.field("text", &Text::text)
        .field("color", &Text::color)
        .field("font_size", &Text::font_size)
        .field("alignment", &Text::alignment);
});
}
}  // namespace engine
