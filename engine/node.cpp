/*
 * Answers questions about one JSON value by passing them on to nlohmann::json. A Node owns
 * nothing: it holds a pointer, so the document must outlive it, and so must whatever at(), find()
 * and as_string() hand out. The as_ methods are meant to follow the matching is_ check, since the
 * library throws when it cannot convert the value.
 */
#include "engine/node.h"

#include <nlohmann/json.hpp>

namespace engine {

bool Node::is_null() const { return value_->is_null(); }
bool Node::is_int() const { return value_->is_number_integer(); }
bool Node::is_number() const { return value_->is_number(); }
bool Node::is_bool() const { return value_->is_boolean(); }
bool Node::is_string() const { return value_->is_string(); }
bool Node::is_array() const { return value_->is_array(); }
bool Node::is_object() const { return value_->is_object(); }

std::int64_t Node::as_int() const {
    // Unsigned values above the signed range are capped rather than wrapped to negative:
    // 9223372036854775808 gives 9223372036854775807.
    if (value_->is_number_unsigned()) {
        auto u = value_->get<std::uint64_t>();
        return u > static_cast<std::uint64_t>(INT64_MAX) ? INT64_MAX : static_cast<std::int64_t>(u);
    }
    return value_->get<std::int64_t>();
}
double Node::as_number() const { return value_->get<double>(); }
bool Node::as_bool() const { return value_->get<bool>(); }
const std::string& Node::as_string() const { return value_->get_ref<const std::string&>(); }

std::size_t Node::size() const { return value_->size(); }
// The index is not checked here, so i must be below size().
Node Node::at(std::size_t i) const { return Node((*value_)[i]); }

const nlohmann::json* Node::find(std::string_view key) const {
    if (!value_->is_object()) return nullptr;
    auto it = value_->find(key);
    return it == value_->end() ? nullptr : &*it;
}

std::vector<std::string> Node::keys() const {
    std::vector<std::string> out;
    if (value_->is_object())
        for (auto it = value_->begin(); it != value_->end(); ++it) out.push_back(it.key());
    return out;
}

std::string Node::text() const { return value_->dump(); }

std::string Node::kind_name() const {
    switch (value_->type()) {
        case nlohmann::json::value_t::null: return "null";
        case nlohmann::json::value_t::boolean: return "a boolean";
        case nlohmann::json::value_t::string: return "a string";
        case nlohmann::json::value_t::array: return "an array";
        case nlohmann::json::value_t::object: return "an object";
        case nlohmann::json::value_t::number_float: return "a number with a fraction";
        // Signed and unsigned whole numbers are separate kinds in the library, and both end up
        // here.
        default: return "a whole number";
    }
}

}  // namespace engine
