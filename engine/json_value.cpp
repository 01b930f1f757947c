/*
 * Turns JSON text into a tree of values held by one document, and turns such a tree back into
 * compact text. The reader copies the text, decodes strings inside that copy, and collects values
 * on a pending stack until their container closes, when they move as one run into the document.
 * Links between values stay indices until reading ends, because the vectors may still grow; a last
 * pass makes them pointers. Reading, writing and path search keep explicit stacks instead of
 * recursing, so depth costs heap rather than call stack. The first error ends the read, with its
 * kind, offset and reason recorded.
 */
#include "engine/json_value.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <limits>

namespace engine {

namespace {

// Bytes a string may hold as they stand (no quote, backslash, control or non-ASCII byte).
constexpr auto plain_bytes = [] {
    std::array<bool, 256> t{};
    // Bytes from 0x80 up stay false, so read_string stops at them and checks their UTF-8.
    for (int c = 0x20; c < 0x80; ++c) t[c] = c != '"' && c != '\\';
    return t;
}();

// The first byte at or after p that is not plain: eight at a time where the
// machine allows (a byte is marked when it is a quote, a backslash, below 0x20
// or at least 0x80; a mark can spill only above a true one, and the lowest counts).
const char* skip_plain(const char* p, const char* end) {
    // The word trick needs the first byte in memory to be the lowest one; other machines use the
    // byte loop below, which also handles the last seven bytes or fewer.
    if constexpr (std::endian::native == std::endian::little) {
        constexpr std::uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
        auto zero_bytes = [](std::uint64_t v) { return (v - ones) & ~v & highs; };
        for (; end - p >= 8; p += 8) {
            std::uint64_t x;
            std::memcpy(&x, p, 8);
            // XOR with a repeated quote or backslash turns a matching byte into zero, which
            // zero_bytes marks. Subtracting 0x20 borrows into the top bit of a control byte: 0x1F
            // becomes 0xFF.
            const std::uint64_t marks = zero_bytes(x ^ (ones * '"')) | zero_bytes(x ^ (ones * '\\')) |
                                        ((x - ones * 0x20) & ~x & highs) | (x & highs);
            // A mark is the top bit of its byte, so a first mark in byte 2 is bit 23, and 23 / 8
            // gives 2.
            if (marks) return p + std::countr_zero(marks) / 8;
        }
    }
    while (p != end && plain_bytes[static_cast<unsigned char>(*p)]) ++p;
    return p;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_space(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

// Gives -1 for a byte that is no hex digit; hex4 relies on that sign.
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Writes one to four bytes and returns the new end; 0xE9 becomes C3 A9. That is shorter than the
// escape it came from (six characters give at most three bytes, a pair of twelve gives four), so
// writing in place cannot overtake reading.
char* put_utf8(char* w, std::uint32_t cp) {
    if (cp < 0x80) {
        *w++ = static_cast<char>(cp);
    } else if (cp < 0x800) {
        *w++ = static_cast<char>(0xC0 | (cp >> 6));
        *w++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        *w++ = static_cast<char>(0xE0 | (cp >> 12));
        *w++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *w++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        *w++ = static_cast<char>(0xF0 | (cp >> 18));
        *w++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        *w++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *w++ = static_cast<char>(0x80 | (cp & 0x3F));
    }
    return w;
}

// Length of the well-formed UTF-8 sequence at p (lead byte >= 0x80), or 0:
// no overlong forms, no encoded surrogates, nothing past U+10FFFF.
std::size_t utf8_length(const unsigned char* p, const unsigned char* end) {
    // Checks the bound before the byte, so a sequence cut off by the end of the text counts as
    // malformed. The narrower ranges for the second byte are what shut out the forbidden forms.
    auto cont = [&](std::size_t i, unsigned char lo = 0x80, unsigned char hi = 0xBF) {
        return p + i < end && p[i] >= lo && p[i] <= hi;
    };
    unsigned char c = p[0];
    if (c >= 0xC2 && c <= 0xDF) return cont(1) ? 2 : 0;
    // A second byte below 0xA0 would encode something under 0x800, which fits in two bytes.
    if (c == 0xE0) return cont(1, 0xA0) && cont(2) ? 3 : 0;
    if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) return cont(1) && cont(2) ? 3 : 0;
    // ED A0 would begin the surrogates at U+D800, hence the limit of 0x9F.
    if (c == 0xED) return cont(1, 0x80, 0x9F) && cont(2) ? 3 : 0;
    if (c == 0xF0) return cont(1, 0x90) && cont(2) && cont(3) ? 4 : 0;
    if (c >= 0xF1 && c <= 0xF3) return cont(1) && cont(2) && cont(3) ? 4 : 0;
    // F4 8F BF BF is U+10FFFF, the last code point.
    if (c == 0xF4) return cont(1, 0x80, 0x8F) && cont(2) && cont(3) ? 4 : 0;
    // Reached by stray continuation bytes, by C0 and C1 (overlong) and by F5 and above.
    return 0;
}

// from_chars says only "out of range"; the written magnitude tells overflow
// (refused) from underflow (read as zero, as other readers do).
bool overflows(std::string_view number) {
    // Finds the power of ten of the first non-zero digit and adds the exponent. "1e400" gives 0 +
    // 400, an overflow; "0.001e-400" gives -3 - 400, an underflow. The text must already have
    // passed read_number's syntax checks, as the indexing below depends on it.
    std::size_t i = number[0] == '-' ? 1 : 0;
    long power = 0;
    bool found = false;
    std::size_t int_digits = 0;
    for (; i < number.size() && is_digit(number[i]); ++i)
        if (found || number[i] != '0') {
            found = true;
            ++int_digits;
        }
    if (found) power = static_cast<long>(int_digits) - 1;
    if (i < number.size() && number[i] == '.') {
        // j is the digit's place after the point, so 0.05 gives a power of -2.
        for (long j = 1; ++i < number.size() && is_digit(number[i]); ++j)
            if (!found && number[i] != '0') {
                found = true;
                power = -j;
            }
    }
    if (!found) return false;
    long exponent = 0;
    if (i < number.size() && (number[i] == 'e' || number[i] == 'E')) {
        bool negative = number[++i] == '-';
        if (number[i] == '-' || number[i] == '+') ++i;
        // The cap keeps a very long exponent from overflowing the long.
        for (; i < number.size(); ++i) exponent = std::min(exponent * 10 + (number[i] - '0'), 1000000L);
        if (negative) exponent = -exponent;
    }
    // The sign is enough: a number that is out of range lies hundreds of powers away from 1.
    return power + exponent > 0;
}

constexpr std::uint64_t max_exact = std::uint64_t{1} << 53;  // every integer up to here is a double
// 1e22 is the largest power of ten that a double holds exactly, so the table ends there.
constexpr double powers_of_ten[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

}  // namespace

// ---- values -----------------------------------------------------------------

std::int64_t JsonValue::as_int() const {
    if (type_ == JsonType::integer && !big_) return u_.integer;
    // An integer outside 64 bits is kept as a double and saturates here, by its sign.
    if (type_ == JsonType::integer)
        return u_.real < 0 ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
    // A real is not truncated: 2.5 gives 0, as a string or null does.
    return 0;
}

double JsonValue::as_number() const {
    // Integers beyond 2^53 may be rounded by the cast.
    if (type_ == JsonType::integer) return big_ ? u_.real : static_cast<double>(u_.integer);
    return type_ == JsonType::real ? u_.real : 0.0;
}

std::string_view JsonValue::as_string() const {
    return is_string() ? std::string_view(*u_.string) : std::string_view();
}

const JsonValue* JsonValue::find(std::string_view key) const {
    // Null means no such member or not an object; a member written as null still yields a pointer
    // to its value. The scan is linear, and the reader has already reduced repeated keys to one.
    if (!is_object()) return nullptr;
    for (std::uint32_t i = 0; i < count_; ++i)
        if (same_key(u_.members[i].key, key)) return u_.members[i].value;
    return nullptr;
}

namespace {
void quote(std::string& out, std::string_view s) {
    out += '"';
    for (char ch : s) {
        auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            // Bytes of non-ASCII characters pass through unchanged.
            out += ch;
        }
    }
    out += '"';
}

// An explicit stack: a document may be as deep as its reader allowed.
void write_text(const JsonValue& root, std::string& out) {
    // A container being written, and the index of its next child.
    struct Step {
        const JsonValue* value;
        std::size_t next;
    };
    std::vector<Step> stack;
    // Writes a scalar whole, but for a container only the opening bracket; the loop below writes
    // its children and closes it.
    auto open = [&](const JsonValue& v) {
        switch (v.type()) {
            case JsonType::null: out += "null"; break;
            case JsonType::boolean: out += v.as_bool() ? "true" : "false"; break;
            case JsonType::integer:
            case JsonType::real: out += v.number_text(); break;
            case JsonType::string: quote(out, v.as_string()); break;
            case JsonType::array: out += '['; stack.push_back({&v, 0}); break;
            case JsonType::object: out += '{'; stack.push_back({&v, 0}); break;
        }
    };
    open(root);
    while (!stack.empty()) {
        Step& s = stack.back();
        const JsonValue& v = *s.value;
        if (s.next == v.size()) {
            out += v.is_array() ? ']' : '}';
            stack.pop_back();
            continue;
        }
        // Advanced before open(), which may push and move the stack's storage; s must not be used
        // after that call. v refers to the value itself and stays good.
        std::size_t i = s.next++;
        if (i) out += ',';
        if (v.is_array()) {
            open(v[i]);
        } else {
            quote(out, v.member(i).key);
            out += ':';
            open(*v.member(i).value);
        }
    }
}
}  // namespace

std::string JsonValue::to_text() const {
    std::string out;
    write_text(*this, out);
    return out;
}

// ---- reader -----------------------------------------------------------------

class JsonReader {
public:
    // The document gets its own copy because strings are decoded inside it, and the keys and
    // number texts point into it while reading. It must not be resized once run() has taken its
    // pointers.
    JsonReader(JsonDocument& doc, std::string_view text, int max_depth, bool refuse_repeated)
        : doc_(doc), max_depth_(max_depth), refuse_repeated_(refuse_repeated) {
        doc_.text_.assign(text);
    }

