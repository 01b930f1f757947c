#pragma once
// An input field's text, drawn on one line: while it is edited, with a steady
// caret and an input method's composition shown underlined at it, scrolled so
// the caret stays inside the field; the text is cut where it would leave it.
#include "engine/ui/input_field.h"
#include "engine/view/render.h"

namespace engine {

inline constexpr float caret_width = 2;

void draw_field_text(const InputField& field, const Text& text, const Rect& area, const Color& color,
                     Painter& painter);

}  // namespace engine
