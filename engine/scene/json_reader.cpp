#include "engine/scene/json_reader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace engine {

namespace {

// Zero bytes after the document's copy of the text: every scan stops at one
// without testing for the end, and sixteen-byte loads near the end stay inside.
constexpr std::size_t text_padding = 16;

// Bytes a string may hold as they stand (no quote, backslash, control or non-ASCII byte).
constexpr auto plain_bytes = [] {
    std::array<bool, 256> t{};
    for (int c = 0x20; c < 0x80; ++c) t[c] = c != '"' && c != '\\';
    return t;
}();

// The first byte at or after p that is not plain, many at a time where the
// machine allows. The zero bytes after the text stop it.
char* skip_plain(char* p) {
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"'), backslash = _mm_set1_epi8('\\'), low = _mm_set1_epi8(0x20);
    for (;; p += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        // Compared as signed bytes, those from 0x80 up are below 0x20 too.
        const __m128i marks =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, quote), _mm_cmpeq_epi8(x, backslash)), _mm_cmplt_epi8(x, low));
        if (const int m = _mm_movemask_epi8(marks)) return p + std::countr_zero(static_cast<unsigned>(m));
    }
#else
    if constexpr (std::endian::native == std::endian::little) {
        // A byte is marked when it is a quote, a backslash, below 0x20 or at
        // least 0x80; a mark can spill only above a true one, and the lowest counts.
        constexpr std::uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
        auto zero_bytes = [](std::uint64_t v) { return (v - ones) & ~v & highs; };
        for (;; p += 8) {
            std::uint64_t x;
            std::memcpy(&x, p, 8);
            const std::uint64_t marks = zero_bytes(x ^ (ones * '"')) | zero_bytes(x ^ (ones * '\\')) |
                                        ((x - ones * 0x20) & ~x & highs) | (x & highs);
            if (marks) return p + std::countr_zero(marks) / 8;
        }
    }
    while (plain_bytes[static_cast<unsigned char>(*p)]) ++p;
    return p;
#endif
}

bool is_space(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

// The first byte at or after p that is not JSON space; the zero bytes after
// the text stop it.
char* skip_spaces(char* p) {
#if defined(__SSE2__)
    const __m128i space = _mm_set1_epi8(' '), newline = _mm_set1_epi8('\n'), tab = _mm_set1_epi8('\t'),
                  cr = _mm_set1_epi8('\r');
    for (;; p += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i spaces = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, space), _mm_cmpeq_epi8(x, newline)),
                                            _mm_or_si128(_mm_cmpeq_epi8(x, tab), _mm_cmpeq_epi8(x, cr)));
        if (const unsigned others = ~static_cast<unsigned>(_mm_movemask_epi8(spaces)) & 0xFFFFu)
            return p + std::countr_zero(others);
    }
#else
    while (is_space(*p)) ++p;
    return p;
#endif
}

// Mostly no space or a single one; indentation goes to the wide scan.
inline char* skip_space(char* p) {
    if (!is_space(*p)) return p;
    ++p;
    if (!is_space(*p)) return p;
    return skip_spaces(p + 1);
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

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
    auto cont = [&](std::size_t i, unsigned char lo = 0x80, unsigned char hi = 0xBF) {
        return p + i < end && p[i] >= lo && p[i] <= hi;
    };
    unsigned char c = p[0];
    if (c >= 0xC2 && c <= 0xDF) return cont(1) ? 2 : 0;
    if (c == 0xE0) return cont(1, 0xA0) && cont(2) ? 3 : 0;
    if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) return cont(1) && cont(2) ? 3 : 0;
    if (c == 0xED) return cont(1, 0x80, 0x9F) && cont(2) ? 3 : 0;
    if (c == 0xF0) return cont(1, 0x90) && cont(2) && cont(3) ? 4 : 0;
    if (c >= 0xF1 && c <= 0xF3) return cont(1) && cont(2) && cont(3) ? 4 : 0;
    if (c == 0xF4) return cont(1, 0x80, 0x8F) && cont(2) && cont(3) ? 4 : 0;
    return 0;
}

// from_chars says only "out of range"; the written magnitude tells overflow
// (refused) from underflow (read as zero, as other readers do).
bool overflows(std::string_view number) {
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
        for (; i < number.size(); ++i) exponent = std::min(exponent * 10 + (number[i] - '0'), 1000000L);
        if (negative) exponent = -exponent;
    }
    return power + exponent > 0;
}