    // The order matters: read everything, append the root, then link. Appending after link() could
    // move the vectors and break the pointers.
    bool run(JsonError* error) {
        error_ = error;
        char* begin = doc_.text_.data();
        p_ = begin;
        end_ = begin + doc_.text_.size();
        begin_ = begin;
        // A UTF-8 byte order mark is passed over, but begin_ stays before it, so offsets still
        // count its three bytes.
        if (end_ - p_ >= 3 && std::memcmp(p_, "\xEF\xBB\xBF", 3) == 0) p_ += 3;
        // Generous guesses: growing would copy, while untouched capacity costs little.
        doc_.values_.reserve(doc_.text_.size() / 8 + 1);
        doc_.members_.reserve(doc_.text_.size() / 12 + 1);
        doc_.strings_.reserve(doc_.text_.size() / 16 + 1);
        if (!read_all()) return false;
        // The root has no container whose closing would move it, so it is placed here, as the last
        // value.
        doc_.values_.push_back(pending_values_.top());
        link();
        return true;
    }

private:
    // A container whose closing bracket has not been read yet.
    struct Frame {
        bool object;
        std::size_t first;     // its first item in pending_values_
        // Saved because the keys inside the container overwrite key_.
        std::string_view key;  // its own key in the enclosing object
        std::uint32_t offset;
    };

