/*
 * Reads numbers and members out of a parsed JSON tree and writes a tree back as compact text. The
 * number readers share one union, whose valid field depends on the type and on big_. Writing keeps
 * its own stack, so deep nesting costs heap memory and not call stack. Strings are escaped again
 * on the way out, while numbers are copied as they stood in the text.
 */
#include "engine/core/json_value.h"

#include <cstdio>
#include <limits>

namespace engine {

// ---- values -----------------------------------------------------------------

static_assert(sizeof(JsonValue) == 24, "a value's fields are packed to 24 bytes");

std::int64_t JsonValue::as_int() const {
    if (type_ == JsonType::integer && !big_) return u_.integer;
    // Only the sign of the stored double matters here: a 1 followed by 30 zeros reads as the int64
    // maximum.
    if (type_ == JsonType::integer)
        return u_.real < 0 ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
    return 0;
}

double JsonValue::as_number() const {
    if (type_ == JsonType::integer) return big_ ? u_.real : static_cast<double>(u_.integer);
    return type_ == JsonType::real ? u_.real : 0.0;
}

const JsonValue* JsonValue::find(std::string_view key) const {
    if (!is_object()) return nullptr;
    // With a repeated key the first member wins, whereas pick_members keeps the last.
    for (std::uint32_t i = 0; i < count_; ++i)
        if (same_key(u_.members[i].key, key)) return u_.members[i].value;
    return nullptr;
}

namespace {
void quote(std::string& out, std::string_view s) {
    out += '"';
    for (char ch : s) {
        // Without the cast, UTF-8 bytes from 0x80 up could be negative and be escaped as control
        // characters.
        auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += ch;
        }
    }
    out += '"';
}

// An explicit stack: a document may be as deep as its reader allowed.
void write_text(const JsonValue& root, std::string& out) {
    struct Step {
        const JsonValue* value;
        std::size_t next;
    };
    std::vector<Step> stack;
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
        // This refers into the stack, and open may push and so move its storage: next is advanced
        // before open is called, and s is not used after it.
        Step& s = stack.back();
        const JsonValue& v = *s.value;
        if (s.next == v.size()) {
            out += v.is_array() ? ']' : '}';
            stack.pop_back();
            continue;
        }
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

}  // namespace engine
