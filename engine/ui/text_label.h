#pragma once
#include <string>

#include "engine/core/bounded_int.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"

namespace engine {

// Where the lines of a text sit in its rectangle.
enum class TextAlignment {
    upper_left, upper_center, upper_right,
    middle_left, middle_center, middle_right,
    lower_left, lower_center, lower_right,
};

// A font size in reference pixels.
using FontSize = BoundedInt<1, 200, 28>;

// A text label widget. Line breaks in the text start new lines; long lines
// wrap at the width of its rectangle.
class Text : public Component {
public:
    std::string text;
    Color color;
    FontSize font_size;
    TextAlignment alignment = TextAlignment::middle_center;
};

}  // namespace engine