    bool read_all() {
        // Two loops alternate: the outer one reads a value, the inner one decides what follows it.
        // For [1,[]] the outer loop opens the array and reads 1; the comma breaks back to it, the
        // inner array closes at once, and the inner loop then closes the outer array and finds the
        // end.
        skip_space();
        for (;;) {
            // A value is due here.
            if (p_ == end_) return fail("expected a value");
            char c = *p_;
            if (c == '{' || c == '[') {
                // Tested before the push, so exactly max_depth_ levels are accepted: with 2, "[["
                // passes and a third bracket is refused.
                if (frames_.size() >= static_cast<std::size_t>(max_depth_)) {
                    error_->kind = JsonError::Kind::too_deep;
                    error_->offset = here();
                    error_->reason = "nesting deeper than " + std::to_string(max_depth_) + " levels";
                    return false;
                }
                frames_.push_back({c == '{', pending_values_.size, key_, here()});
                ++p_;
                skip_space();
                char close = c == '{' ? '}' : ']';
                // An empty container must be caught here, since the outer loop would demand a
                // value. After a comma there is no such check, so [1,] and {"a":1,} are refused.
                if (p_ != end_ && *p_ == close) {
                    ++p_;
                    if (!close_frame()) return false;
                } else {
                    if (c == '{' && !read_key()) return false;
                    // Back to the outer loop for the first item, with white space already skipped.
                    continue;
                }
            } else if (!read_scalar()) {
                return false;
            }
            // After a value: a comma, a closing bracket, or the end.
            for (;;) {
                skip_space();
                // No open container means that the root is complete, and nothing but white space
                // may follow.
                if (frames_.empty()) {
                    if (p_ != end_) return fail("unexpected text after the value");
                    return true;
                }
                bool object = frames_.back().object;
                if (p_ != end_ && *p_ == ',') {
                    ++p_;
                    skip_space();
                    if (object && !read_key()) return false;
                    // Leaves the inner loop, so that the outer one reads the next item.
                    break;
                }
                if (p_ != end_ && *p_ == (object ? '}' : ']')) {
                    ++p_;
                    if (!close_frame()) return false;
                    // The closed container is itself a finished value, so the same question is
                    // asked again for its parent.
                    continue;
                }
                return fail(object ? "expected ',' or '}'" : "expected ',' or ']'");
            }
        }
    }

