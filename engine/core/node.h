#pragma once
// A read-only view of one value of a scene file, handed to field decoders so
// that the registry does not depend on how the file was read.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/json_value.h"

namespace engine {

class Node {
public:
    explicit Node(const JsonValue& value) : value_(&value) {}

    bool is_null() const { return value_->is_null(); }
    bool is_int() const { return value_->is_int(); }  // a whole number without a fraction
    bool is_number() const { return value_->is_number(); }  // int or float
    bool is_bool() const { return value_->is_bool(); }
    bool is_string() const { return value_->is_string(); }
    bool is_array() const { return value_->is_array(); }
    bool is_object() const { return value_->is_object(); }

    std::int64_t as_int() const { return value_->as_int(); }  // clamped to int64
    double as_number() const { return value_->as_number(); }
    bool as_bool() const { return value_->as_bool(); }
    std::string_view as_string() const { return value_->as_string(); }

    std::size_t size() const { return value_->size(); }  // array length
    Node at(std::size_t i) const { return Node((*value_)[i]); }  // array element
    const JsonValue* find(std::string_view key) const { return value_->find(key); }  // object member
    std::vector<std::string> keys() const;  // object members in file order
    std::string kind_name() const;          // for messages: "string", "number", ...
    std::string text() const { return value_->to_text(); }  // the value as JSON, for messages

    const JsonValue& json() const { return *value_; }

private:
    const JsonValue* value_;
};

}  // namespace engine
