#pragma once

#include <boost/json/value.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quill {

using JsonValue = boost::json::value;
using JsonObject = boost::json::object;
using JsonArray = boost::json::array;

// JSON parsing and the platform's value-reading rules. Class functions only.
class Json {
public:
    Json() = delete;

    // A parsed body is an object or an array; anything else (scalars, bad JSON) is nothing.
    static std::optional<JsonValue> parse(std::string_view text);
    // Any JSON value, scalars included (settings values, command-line input). A number
    // beyond the range of a double reads as an infinity of its sign, a zero with any exponent
    // as 0; a parsed value never holds NaN.
    static std::optional<JsonValue> parseValue(std::string_view text);
    // Always JSON that parseValue reads back as an equal value: an infinity is written as
    // 1e99999 (or -1e99999), a NaN (which no parse yields) as null.
    static std::string serialize(const JsonValue& value);
    // A value as the log shows it: a string as its text, a number in its shortest form
    // (0.0 as "0", 2.5 as "2.5"), anything else as JSON.
    static std::string description(const JsonValue& value);

    // The member under key when value is an object holding it, otherwise nullptr.
    static const JsonValue* find(const JsonValue& value, std::string_view key);
    // The string under key, or nullptr when absent or not a string.
    static const boost::json::string* findString(const JsonValue& value, std::string_view key);

    // "Integer value": a number gives its integer part, a string its leading integer
    // ("125" -> 125, "12abc" -> 12, "abc" -> 0), a Boolean 1 or 0, anything else 0.
    static std::int64_t integerValue(const JsonValue* value);
    static std::int64_t integerValue(const JsonValue& value) { return integerValue(&value); }
};

} // namespace quill