    // On success key_ holds the key and p_ stands at the start of its value.
    bool read_key() {
        if (p_ == end_ || *p_ != '"') return fail("expected a string key");
        if (!read_string(&key_)) return false;
        skip_space();
        if (p_ == end_ || *p_ != ':') return fail("expected ':'");
        ++p_;
        skip_space();
        return true;
    }

    bool read_scalar() {
        // The value is pushed first and filled in place; the reference holds because nothing else
        // is pushed before the return.
        JsonValue& v = push_value();
        v.offset_ = here();
        char c = *p_;
        if (c == '"') {
            std::string_view s;
            if (!read_string(&s)) return false;
            v.type_ = JsonType::string;
            // An index, since strings_ may still move; link() replaces it with a pointer.
            v.u_.index = doc_.strings_.size();
            doc_.strings_.emplace_back(s);
        } else if (c == '-' || is_digit(c)) {
            if (!read_number(&v)) return false;
        } else if (literal("true")) {
            v.type_ = JsonType::boolean;
            v.u_.boolean = true;
        } else if (literal("false")) {
            v.type_ = JsonType::boolean;
            v.u_.boolean = false;
        } else if (literal("null")) {
            v.type_ = JsonType::null;
        } else {
            return fail("expected a value");
        }
        return true;
    }

    bool literal(std::string_view word) {
        // Compares just the word's own length, so "truex" matches here and is refused afterwards
        // by read_all, which finds the x.
        if (static_cast<std::size_t>(end_ - p_) < word.size() || std::memcmp(p_, word.data(), word.size()) != 0)
            return false;
        p_ += word.size();
        return true;
    }