constexpr std::uint64_t max_exact = std::uint64_t{1} << 53;  // every integer up to here is a double
constexpr double powers_of_ten[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

}  // namespace

// ---- reader -----------------------------------------------------------------

namespace {

// A large text's tree is written once into fresh memory, and in 4 KB pages the
// page faults cost more than the writing: large buffers ask for huge pages.
constexpr std::size_t huge_page = std::size_t{2} << 20;
constexpr std::size_t large_buffer = 4 * huge_page;

#if defined(__SANITIZE_ADDRESS__)
#define ENGINE_JSON_SPARES_OFF 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ENGINE_JSON_SPARES_OFF 1
#endif
#endif

// Large buffers of freed documents, kept for the next large text: a big scene
// read again writes into pages already mapped instead of faulting fresh ones
// in. Off under ASan, which must see a view kept into a freed text.
class SpareBuffers {
public:
    // The smallest kept buffer of at least *size bytes (its size in *size), or null.
    std::byte* take(std::size_t* size) {
        std::lock_guard lock(mutex_);
        auto best = spare_.end();
        for (auto it = spare_.begin(); it != spare_.end(); ++it)
            if (it->size >= *size && (best == spare_.end() || it->size < best->size)) best = it;
        if (best == spare_.end()) return nullptr;
        std::byte* bytes = best->bytes;
        *size = best->size;
        kept_ -= best->size;
        spare_.erase(best);
        return bytes;
    }
    // False when keeping it would hold too much: the caller frees it.
    bool give(std::byte* bytes, std::size_t size) {
#ifdef ENGINE_JSON_SPARES_OFF
        (void)bytes;
        (void)size;
        return false;
#else
        std::lock_guard lock(mutex_);
        if (size < large_buffer || kept_ + size > max_kept) return false;
        spare_.push_back({bytes, size});
        kept_ += size;
        return true;
#endif
    }

private:
    static constexpr std::size_t max_kept = std::size_t{256} << 20;
    struct Spare {
        std::byte* bytes;
        std::size_t size;
    };
    std::mutex mutex_;
    std::vector<Spare> spare_;
    std::size_t kept_ = 0;
};

SpareBuffers& spare_buffers() {
    static auto* spares = new SpareBuffers;  // never destroyed: documents may be freed at exit
    return *spares;
}

// At least *size bytes; *size becomes what the buffer holds.
std::byte* allocate(std::size_t* size) {
    if (*size < large_buffer) return static_cast<std::byte*>(std::malloc(*size));
    *size = (*size + huge_page - 1) / huge_page * huge_page;
    if (std::byte* kept = spare_buffers().take(size)) return kept;
    auto* bytes = static_cast<std::byte*>(std::aligned_alloc(huge_page, *size));
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (bytes) madvise(bytes, *size, MADV_HUGEPAGE);  // only advice: without it, ordinary pages
#endif
    return bytes;
}

// One of 64 bits for a key, from its length and its first and last bytes: an
// object whose keys all take different bits has no key twice.
std::uint64_t key_bit(std::string_view key) {
    std::uint32_t h = static_cast<std::uint32_t>(key.size()) * 0x9E3779B1u;
    if (!key.empty())
        h += static_cast<unsigned char>(key.front()) * 0x85EBCA6Bu + static_cast<unsigned char>(key.back()) * 0xC2B2AE35u;
    return std::uint64_t{1} << (h >> 26);
}

}  // namespace

// One pass over the text with an explicit stack of open containers. A value
// waits among the pending ones until its container closes; the container's
// items then move, in one copy, to where they stay. The hot paths keep their
// place in the text in a local pointer and return it, null on refusal.
class JsonReader {
public:
    JsonReader(JsonDocument& doc, std::string_view text, int max_depth, bool refuse_repeated)
        : doc_(doc), max_depth_(static_cast<std::size_t>(max_depth)), refuse_repeated_(refuse_repeated) {
        std::size_t size = text.size() + text_padding;
        doc_.text_ = allocate_or_throw(&size);
        begin_ = reinterpret_cast<char*>(doc_.text_.get());
        if (!text.empty()) std::memcpy(begin_, text.data(), text.size());
        std::memset(begin_ + text.size(), 0, text_padding);
        end_ = begin_ + text.size();
        pending_ = std::move(spare_pending());
        pending_.size = 0;
    }
    ~JsonReader() {
        if (pending_.capacity <= max_spare_pending) spare_pending() = std::move(pending_);
    }
    JsonReader(const JsonReader&) = delete;
    JsonReader& operator=(const JsonReader&) = delete;

