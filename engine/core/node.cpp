/*
 * Copies member names out of a JSON value and words its type for messages.
 */
#include "engine/core/node.h"

namespace engine {

std::vector<std::string> Node::keys() const {
    std::vector<std::string> out;
    // Both ends are null for a value that is not an object, so the result is then empty.
    for (const JsonMember* m = value_->begin_members(); m != value_->end_members(); ++m) out.emplace_back(m->key);
    return out;
}

std::string Node::kind_name() const {
    switch (value_->type()) {
        case JsonType::null: return "null";
        case JsonType::boolean: return "a boolean";
        case JsonType::string: return "a string";
        case JsonType::array: return "an array";
        case JsonType::object: return "an object";
        case JsonType::real: return "a number with a fraction";
        case JsonType::integer: break;
    }
    return "a whole number";
}

}  // namespace engine