    bool read_number(JsonValue* v) {
        // Checks the grammar and gathers the digits in one pass, then takes the cheapest correct
        // route: a 64-bit integer, a short decimal computed from its digits, or from_chars for the
        // rest.
        char* start = p_;
        bool negative = *p_ == '-';
        if (negative) ++p_;
        if (p_ == end_ || !is_digit(*p_)) return fail("invalid number");
        bool whole = true;
        std::uint64_t magnitude = 0;
        bool wide = false;  // more than fits 64 bits
        if (*p_ == '0') {
            ++p_;
            // "0" and "0.5" are valid, "01" is not.
            if (p_ != end_ && is_digit(*p_)) return fail("leading zeros are not allowed");
        } else {
            for (; p_ != end_ && is_digit(*p_); ++p_) {
                auto d = static_cast<std::uint64_t>(*p_ - '0');
                // Tested before multiplying, so the sum cannot wrap: 18446744073709551615 still
                // fits, and one more sets wide.
                if (magnitude > (std::numeric_limits<std::uint64_t>::max() - d) / 10) wide = true;
                else magnitude = magnitude * 10 + d;
            }
        }
        // Short decimals (most of a scene's numbers) are read exactly here, without from_chars.
        std::uint64_t mantissa = magnitude;
        long exponent = 0;
        bool exact = !wide && magnitude <= max_exact;
        if (p_ != end_ && *p_ == '.') {
            whole = false;
            ++p_;
            if (p_ == end_ || !is_digit(*p_)) return fail("expected a digit after '.'");
            for (; p_ != end_ && is_digit(*p_); ++p_) {
                // Once the digits pass 2^53 the rest are just checked, and from_chars reads the
                // number again from its text.
                if (!exact) continue;
                mantissa = mantissa * 10 + static_cast<std::uint64_t>(*p_ - '0');
                // 1.25 ends with mantissa 125 and exponent -2.
                --exponent;
                exact = mantissa <= max_exact;
            }
        }
        if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
            // An exponent makes the number a real even when its value is whole, as in 1e3.
            whole = false;
            ++p_;
            bool minus = p_ != end_ && *p_ == '-';
            if (p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
            if (p_ == end_ || !is_digit(*p_)) return fail("expected a digit in the exponent");
            long written = 0;
            for (; p_ != end_ && is_digit(*p_); ++p_) written = std::min(written * 10 + (*p_ - '0'), 100000L);
            // 1.25e3 gives -2 + 3 = 1, so the value is 125 * 10.
            exponent += minus ? -written : written;
        }
        std::string_view text(start, static_cast<std::size_t>(p_ - start));
        // Keeps the number as it was written, pointing into the document's text; count_ holds its
        // length here, and the item count in containers.
        v->number_ = start;
        v->count_ = static_cast<std::uint32_t>(text.size());
        constexpr std::uint64_t int64_max = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
        // The negative side reaches one further: -9223372036854775808 fits, its positive twin does
        // not.
        if (whole && !wide && magnitude <= int64_max + (negative ? 1 : 0)) {
            v->type_ = JsonType::integer;
            // Negated while unsigned, because negating the smallest value as a signed integer
            // would overflow.
            v->u_.integer = negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
            return true;
        }
        if (!whole && exact && exponent >= -22 && exponent <= 22) {
            // Both operands are exact doubles, so the one rounding of * or / is the correct one.
            double m = static_cast<double>(mantissa);
            double d = exponent < 0 ? m / powers_of_ten[-exponent] : m * powers_of_ten[exponent];
            v->type_ = JsonType::real;
            // The sign goes on last, so -0.0 stays negative zero.
            v->u_.real = negative ? -d : d;
            return true;
        }
        double d = 0;
        auto [end, ec] = std::from_chars(start, p_, d);
        if (ec == std::errc::result_out_of_range) {
            if (overflows(text)) {
                // Moves back so that the error points at the start of the number.
                p_ = start;
                return fail("number out of range: '" + std::string(text) + "'");
            }
            d = negative ? -0.0 : 0.0;
        } else if (ec != std::errc() || end != p_) {
            p_ = start;
            return fail("invalid number");
        }
        // A whole number too wide for 64 bits stays an integer by type, with big_ set and its
        // value in u_.real; as_int and as_number test big_ before choosing the field.
        v->type_ = whole ? JsonType::integer : JsonType::real;
        v->big_ = whole;
        v->u_.real = d;
        return true;
    }

    // Decodes in place in the document's copy: escapes only ever shorten.
    bool read_string(std::string_view* out) {
        char* start = ++p_;
        char* w = p_;
        for (;;) {
            // Until the first escape nothing has shifted, so plain bytes are already in place and
            // can be skipped quickly. After it w lags behind p_ and each byte has to be copied
            // down: in a\nb the newline lands on the backslash and b on the n.
            if (w == p_) {
                p_ = const_cast<char*>(skip_plain(p_, end_));
                w = p_;
            } else {
                while (p_ != end_ && plain_bytes[static_cast<unsigned char>(*p_)]) *w++ = *p_++;
            }
            if (p_ == end_) return fail("unterminated string");
            auto c = static_cast<unsigned char>(*p_);
            if (c == '"') {
                *out = std::string_view(start, static_cast<std::size_t>(w - start));
                ++p_;
                return true;
            }
            if (c == '\\') {
                if (!read_escape(&w)) return false;
            } else if (c < 0x20) {
                // A raw line break or tab inside a string is refused; it must be written as an
                // escape.
                return fail("control character in a string");
            } else {
                std::size_t n = utf8_length(reinterpret_cast<const unsigned char*>(p_),
                                            reinterpret_cast<const unsigned char*>(end_));
                if (n == 0) return fail("invalid UTF-8 in a string");
                // The two ranges may overlap once w lags, which memcpy does not allow.
                std::memmove(w, p_, n);
                w += n;
                p_ += n;
            }
        }
    }