    bool run(JsonError* error) {
        error_ = error;
        char* p = begin_;
        if (end_ - p >= 3 && std::memcmp(p, "\xEF\xBB\xBF", 3) == 0) p += 3;
        if (pending_.capacity == 0) pending_.grow();
        if (!read_all(p)) return false;
        auto* root = static_cast<JsonValue*>(take(sizeof(JsonValue), end_));
        std::memcpy(static_cast<void*>(root), &pending_.values[0], sizeof(JsonValue));
        doc_.root_ = root;
        return true;
    }

private:
    struct Frame {
        std::string_view key;          // its own key in the enclosing object
        std::uint64_t outer_key_bits;  // the enclosing object's keys so far
        std::uint32_t first;           // its first item among the pending values
        std::uint32_t offset;          // of its opening bracket
        bool object;
        bool outer_object;
        bool outer_repeats;
    };

    // Returns the end of the text, or null.
    char* read_all(char* p) {
        p = skip_space(p);
        for (;;) {
            // A value is due here.
            switch (*p) {
                case '{':
                case '[':
                    if (!(p = open(p))) return nullptr;
                    if (*p == (in_object_ ? '}' : ']')) {
                        if (!close_frame(++p)) return nullptr;
                        break;
                    }
                    if (in_object_ && !(p = read_key(p))) return nullptr;
                    continue;
                case '"': {
                    const std::uint32_t at = offset_of(p);
                    std::string_view s;
                    if (!(p = read_string(p, &s))) return nullptr;
                    JsonValue& v = push(JsonType::string, at);
                    v.u_.chars = s.data();
                    v.count_ = static_cast<std::uint32_t>(s.size());
                    break;
                }
                case '-':
                case '0': case '1': case '2': case '3': case '4':
                case '5': case '6': case '7': case '8': case '9':
                    if (!(p = read_number(p))) return nullptr;
                    break;
                case 't':
                    if (!(p = literal(p, "true", JsonType::boolean, true))) return nullptr;
                    break;
                case 'f':
                    if (!(p = literal(p, "false", JsonType::boolean, false))) return nullptr;
                    break;
                case 'n':
                    if (!(p = literal(p, "null", JsonType::null, false))) return nullptr;
                    break;
                default: return fail(p, "expected a value");
            }
            // After a value: a comma, a closing bracket, or the end.
            for (;;) {
                p = skip_space(p);
                if (frames_.empty()) return p == end_ ? p : fail(p, "unexpected text after the value");
                if (*p == ',') {
                    p = skip_space(p + 1);
                    if (in_object_ && !(p = read_key(p))) return nullptr;
                    break;
                }
                if (*p == (in_object_ ? '}' : ']')) {
                    if (!close_frame(++p)) return nullptr;
                    continue;
                }
                return fail(p, in_object_ ? "expected ',' or '}'" : "expected ',' or ']'");
            }
        }
    }

    // At an opening bracket: a new frame; returns the place past the bracket and any space.
    [[gnu::always_inline]] char* open(char* p) {
        if (frames_.size() >= max_depth_) {
            error_->kind = JsonError::Kind::too_deep;
            error_->offset = offset_of(p);
            error_->reason = "nesting deeper than " + std::to_string(max_depth_) + " levels";
            return nullptr;
        }
        const bool object = *p == '{';
        frames_.push_back(
            {key_, key_bits_, static_cast<std::uint32_t>(pending_.size), offset_of(p), object, in_object_, repeats_});
        in_object_ = object;
        repeats_ = false;
        key_bits_ = 0;
        return skip_space(p + 1);
    }

    [[gnu::always_inline]] char* read_key(char* p) {
        if (*p != '"') return fail(p, "expected a string key");
        if (!(p = read_string(p, &key_))) return nullptr;
        // Whether a key repeats is settled when its object closes; most
        // objects have a few keys, all on different bits, and skip that.
        const std::uint64_t bit = key_bit(key_);
        repeats_ |= (key_bits_ & bit) != 0;
        key_bits_ |= bit;
        p = skip_space(p);
        if (*p != ':') return fail(p, "expected ':'");
        return skip_space(p + 1);
    }

