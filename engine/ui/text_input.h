#pragma once
// Editing one line of text by code points, as an input field does with typed
// text, a paste and the editing keys. Text is UTF-8; the caret is a byte
// offset that sits between code points.
//
// What goes in is cleaned first: bytes that are not UTF-8 and control
// characters (C0, DEL, C1, the line and paragraph separators) are dropped, a
// paste keeps only its first line, and nothing goes in past the cap, so a
// paste cannot flood the field. Text already there is kept as it is, even
// past the cap; the caret steps over a stray byte as over a code point.
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

inline constexpr std::size_t text_input_cap = 64;  // code points

// How many code points the text holds (a stray byte counts as one).
std::size_t code_point_count(std::string_view text);
// The byte offset of the code point after (before) the one at `at`.
std::size_t next_code_point(std::string_view text, std::size_t at);
std::size_t previous_code_point(std::string_view text, std::size_t at);
// The byte offset of the `n`th code point (the end when there are fewer).
std::size_t code_point_offset(std::string_view text, std::size_t n);
// The text without what may not be typed: invalid UTF-8, control characters.
std::string typeable(std::string_view text);

enum class EditKey { backspace, delete_forward, left, right, home, end };

struct LineEdit {
    std::string text;
    std::size_t caret = 0;
    std::size_t cap = text_input_cap;

    // Caret at the end.
    explicit LineEdit(std::string text, std::size_t cap = text_input_cap);
    LineEdit(std::string text, std::size_t caret, std::size_t cap);

    // Each is true when the text changed (a caret move changes only the caret).
    // Inserts at the caret what is typeable, as far as the cap lets it.
    bool insert(std::string_view typed);
    // The clipboard's first line.
    bool paste(std::string_view clipboard);
    bool key(EditKey key);
};

}  // namespace engine