    bool read_escape(char** w) {
        // Remembers the backslash, so that surrogate errors can point at it.
        char* at = p_;
        if (end_ - p_ < 2) return fail("unterminated string");
        char e = p_[1];
        char simple = 0;
        switch (e) {
            case '"': simple = '"'; break;
            case '\\': simple = '\\'; break;
            case '/': simple = '/'; break;
            case 'b': simple = '\b'; break;
            case 'f': simple = '\f'; break;
            case 'n': simple = '\n'; break;
            case 'r': simple = '\r'; break;
            case 't': simple = '\t'; break;
            // Leaves simple at 0, which leads to the hex path below.
            case 'u': break;
            default: return fail("invalid escape");
        }
        if (simple) {
            *(*w)++ = simple;
            p_ += 2;
            return true;
        }
        std::uint32_t cp = 0;
        if (!hex4(p_ + 2, &cp)) return fail("invalid \\u escape");
        p_ += 6;
        // A low half with no high half before it.
        if (cp >= 0xDC00 && cp <= 0xDFFF) {
            p_ = at;
            return fail("unpaired surrogate");
        }
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            std::uint32_t low = 0;
            if (end_ - p_ < 6 || p_[0] != '\\' || p_[1] != 'u' || !hex4(p_ + 2, &low) || low < 0xDC00 ||
                low > 0xDFFF) {
                p_ = at;
                return fail("unpaired surrogate");
            }
            p_ += 6;
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        }
        *w = put_utf8(*w, cp);
        return true;
    }

    bool hex4(const char* p, std::uint32_t* out) {
        if (end_ - p < 4) return false;
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            int d = hex_digit(p[i]);
            if (d < 0) return false;
            v = v * 16 + static_cast<std::uint32_t>(d);
        }
        *out = v;
        return true;
    }

    JsonValue& push_value() {
        // Keys and values are pushed together so that one index serves both stacks. An array item
        // gets whatever key_ last held, which is not read.
        pending_keys_.push(key_);
        return pending_values_.push_default();
    }

    // Moves a finished container's items out of the pending lists into the document.
    bool close_frame() {
        // Inner containers have closed before this one and count as one item each, so the items
        // from f.first to the top are exactly its direct children.
        Frame f = frames_.back();
        frames_.pop_back();
        const std::size_t n = pending_values_.size - f.first;
        const JsonValue* items = pending_values_.data.get() + f.first;
        // Taken before anything is appended: these are the indices where this container's members
        // and values will start.
        const std::size_t first_member = doc_.members_.size();
        const std::size_t first_value = doc_.values_.size();
        std::size_t kept = n;
        if (f.object) {
            const bool repeats = drop_repeated_keys(f.first, n);
            if (repeats && refuse_repeated_ && !refuse_repeated(f.first, n)) return false;
            // The count must match what the loops below leave out, as link() walks that many
            // members and values.
            if (repeats) kept -= static_cast<std::size_t>(std::count(dropped_.begin(), dropped_.end(), 1));
            // Copied, not resized and overwritten: on a large file these are fresh pages.
            for (std::size_t i = 0; i < n; ++i)
                if (!repeats || !dropped_[i]) doc_.members_.push_back({pending_keys_[f.first + i], nullptr});
            if (!repeats) {
                doc_.values_.insert(doc_.values_.end(), items, items + n);
            } else {
                for (std::size_t i = 0; i < n; ++i)
                    if (!dropped_[i]) doc_.values_.push_back(items[i]);
            }
        } else {
            doc_.values_.insert(doc_.values_.end(), items, items + n);
        }
        // Pops the items by shrinking the sizes; the container then goes on top as one item of its
        // parent.
        pending_values_.size = f.first;
        pending_keys_.size = f.first;
        // Restored before push_value() uses it: in {"a":{"b":1}} key_ is still "b" when the inner
        // object closes, and must be "a" again.
        key_ = f.key;
        // Written in place: a value put together on the stack and copied costs a stalled load.
        JsonValue& v = push_value();
        v.offset_ = f.offset;
        v.type_ = f.object ? JsonType::object : JsonType::array;
        v.u_.index = f.object ? first_member : first_value;
        // An object needs two starts, one for its members and one for its values; an array's
        // u_.index already gives its values.
        if (f.object) v.first_value_ = first_value;
        v.count_ = static_cast<std::uint32_t>(kept);
        return true;
    }