    // Every field written: the pending slots are reused.
    JsonValue& push(JsonType type, std::uint32_t offset) {
        JsonValue& v = pending_.push(key_);
        v.type_ = type;
        v.offset_ = offset;
        v.big_ = false;
        v.number_ = nullptr;
        v.count_ = 0;
        v.u_.integer = 0;
        return v;
    }

    char* literal(char* p, std::string_view word, JsonType type, bool truth) {
        // The padding after the text keeps this compare inside the copy.
        if (std::memcmp(p, word.data(), word.size()) != 0) return fail(p, "expected a value");
        push(type, offset_of(p)).u_.boolean = truth;
        return p + word.size();
    }

    // A number's sign and digits as read; short decimals (most of a scene's
    // numbers) are kept exactly as mantissa and power of ten.
    struct Digits {
        std::uint64_t magnitude = 0;  // the integer part
        std::uint64_t mantissa = 0;
        long exponent = 0;
        bool negative = false, whole = true;
        bool wide = false;  // the integer part is more than fits 64 bits
        bool exact = false;
    };

    [[gnu::always_inline]] char* scan_number(char* p, Digits& n) {
        n.negative = *p == '-';
        if (n.negative) ++p;
        if (!is_digit(*p)) return fail(p, "invalid number");
        if (*p == '0') {
            ++p;
            if (is_digit(*p)) return fail(p, "leading zeros are not allowed");
        } else {
            for (; is_digit(*p); ++p) {
                auto d = static_cast<std::uint64_t>(*p - '0');
                if (n.magnitude > (std::numeric_limits<std::uint64_t>::max() - d) / 10) n.wide = true;
                else n.magnitude = n.magnitude * 10 + d;
            }
        }
        n.mantissa = n.magnitude;
        n.exact = !n.wide && n.magnitude <= max_exact;
        if (*p == '.') {
            n.whole = false;
            ++p;
            if (!is_digit(*p)) return fail(p, "expected a digit after '.'");
            for (; is_digit(*p); ++p) {
                if (!n.exact) continue;
                n.mantissa = n.mantissa * 10 + static_cast<std::uint64_t>(*p - '0');
                --n.exponent;
                n.exact = n.mantissa <= max_exact;
            }
        }
        if (*p == 'e' || *p == 'E') {
            n.whole = false;
            ++p;
            bool minus = *p == '-';
            if (*p == '+' || *p == '-') ++p;
            if (!is_digit(*p)) return fail(p, "expected a digit in the exponent");
            long written = 0;
            for (; is_digit(*p); ++p) written = std::min(written * 10 + (*p - '0'), 100000L);
            n.exponent += minus ? -written : written;
        }
        return p;
    }

    char* read_number(char* p) {
        char* start = p;
        Digits n;
        if (!(p = scan_number(p, n))) return nullptr;
        std::string_view text(start, static_cast<std::size_t>(p - start));
        JsonValue& v = push(JsonType::integer, offset_of(start));
        v.number_ = start;
        v.count_ = static_cast<std::uint32_t>(text.size());
        constexpr std::uint64_t int64_max = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
        if (n.whole && !n.wide && n.magnitude <= int64_max + (n.negative ? 1 : 0)) {
            v.u_.integer = n.negative ? static_cast<std::int64_t>(0 - n.magnitude) : static_cast<std::int64_t>(n.magnitude);
            return p;
        }
        if (!n.whole && n.exact && n.exponent >= -22 && n.exponent <= 22) {
            // Both operands are exact doubles, so the one rounding of * or / is the correct one.
            double m = static_cast<double>(n.mantissa);
            double d = n.exponent < 0 ? m / powers_of_ten[-n.exponent] : m * powers_of_ten[n.exponent];
            v.type_ = JsonType::real;
            v.u_.real = n.negative ? -d : d;
            return p;
        }
        double d = 0;
        auto [end, ec] = std::from_chars(start, p, d);
        if (ec == std::errc::result_out_of_range) {
            if (overflows(text)) return fail(start, "number out of range: " + quote_for_message(text));
            d = n.negative ? -0.0 : 0.0;
        } else if (ec != std::errc() || end != p) {
            return fail(start, "invalid number");
        }
        v.type_ = n.whole ? JsonType::integer : JsonType::real;
        v.big_ = n.whole;
        v.u_.real = d;
        return p;
    }

