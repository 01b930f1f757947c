#pragma once
// A read-only view of one value of a scene file, handed to field decoders so
// that the registry does not depend on the JSON library.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class Node {
public:
    explicit Node(const nlohmann::json& value) : value_(&value) {}

    bool is_null() const;
    bool is_int() const;     // a whole number without a fraction
    bool is_number() const;  // int or float
    bool is_bool() const;
    bool is_string() const;
    bool is_array() const;
    bool is_object() const;

    std::int64_t as_int() const;
    double as_number() const;
    bool as_bool() const;
    const std::string& as_string() const;

    std::size_t size() const;               // array length
    Node at(std::size_t i) const;           // array element
    const nlohmann::json* find(std::string_view key) const;  // object member
    std::vector<std::string> keys() const;  // object members in file order
    std::string kind_name() const;          // for messages: "string", "number", ...
    std::string text() const;               // the value as JSON, for messages

    const nlohmann::json& json() const { return *value_; }

private:
    const nlohmann::json* value_;
};

}  // namespace engine