    // Refuses the first key, in text order, that repeats an earlier one
    // (dropped_ marks every copy but the last).
    bool refuse_repeated(std::size_t first, std::size_t n) {
        std::size_t later = n;
        for (std::size_t i = 0; i < n; ++i) {
            if (!dropped_[i]) continue;
            // Finds the next copy of the key. The search ends because a dropped key has a later
            // copy. For keys a, b, b, a the next copies are at 3 and 2, so the second b is
            // reported.
            std::size_t j = i + 1;
            while (pending_keys_[first + j] != pending_keys_[first + i]) ++j;
            later = std::min(later, j);
        }
        if (later == n) return true;
        std::string_view key = pending_keys_[first + later];
        error_->kind = JsonError::Kind::repeated_key;
        // The key's view starts just after its opening quote in the document's copy, which gives
        // its offset.
        error_->offset = static_cast<std::size_t>(key.data() - begin_) - 1;  // its opening quote
        error_->reason = "key '" + std::string(key) + "' is written twice in one object";
        return false;
    }

    // A key written twice: the last counts. Few keys is the common case, and
    // keys mostly differ in length or first byte, so those are compared first.
    // True when some key repeats; dropped_ then marks every copy but the last.
    bool drop_repeated_keys(std::size_t first, std::size_t n) {
        auto key = [&](std::size_t i) { return pending_keys_[first + i]; };
        // Up to 16 keys are compared pair by pair, with one bit for each repeated key, and
        // dropped_ is written just when there is one. The limit must stay within the 32 bits of
        // the mask.
        if (n <= 16) {
            std::uint32_t repeated = 0;
            for (std::size_t i = 0; i < n; ++i) {
                const std::string_view a = key(i);
                for (std::size_t j = i + 1; j < n; ++j) {
                    const std::string_view b = key(j);
                    if (same_key(a, b)) {
                        repeated |= 1u << i;
                        break;
                    }
                }
            }
            if (repeated == 0) return false;
            dropped_.assign(n, 0);
            for (std::size_t i = 0; i < n; ++i) dropped_[i] = (repeated >> i) & 1u;
            return true;
        }
        dropped_.assign(n, 0);
        order_.resize(n);
        for (std::size_t i = 0; i < n; ++i) order_[i] = i;
        // Stability keeps equal keys in text order, so each copy but the last has an equal right
        // neighbour. Keys a, b, a sort as 0, 2, 1, and item 0 is dropped.
        std::stable_sort(order_.begin(), order_.end(), [&](std::size_t a, std::size_t b) { return key(a) < key(b); });
        bool any = false;
        for (std::size_t i = 0; i + 1 < n; ++i) {
            dropped_[order_[i]] = key(order_[i]) == key(order_[i + 1]);
            any = any || dropped_[order_[i]];
        }
        return any;
    }

    // Indices become pointers once the vectors have stopped growing.
    void link() {
        for (JsonValue& v : doc_.values_) {
            if (v.type_ == JsonType::array) {
                v.u_.items = doc_.values_.data() + v.u_.index;
            } else if (v.type_ == JsonType::object) {
                JsonMember* members = doc_.members_.data() + v.u_.index;
                const JsonValue* values = doc_.values_.data() + v.first_value_;
                // Members and values were appended in the same order with the same items left out,
                // so the i-th of each belong together.
                for (std::uint32_t i = 0; i < v.count_; ++i) members[i].value = values + i;
                v.u_.members = members;
                v.number_ = nullptr;
            } else if (v.type_ == JsonType::string) {
                v.u_.string = doc_.strings_.data() + v.u_.index;
            }
        }
    }

    void skip_space() {
        while (p_ != end_ && is_space(*p_)) ++p_;
    }

    // Fits 32 bits because read_json refuses longer texts.
    std::uint32_t here() const { return static_cast<std::uint32_t>(p_ - begin_); }

    // Returns false so that a caller can fail in one statement. The offset is wherever p_ stands,
    // so callers that want another place move p_ first.
    bool fail(std::string reason) {
        error_->kind = JsonError::Kind::syntax;
        error_->offset = here();
        if (p_ == end_) {
            reason += ", found the end of the text";
        } else {
            auto c = static_cast<unsigned char>(*p_);
            char buf[32];
            if (c >= 0x20 && c < 0x7F) std::snprintf(buf, sizeof buf, ", found '%c'", c);
            else std::snprintf(buf, sizeof buf, ", found byte 0x%02X", c);
            // The out-of-range message already quotes the whole number, so the byte found would
            // add nothing.
            if (reason.rfind("number out of range", 0) != 0) reason += buf;
        }
        error_->reason = std::move(reason);
        return false;
    }