    // At an opening quote; decodes in place in the document's copy (escapes
    // only ever shorten). Returns the place past the closing quote.
    char* read_string(char* p, std::string_view* out) {
        char* start = p + 1;
        p = skip_plain(start);
        if (*p == '"') [[likely]] {
            *out = std::string_view(start, static_cast<std::size_t>(p - start));
            return p + 1;
        }
        return read_rest_of_string(start, p, out);
    }

    // From the first byte that is not plain on.
    char* read_rest_of_string(char* start, char* p, std::string_view* out) {
        char* w = p;
        for (;;) {
            if (w == p) {
                p = w = skip_plain(p);
            } else {
                while (plain_bytes[static_cast<unsigned char>(*p)]) *w++ = *p++;
            }
            auto c = static_cast<unsigned char>(*p);
            if (c == '"') {
                *out = std::string_view(start, static_cast<std::size_t>(w - start));
                return p + 1;
            }
            if (p == end_) return fail(p, "unterminated string");
            if (c == '\\') {
                if (!(p = read_escape(p, &w))) return nullptr;
            } else if (c < 0x20) {
                return fail(p, "control character in a string");
            } else {
                std::size_t n = utf8_length(reinterpret_cast<const unsigned char*>(p),
                                            reinterpret_cast<const unsigned char*>(end_));
                if (n == 0) return fail(p, "invalid UTF-8 in a string");
                std::memmove(w, p, n);
                w += n;
                p += n;
            }
        }
    }

