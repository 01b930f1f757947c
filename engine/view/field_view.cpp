/*
 * Draws an input field's text on a single line. While the field is edited, the composition is
 * spliced into a copy of the text, so the field itself is unchanged, and the caret and underline
 * are placed by measuring that copy. Otherwise the text is only cut at its end to fit.
 */
#include "engine/view/field_view.h"

#include <algorithm>

namespace engine {

void draw_field_text(const InputField& field, const Text& text, const Rect& area, const Color& color,
                     Painter& painter) {
    std::string shown = text.text;
    std::size_t caret = shown.size(), composed_from = 0, composed_to = 0;
    if (field.editing()) {
        caret = field.caret();
        composed_from = composed_to = caret;
        if (const std::string& composing = field.composition(); !composing.empty()) {
            shown.insert(caret, composing);
            composed_to = caret + composing.size();
            caret += field.composition_caret();
        }
    }
    const int size = text.font_size.value;
    // An empty or reversed range measures 0, so callers need not check the order of their offsets.
    const auto width = [&](std::size_t from, std::size_t to) {
        return from < to ? painter.text_width(shown.substr(from, to - from), size) : 0.f;
    };
    // The caret in view, then as much after it as fits.
    const float room = area.w - caret_width;
    std::size_t first = 0, last = shown.size();
    if (field.editing())
        while (first < caret && width(first, caret) > room) first = next_code_point(shown, first);
    // Trims from the end but not past the caret, which the loop above has just brought into view.
    while (last > std::max(first, field.editing() ? caret : first) && width(first, last) > room)
        last = previous_code_point(shown, last);
    const std::string visible = shown.substr(first, last - first);
    if (!visible.empty() && color.a > 0) painter.text(visible, area, {size, text.alignment, color});
    if (!field.editing()) return;

    const int column = static_cast<int>(text.alignment) % 3, row = static_cast<int>(text.alignment) / 3;
    // Column 0, 1 or 2 puts none, half or all of the spare width on the left: 120 spare and column
    // 1 give 60.
    const float left = area.x + (area.w - width(first, last)) * float(column) / 2;
    const auto x_at = [&](std::size_t at) { return left + width(first, std::clamp(at, first, last)); };
    const float line = float(size) * 1.2f;
    const float top = area.y + (area.h - line) * float(row) / 2;
    if (composed_to > composed_from) {
        const float from = x_at(composed_from), to = x_at(composed_to);
        painter.fill({from, top + line - 2, to - from, 2}, color);
    }
    // At the far right the caret is pulled back by its own width to stay inside the area.
    painter.fill({std::min(x_at(caret), area.right() - caret_width), top, caret_width, line}, color);
}

}  // namespace engine