    JsonDocument& doc_;
    int max_depth_;
    bool refuse_repeated_;
    JsonError* error_ = nullptr;
    char* begin_ = nullptr;
    char* p_ = nullptr;
    char* end_ = nullptr;
    // The last key read, which the next value or container takes.
    std::string_view key_;
    std::vector<Frame> frames_;
    // Values read but not yet placed, with their keys (meaningful inside objects only).
    // Plain growing arrays: a push on every value stays a store and an add.
    template <class T>
    struct Stack {
        std::unique_ptr<T[]> data;
        std::size_t size = 0, capacity = 0;
        void push(const T& v) {
            if (size == capacity) grow();
            data[size++] = v;
        }
        T& push_default() {
            if (size == capacity) grow();
            // A slot may hold an old value from before close_frame() shrank the size, so it is
            // reset.
            data[size] = T{};
            return data[size++];
        }
        const T& top() const { return data[size - 1]; }
        const T& operator[](std::size_t i) const { return data[i]; }
        void grow() {
            // Doubling keeps the cost of a push constant on average; growing moves the items and
            // ends references to them.
            capacity = capacity ? capacity * 2 : 64;
            auto bigger = std::make_unique<T[]>(capacity);
            std::copy(data.get(), data.get() + size, bigger.get());
            data = std::move(bigger);
        }
    };
    Stack<JsonValue> pending_values_;
    Stack<std::string_view> pending_keys_;
    // Scratch for the object being closed, indexed by item position and kept between calls to
    // reuse its memory.
    std::vector<unsigned char> dropped_;
    std::vector<std::size_t> order_;
};

std::shared_ptr<const JsonDocument> read_json(std::string_view text, JsonError* error, int max_depth,
                                              bool refuse_repeated_keys) {
    // Stands in for a null error, so the reader can write to it without testing.
    JsonError ignored;
    if (!error) error = &ignored;
    *error = JsonError{};
    // Offsets and counts are kept in 32 bits.
    if (text.size() > std::numeric_limits<std::uint32_t>::max()) {
        error->kind = JsonError::Kind::syntax;
        error->reason = "text too large";
        return nullptr;
    }
    // Made on the heap at once and handed out by pointer, so the links inside it stay valid.
    auto doc = std::make_shared<JsonDocument>();
    // A depth below 1 is raised to 1, so a flat array or object can still be read.
    JsonReader reader(*doc, text, max_depth < 1 ? 1 : max_depth, refuse_repeated_keys);
    if (!reader.run(error)) return nullptr;
    return doc;
}

// Searches depth first for the value at this very address, not for an equal one, and returns a
// path such as levels[2].name. The root and a value from another document both give an empty
// string.
std::string JsonDocument::path_of(const JsonValue* target) const {
    struct Step {
        const JsonValue* value;
        std::size_t next;
    };
    std::vector<Step> stack{{&root(), 0}};
    std::vector<std::string> segments;
    if (target == &root()) return "";
    while (!stack.empty()) {
        Step& s = stack.back();
        if (s.next == s.value->size()) {
            stack.pop_back();
            // The root has no segment, so segments is one shorter than the stack and is empty when
            // the root is popped.
            if (!segments.empty()) segments.pop_back();
            continue;
        }
        // Advanced before the push below, which may move the stack and leave s dangling.
        std::size_t i = s.next++;
        const JsonValue* child = s.value->is_array() ? &(*s.value)[i] : s.value->member(i).value;
        // Members of the root get no leading dot.
        std::string segment = s.value->is_array() ? "[" + std::to_string(i) + "]"
                                                  : (stack.size() == 1 ? "" : ".") + std::string(s.value->member(i).key);
        if (child == target) {
            std::string out;
            for (auto& seg : segments) out += seg;
            return out + segment;
        }
        if (child->size() > 0) {
            segments.push_back(std::move(segment));
            stack.push_back({child, 0});
        }
    }
    return "";
}

std::string json_line_and_column(std::string_view text, std::size_t offset) {
    std::size_t line = 1, line_start = 0;
    // An offset past the end counts as the end.
    offset = std::min(offset, text.size());
    for (std::size_t i = 0; i < offset; ++i)
        if (text[i] == '\n') {
            ++line;
            line_start = i + 1;
        }
    return "line " + std::to_string(line) + ", column " + std::to_string(offset - line_start + 1);
}

}  // namespace engine