    // At a backslash: writes what it stands for at *w; returns the place past it.
    char* read_escape(char* p, char** w) {
        char* at = p;
        if (end_ - p < 2) return fail(p, "unterminated string");
        char simple = 0;
        switch (p[1]) {
            case '"': simple = '"'; break;
            case '\\': simple = '\\'; break;
            case '/': simple = '/'; break;
            case 'b': simple = '\b'; break;
            case 'f': simple = '\f'; break;
            case 'n': simple = '\n'; break;
            case 'r': simple = '\r'; break;
            case 't': simple = '\t'; break;
            case 'u': break;
            default: return fail(p, "invalid escape");
        }
        if (simple) {
            *(*w)++ = simple;
            return p + 2;
        }
        std::uint32_t cp = 0;
        if (!hex4(p + 2, &cp)) return fail(p, "invalid \\u escape");
        p += 6;
        if (cp >= 0xDC00 && cp <= 0xDFFF) return fail(at, "unpaired surrogate");
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            std::uint32_t low = 0;
            const bool escaped = end_ - p >= 2 && p[0] == '\\' && p[1] == 'u';
            if (escaped && !hex4(p + 2, &low)) return fail(p, "invalid \\u escape");  // a bad escape, whatever it pairs with
            if (!escaped || low < 0xDC00 || low > 0xDFFF) return fail(at, "unpaired surrogate");
            p += 6;
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        }
        *w = put_utf8(*w, cp);
        return p;
    }

    bool hex4(const char* p, std::uint32_t* out) const {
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

    // Moves a finished container's items out of the pending list into the
    // document, where they stay; the container takes their place. `p` is
    // just past its closing bracket.
    [[gnu::always_inline]] bool close_frame(const char* p) {
        const Frame& f = frames_.back();
        const std::size_t n = pending_.size - f.first;
        const JsonValue* items = &pending_.values[f.first];
        const std::string_view* keys = &pending_.keys[f.first];
        const bool repeats = f.object && repeats_ && drop_repeated_keys(keys, n);
        if (repeats && refuse_repeated_) return refuse_repeated(keys, n);
        const std::size_t kept =
            repeats ? n - static_cast<std::size_t>(std::count(dropped_.begin(), dropped_.end(), 1)) : n;
        const void* payload = nullptr;
        if (kept > 0) {
            auto* values = static_cast<JsonValue*>(take(kept * (sizeof(JsonValue) + (f.object ? sizeof(JsonMember) : 0)), p));
            auto* members = reinterpret_cast<JsonMember*>(values + kept);
            payload = f.object ? static_cast<void*>(members) : values;
            if (!repeats) {
                // Bytes copied, as the values are plain data; a few inline, cheaper than a call.
                if (n <= 8)
                    for (std::size_t i = 0; i < n; ++i)
                        std::memcpy(static_cast<void*>(values + i), items + i, sizeof(JsonValue));
                else
                    std::memcpy(static_cast<void*>(values), items, n * sizeof(JsonValue));
                if (f.object)
                    for (std::size_t i = 0; i < n; ++i) new (members + i) JsonMember{keys[i], values + i};
            } else {
                for (std::size_t i = 0, j = 0; i < n; ++i)
                    if (!dropped_[i]) {
                        std::memcpy(static_cast<void*>(values + j), items + i, sizeof(JsonValue));
                        new (members + j) JsonMember{keys[i], values + j};
                        ++j;
                    }
            }
        }
        const JsonType type = f.object ? JsonType::object : JsonType::array;
        const std::uint32_t offset = f.offset;
        pending_.size = f.first;
        key_ = f.key;
        in_object_ = f.outer_object;
        repeats_ = f.outer_repeats;
        key_bits_ = f.outer_key_bits;
        frames_.pop_back();
        JsonValue& v = push(type, offset);
        if (type == JsonType::object) v.u_.members = static_cast<const JsonMember*>(payload);
        else v.u_.items = static_cast<const JsonValue*>(payload);
        v.count_ = static_cast<std::uint32_t>(kept);
        return true;
    }

    // Refuses the first key, in text order, that repeats an earlier one
    // (dropped_ marks every copy but the last).
    bool refuse_repeated(const std::string_view* keys, std::size_t n) {
        std::size_t later = n;
        for (std::size_t i = 0; i < n; ++i) {
            if (!dropped_[i]) continue;
            std::size_t j = i + 1;
            while (keys[j] != keys[i]) ++j;
            later = std::min(later, j);
        }
        std::string_view key = keys[later];
        error_->kind = JsonError::Kind::repeated_key;
        error_->offset = static_cast<std::size_t>(key.data() - begin_) - 1;  // its opening quote
        error_->reason = "key " + quote_for_message(key) + " is written twice in one object";
        return false;
    }

    // A key written twice: the last counts. Few keys is the common case, and
    // keys mostly differ in length or first byte, so those are compared first.
    // True when some key repeats; dropped_ then marks every copy but the last.
    bool drop_repeated_keys(const std::string_view* keys, std::size_t n) {
        if (n <= 16) {
            std::uint32_t repeated = 0;
            for (std::size_t i = 0; i < n; ++i)
                for (std::size_t j = i + 1; j < n; ++j)
                    if (same_key(keys[i], keys[j])) {
                        repeated |= 1u << i;
                        break;
                    }
            if (repeated == 0) return false;
            dropped_.assign(n, 0);
            for (std::size_t i = 0; i < n; ++i) dropped_[i] = (repeated >> i) & 1u;
            return true;
        }
        dropped_.assign(n, 0);
        order_.resize(n);
        for (std::size_t i = 0; i < n; ++i) order_[i] = i;
        std::stable_sort(order_.begin(), order_.end(), [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
        bool any = false;
        for (std::size_t i = 0; i + 1 < n; ++i) {
            dropped_[order_[i]] = keys[order_[i]] == keys[order_[i + 1]];
            any = any || dropped_[order_[i]];
        }
        return any;
    }

    // Room in the document's current block, or a new block sized on what the
    // text read so far needed (p is how far that is): nothing placed ever moves.
    [[gnu::always_inline]] void* take(std::size_t bytes, const char* p) {
        if (bytes > room_) [[unlikely]]
            add_block(bytes, p);
        void* out = at_;
        at_ += bytes;
        room_ -= bytes;
        placed_ += bytes;
        return out;
    }

    void add_block(std::size_t bytes, const char* p) {
        const auto read = static_cast<std::size_t>(p - begin_) + 1;
        const auto left = static_cast<std::size_t>(end_ - p);
        const std::size_t guess = std::max<std::size_t>(placed_ / read * left + 4096, 4 * left);
        std::size_t size = std::max(bytes, guess);
        Bytes block = allocate_or_throw(&size);
        doc_.blocks_.push_back({std::move(block), size});
        at_ = doc_.blocks_.back().bytes.get();
        room_ = size;
    }

    using Bytes = JsonDocument::Bytes;
    static Bytes allocate_or_throw(std::size_t* size) {
        std::byte* bytes = allocate(size);
        if (!bytes) throw std::bad_alloc();
        return Bytes(bytes, JsonDocument::Release{*size});
    }

    std::uint32_t offset_of(const char* p) const { return static_cast<std::uint32_t>(p - begin_); }

    // Refuses the text at `at`; returns null for the caller to pass on.
    std::nullptr_t fail(const char* at, std::string reason) {
        error_->kind = JsonError::Kind::syntax;
        error_->offset = offset_of(at);
        if (at == end_) {
            reason += ", found the end of the text";
        } else {
            auto c = static_cast<unsigned char>(*at);
            char buf[32];
            if (c >= 0x20 && c < 0x7F) std::snprintf(buf, sizeof buf, ", found '%c'", c);
            else std::snprintf(buf, sizeof buf, ", found byte 0x%02X", c);
            if (reason.rfind("number out of range", 0) != 0) reason += buf;
        }
        error_->reason = std::move(reason);
        return nullptr;
    }

    JsonDocument& doc_;
    std::size_t max_depth_;
    bool refuse_repeated_;
    JsonError* error_ = nullptr;
    char* begin_ = nullptr;
    char* end_ = nullptr;
    // The innermost open container: an object? Its keys so far, and whether
    // two of them may be the same.
    bool in_object_ = false;
    bool repeats_ = false;
    std::uint64_t key_bits_ = 0;
    std::string_view key_;  // the key of the value being read, inside an object
    std::vector<Frame> frames_;
    // Values read but not yet placed, with their keys (meaningful inside objects only).
    struct Pending {
        std::unique_ptr<JsonValue[]> values;
        std::unique_ptr<std::string_view[]> keys;
        std::size_t size = 0, capacity = 0;
        JsonValue& push(std::string_view key) {
            if (size == capacity) [[unlikely]] grow();
            keys[size] = key;
            return values[size++];
        }
        void grow() {
            capacity = capacity ? capacity * 2 : 256;
            auto more_values = std::make_unique<JsonValue[]>(capacity);
            auto more_keys = std::make_unique<std::string_view[]>(capacity);
            std::copy_n(values.get(), size, more_values.get());
            std::copy_n(keys.get(), size, more_keys.get());
            values = std::move(more_values);
            keys = std::move(more_keys);
        }
    } pending_;
    // The pending list outlives a read for the next one, unless a huge text grew it.
    static constexpr std::size_t max_spare_pending = std::size_t{1} << 20;
    static Pending& spare_pending() {
        thread_local Pending spare;
        return spare;
    }
    std::vector<unsigned char> dropped_;
    std::vector<std::size_t> order_;
    std::byte* at_ = nullptr;  // the free part of the current block
    std::size_t room_ = 0;
    std::size_t placed_ = 0;
};

std::shared_ptr<const JsonDocument> read_json(std::string_view text, JsonError* error, int max_depth,
                                              bool refuse_repeated_keys) {
    JsonError ignored;
    if (!error) error = &ignored;
    *error = JsonError{};
    if (text.size() > max_json_text) {
        error->kind = JsonError::Kind::syntax;
        error->reason = "text too large";
        return nullptr;
    }
    auto doc = std::make_shared<JsonDocument>();
    JsonReader reader(*doc, text, max_depth < 1 ? 1 : max_depth, refuse_repeated_keys);
    if (!reader.run(error)) return nullptr;
    return doc;
}

void JsonDocument::Release::operator()(std::byte* bytes) const {
    if (!spare_buffers().give(bytes, size)) std::free(bytes);
}

bool JsonDocument::contains(const JsonValue* v) const {
    const auto* at = reinterpret_cast<const std::byte*>(v);
    for (const Block& b : blocks_)
        if (at >= b.bytes.get() && at < b.bytes.get() + b.size) return true;
    return false;
}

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
            if (!segments.empty()) segments.pop_back();
            continue;
        }
        std::size_t i = s.next++;
        const JsonValue* child = s.value->is_array() ? &(*s.value)[i] : s.value->member(i).value;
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
    offset = std::min(offset, text.size());
    for (std::size_t i = 0; i < offset; ++i)
        if (text[i] == '\n') {
            ++line;
            line_start = i + 1;
        }
    return "line " + std::to_string(line) + ", column " + std::to_string(offset - line_start + 1);
}

std::string quote_for_message(std::string_view text) {
    constexpr std::size_t shown = 32;
    if (text.size() <= shown) return "'" + std::string(text) + "'";
    std::size_t cut = shown;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;  // not inside a character
    return "'" + std::string(text.substr(0, cut)) + "\u2026' (" + std::to_string(text.size()) + " bytes)";
}

}  // namespace engine
