/*
 * Edits one line of UTF-8 text without splitting a character. Everything rests on decode, which
 * measures the sequence at an offset; the stepping functions build on it, and counting, cleaning
 * and the caret moves build on those. Input runs from paste through insert to typeable, so both
 * ways in share the same cleaning and cap. LineEdit keeps its caret on a boundary by moving it
 * only in whole steps or by the size of cleaned text.
 */
#include "engine/ui/text_input.h"

#include <algorithm>

namespace engine {

namespace {

constexpr char32_t not_utf8 = 0xFFFFFFFF;

bool continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The code point at `at` and its length in bytes; a byte that starts no valid
// sequence (overlong, a surrogate, past U+10FFFF, cut short) is one byte of not_utf8.
char32_t decode(std::string_view s, std::size_t at, std::size_t* length) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char c = byte(at);
    *length = 1;
    if (c < 0x80) return c;
    std::size_t n = 0;
    char32_t cp = 0;
    unsigned char low = 0x80, high = 0xBF;  // the allowed range of the second byte
    // C0 and C1 are left out since they could only start overlong forms. The second byte's range
    // is narrowed after E0 and F0 for the same reason, after ED to keep out surrogates, and after
    // F4 to stop at U+10FFFF.
    if (c >= 0xC2 && c <= 0xDF) n = 1, cp = c & 0x1F;
    else if (c >= 0xE0 && c <= 0xEF) n = 2, cp = c & 0x0F, low = c == 0xE0 ? 0xA0 : 0x80, high = c == 0xED ? 0x9F : 0xBF;
    else if (c >= 0xF0 && c <= 0xF4) n = 3, cp = c & 0x07, low = c == 0xF0 ? 0x90 : 0x80, high = c == 0xF4 ? 0x8F : 0xBF;
    else return not_utf8;
    if (at + n >= s.size()) return not_utf8;  // cut short
    for (std::size_t i = 1; i <= n; ++i) {
        const unsigned char b = byte(at + i);
        if (i == 1 ? (b < low || b > high) : !continuation(b)) return not_utf8;
        // Each further byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        cp = cp << 6 | (b & 0x3F);
    }
    *length = n + 1;
    return cp;
}

bool is_control(char32_t cp) {
    return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029;
}

// Narrower than is_control: a tab is dropped from a paste by typeable, but does not end its first
// line.
bool ends_line(char32_t cp) { return (cp >= 0x0A && cp <= 0x0D) || cp == 0x85 || cp == 0x2028 || cp == 0x2029; }

}  // namespace

// Moves at least one byte while `at` is inside the text, which is what lets the loops built on it
// end.
std::size_t next_code_point(std::string_view text, std::size_t at) {
    if (at >= text.size()) return text.size();
    std::size_t length = 0;
    decode(text, at, &length);
    return at + length;
}

std::size_t previous_code_point(std::string_view text, std::size_t at) {
    at = std::min(at, text.size());
    if (at == 0) return 0;
    // Backs over at most three continuation bytes, the most a sequence can have, to a possible
    // lead byte. For C3 A9 with `at` 2 that is offset 0, and decoding from there ends at 2, so 0
    // is returned.
    std::size_t start = at - 1;
    while (start > 0 && at - start < 4 && continuation(static_cast<unsigned char>(text[start]))) --start;
    // Only a whole sequence ending at `at` is one step; else the last byte alone is.
    return next_code_point(text, start) == at ? start : at - 1;
}

std::size_t code_point_count(std::string_view text) {
    std::size_t n = 0;
    for (std::size_t at = 0; at < text.size(); at = next_code_point(text, at)) ++n;
    return n;
}

std::size_t code_point_offset(std::string_view text, std::size_t n) {
    std::size_t at = 0;
    for (; n > 0 && at < text.size(); --n) at = next_code_point(text, at);
    return at;
}

std::string typeable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0, length = 0; at < text.size(); at += length) {
        const char32_t cp = decode(text, at, &length);
        if (cp != not_utf8 && !is_control(cp)) out.append(text.substr(at, length));
    }
    return out;
}

// Members are initialised in the order they are declared, so `text` is already filled when `caret`
// takes its size.
LineEdit::LineEdit(std::string text_in, std::size_t cap_in)
    : text(std::move(text_in)), caret(text.size()), cap(cap_in) {}

LineEdit::LineEdit(std::string text_in, std::size_t caret_in, std::size_t cap_in)
    : text(std::move(text_in)), cap(cap_in) {
    // A caret inside a sequence goes back to its start.
    caret_in = std::min(caret_in, text.size());
    while (caret < caret_in && next_code_point(text, caret) <= caret_in) caret = next_code_point(text, caret);
}

bool LineEdit::insert(std::string_view typed) {
    std::string clean = typeable(typed);
    const std::size_t held = code_point_count(text);
    // Text may already exceed the cap, and the unsigned subtraction would then wrap to a huge
    // room.
    const std::size_t room = held < cap ? cap - held : 0;
    // Cuts between code points: with 62 held and a cap of 64, only the first two go in.
    clean.resize(code_point_offset(clean, room));
    if (clean.empty()) return false;
    text.insert(caret, clean);
    caret += clean.size();
    return true;
}

bool LineEdit::paste(std::string_view clipboard) {
    for (std::size_t at = 0, length = 0; at < clipboard.size(); at += length)
        if (ends_line(decode(clipboard, at, &length))) {
            clipboard = clipboard.substr(0, at);
            break;
        }
    return insert(clipboard);
}

bool LineEdit::key(EditKey key) {
    switch (key) {
        case EditKey::backspace: {
            if (caret == 0) return false;
            const std::size_t from = previous_code_point(text, caret);
            text.erase(from, caret - from);
            caret = from;
            return true;
        }
        case EditKey::delete_forward: {
            if (caret >= text.size()) return false;
            text.erase(caret, next_code_point(text, caret) - caret);
            return true;
        }
        case EditKey::left: caret = previous_code_point(text, caret); return false;
        case EditKey::right: caret = next_code_point(text, caret); return false;
        case EditKey::home: caret = 0; return false;
        case EditKey::end: caret = text.size(); return false;
    }
    return false;
}

}  // namespace engine
