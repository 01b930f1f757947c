#pragma once
// The read-only tree of a JSON text, as the reader in engine/scene/json_reader.h
// produces it and the registry's field decoders take it. Values live in a few
// large blocks owned by their document; keys and strings are views into the
// document's own copy of the text.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

enum class JsonType : std::uint8_t { null, boolean, integer, real, string, array, object };

class JsonValue;
struct CookedJson;

struct JsonMember {
    std::string_view key;
    const JsonValue* value;
};

class JsonValue {
public:
    JsonType type() const { return type_; }
    bool is_null() const { return type_ == JsonType::null; }
    bool is_bool() const { return type_ == JsonType::boolean; }
    bool is_int() const { return type_ == JsonType::integer; }
    bool is_number() const { return type_ == JsonType::integer || type_ == JsonType::real; }
    bool is_string() const { return type_ == JsonType::string; }
    bool is_array() const { return type_ == JsonType::array; }
    bool is_object() const { return type_ == JsonType::object; }

    bool as_bool() const { return is_bool() && u_.boolean; }
    std::int64_t as_int() const;  // whole numbers beyond int64 clamp to its ends
    double as_number() const;
    // "" for a non-string; a view into the document, valid while it lives.
    std::string_view as_string() const { return is_string() ? std::string_view(u_.chars, count_) : std::string_view(); }

    // Arrays: items; objects: members. Zero for anything else.
    std::size_t size() const { return is_array() || is_object() ? count_ : 0; }
    const JsonValue& operator[](std::size_t i) const { return u_.items[i]; }
    const JsonMember& member(std::size_t i) const { return u_.members[i]; }
    const JsonMember* begin_members() const { return is_object() ? u_.members : nullptr; }
    const JsonMember* end_members() const { return is_object() ? u_.members + count_ : nullptr; }
    const JsonValue* find(std::string_view key) const;  // null when absent or not an object

    std::size_t offset() const { return offset_; }  // where the value starts in the text
    std::string_view number_text() const { return is_number() ? std::string_view(number_, count_) : std::string_view(); }
    std::string to_text() const;  // compact JSON, numbers as written

private:
    friend class JsonReader;
    friend struct CookedJson;  // engine/scene/cooked_scene.cpp: values read back from a cooked scene
    union {
        bool boolean;
        std::int64_t integer;
        double real;
        const char* chars;  // a string's bytes, decoded in the document's text
        const JsonValue* items;
        const JsonMember* members;
    } u_{};
    const char* number_ = nullptr;  // a number as written, in the document's text
    std::uint32_t offset_ = 0;
    // Packed into one word (a value is 24 bytes, a quarter less to write and
    // read again); this bounds a text to max_json_text bytes.
    std::uint32_t count_ : 28 = 0;  // items, members, a string's length or a number's length of text
    JsonType type_ : 3 = JsonType::null;
    bool big_ : 1 = false;  // a whole number beyond int64: the payload is its double
};

constexpr std::size_t max_json_text = (std::size_t{1} << 28) - 1;

// Keys are short and mostly differ in length: compared inline, as two
// overlapping words where they are 4 to 16 bytes long, rather than by a
// call to memcmp.
inline bool same_key(std::string_view a, std::string_view b) {
    const std::size_t n = a.size();
    if (n != b.size()) return false;
    auto words = [&]<class W>(W) {
        W a0, a1, b0, b1;
        std::memcpy(&a0, a.data(), sizeof(W));
        std::memcpy(&b0, b.data(), sizeof(W));
        std::memcpy(&a1, a.data() + n - sizeof(W), sizeof(W));
        std::memcpy(&b1, b.data() + n - sizeof(W), sizeof(W));
        return ((a0 ^ b0) | (a1 ^ b1)) == 0;
    };
    if (n >= 8 && n <= 16) return words(std::uint64_t{});
    if (n >= 4 && n < 8) return words(std::uint32_t{});
    for (std::size_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return false;
    return true;
}

// The members named `keys` of an object, found in one pass (null when absent),
// and the first member whose key is none of them. For entries with a fixed set
// of keys; with repeated keys refused, each key is met at most once.
template <std::size_t N>
struct JsonPick {
    std::array<const JsonValue*, N> values;
    const JsonMember* unknown;
};
template <std::size_t N>
JsonPick<N> pick_members(const JsonValue& object, const std::array<std::string_view, N>& keys) {
    // Cleared one store at a time: the compiler turns a zeroed array into a
    // string instruction that costs more than the whole pick.
    JsonPick<N> out;
    [&]<std::size_t... I>(std::index_sequence<I...>) { ((out.values[I] = nullptr), ...); }(std::make_index_sequence<N>{});
    out.unknown = nullptr;
    for (const JsonMember* m = object.begin_members(); m != object.end_members(); ++m) {
        std::size_t i = 0;
        while (i < N && !same_key(m->key, keys[i])) ++i;
        if (i < N) out.values[i] = m->value;
        else if (!out.unknown) out.unknown = m;
    }
    return out;
}

}  // namespace engine
