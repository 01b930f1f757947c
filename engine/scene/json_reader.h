#pragma once
// A small strict JSON reader for the engine's data files. A parse costs a
// handful of allocations however large the file.
//
// What it accepts, as the scene loader needs it:
// - plain JSON text: no comments, no trailing commas, nothing after the value.
//   A UTF-8 byte order mark at the very start is skipped (editors write one).
// - strings must be valid UTF-8; escapes (\uXXXX with surrogate pairs too) are
//   decoded, raw control characters and unpaired surrogates are refused.
// - a number without fraction or exponent is whole, also beyond int64 (as_int
//   then clamps and the text keeps its digits for messages); any other number
//   is a double, and one too big for a double is refused.
// - a key written twice in one object: the last counts, in its own place,
//   unless the caller asks for such a text to be refused (scene files do).
// - brackets nested deeper than the reader's limit are refused; nothing here
//   recurses over the input, so no text can exhaust the stack.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/json_value.h"

namespace engine {

class JsonDocument {
public:
    const JsonValue& root() const { return *root_; }
    bool contains(const JsonValue* v) const;
    // Where `v` sits, as a designer reads it: "objects[2].components[0].fields.count"
    // ("" for the root). A walk of the whole tree: for messages only.
    std::string path_of(const JsonValue* v) const;

private:
    friend class JsonReader;
    struct Release {
        std::size_t size;  // of the buffer (a large one may be kept for the next text); zero when value-initialised
        void operator()(std::byte* bytes) const;
    };
    using Bytes = std::unique_ptr<std::byte[], Release>;
    struct Block {
        Bytes bytes;
        std::size_t size;
    };
    Bytes text_;                 // the text, with strings and keys decoded in place
    std::vector<Block> blocks_;  // every container's items (and members) side by side
    const JsonValue* root_ = nullptr;
};

struct JsonError {
    enum class Kind { none, syntax, too_deep, repeated_key };
    Kind kind = Kind::none;
    std::size_t offset = 0;  // byte of the text where reading stopped
    std::string reason;
};

// Reads one JSON text of at most max_json_text bytes. Returns null and fills *error on refusal.
std::shared_ptr<const JsonDocument> read_json(std::string_view text, JsonError* error, int max_depth = 200,
                                              bool refuse_repeated_keys = false);

// "line L, column C" of a byte offset (both from 1, columns in bytes).
std::string json_line_and_column(std::string_view text, std::size_t offset);

// Text of a file quoted in a message, in single quotes: whole when short, else
// its start and its length ('123456789012345678901234…' (1048576 bytes)), so a
// huge number or key still makes a one-line message.
std::string quote_for_message(std::string_view text);

}  // namespace engine
