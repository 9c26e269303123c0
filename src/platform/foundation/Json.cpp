#include "platform/foundation/Json.h"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

namespace quill {

std::optional<JsonValue> Json::parseValue(std::string_view text)
{
    boost::json::error_code ec;
    JsonValue v = boost::json::parse(text, ec);
    if (ec)
        return std::nullopt;
    return v;
}

std::optional<JsonValue> Json::parse(std::string_view text)
{
    auto v = parseValue(text);
    if (!v || !(v->is_object() || v->is_array()))
        return std::nullopt;
    return v;
}

std::string Json::serialize(const JsonValue& value)
{
    return boost::json::serialize(value);
}

const JsonValue* Json::find(const JsonValue& value, std::string_view key)
{
    const auto* obj = value.if_object();
    return obj ? obj->if_contains(key) : nullptr;
}

const boost::json::string* Json::findString(const JsonValue& value, std::string_view key)
{
    const JsonValue* v = find(value, key);
    return v ? v->if_string() : nullptr;
}

std::string Json::description(const JsonValue& value)
{
    if (value.is_string())
        return std::string(value.get_string());
    if (value.is_double()) {
        char buffer[64];
        auto result = std::to_chars(buffer, buffer + sizeof buffer, value.get_double());
        return std::string(buffer, result.ptr);
    }
    return serialize(value);
}

namespace {

std::int64_t clampDouble(double d)
{
    if (std::isnan(d))
        return 0;
    d = std::trunc(d);
    if (d >= static_cast<double>(std::numeric_limits<std::int64_t>::max()))
        return std::numeric_limits<std::int64_t>::max();
    if (d <= static_cast<double>(std::numeric_limits<std::int64_t>::min()))
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(d);
}

std::int64_t leadingInteger(std::string_view s)
{
    std::size_t i = 0;
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i])))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    std::int64_t n = 0;
    constexpr auto max = std::numeric_limits<std::int64_t>::max();
    for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i) {
        int digit = s[i] - '0';
        if (n > (max - digit) / 10)
            return negative ? std::numeric_limits<std::int64_t>::min() : max;
        n = n * 10 + digit;
    }
    return negative ? -n : n;
}

} // namespace

std::int64_t Json::integerValue(const JsonValue* value)
{
    if (!value)
        return 0;
    switch (value->kind()) {
    case boost::json::kind::int64:
        return value->get_int64();
    case boost::json::kind::uint64: {
        auto u = value->get_uint64();
        return u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
            ? std::numeric_limits<std::int64_t>::max()
            : static_cast<std::int64_t>(u);
    }
    case boost::json::kind::double_:
        return clampDouble(value->get_double());
    case boost::json::kind::string:
        return leadingInteger(value->get_string());
    case boost::json::kind::bool_:
        return value->get_bool() ? 1 : 0;
    default:
        return 0;
    }
}

} // namespace quill
