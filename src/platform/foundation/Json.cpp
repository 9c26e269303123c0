/*
 * Wraps Boost.JSON so that numbers outside a double's range survive a round trip and values of
 * mixed types can be read without throwing. Parsing goes through parseValue, which repairs NaNs
 * before the value is handed out; parse adds the demand for an object or array. Serializing uses
 * the library unless the tree holds a non-finite number, when a hand-written walk takes over. The
 * lookups and integerValue answer a missing member or unsuitable type with nullptr or 0. No state
 * is shared between calls.
 */
#include "platform/foundation/Json.h"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

namespace quill {
namespace {

// The parser computes a number as mantissa * 10^exponent, so a zero with a huge exponent
// ("0e400") comes out as 0 * infinity, NaN. JSON has no NaN: every NaN a parse yields is
// such a zero.
void zeroNaNs(JsonValue& v)
{
    switch (v.kind()) {
    case boost::json::kind::double_:
        if (std::isnan(v.get_double()))
            v = 0.0;
        break;
    case boost::json::kind::array:
        for (auto& e : v.get_array())
            zeroNaNs(e);
        break;
    case boost::json::kind::object:
        for (auto& m : v.get_object())
            zeroNaNs(m.value());
        break;
    default:
        break;
    }
}

// Stops at the first infinity or NaN, at any depth; serialize uses the answer to choose its path.
bool allFinite(const JsonValue& v)
{
    switch (v.kind()) {
    case boost::json::kind::double_:
        return std::isfinite(v.get_double());
    case boost::json::kind::array:
        for (const auto& e : v.get_array())
            if (!allFinite(e))
                return false;
        return true;
    case boost::json::kind::object:
        for (const auto& m : v.get_object())
            if (!allFinite(m.value()))
                return false;
        return true;
    default:
        return true;
    }
}

// serialize for a value holding a non-finite number, which the library would write as
// "Infinity" or "NaN", neither of them JSON.
void serializeWithNonFinite(const JsonValue& v, std::string& out)
{
    // Only the brackets, commas and non-finite numbers are written by hand; other scalars go to
    // the library. An array of 1 and infinity becomes [1,1e99999].
    switch (v.kind()) {
    case boost::json::kind::double_: {
        const double d = v.get_double();
        if (std::isnan(d))
            out += "null";
        else if (std::isinf(d))
            out += d < 0 ? "-1e99999" : "1e99999"; // reads back as the same infinity
        else
            out += boost::json::serialize(v);
        break;
    }
    case boost::json::kind::array: {
        out += '[';
        bool first = true;
        for (const auto& e : v.get_array()) {
            if (!first)
                out += ',';
            first = false;
            serializeWithNonFinite(e, out);
        }
        out += ']';
        break;
    }
    case boost::json::kind::object: {
        out += '{';
        bool first = true;
        for (const auto& m : v.get_object()) {
            if (!first)
                out += ',';
            first = false;
            // The library writes the key so that its quotes and control characters are escaped.
            out += boost::json::serialize(boost::json::string_view(m.key()));
            out += ':';
            serializeWithNonFinite(m.value(), out);
        }
        out += '}';
        break;
    }
    default:
        out += boost::json::serialize(v);
        break;
    }
}

} // namespace

std::optional<JsonValue> Json::parseValue(std::string_view text)
{
    boost::json::error_code ec;
    JsonValue v = boost::json::parse(text, ec);
    if (ec)
        return std::nullopt;
    zeroNaNs(v);
    return v;
}

// The text 42 passes parseValue but gives nullopt here, as malformed text does.
std::optional<JsonValue> Json::parse(std::string_view text)
{
    auto v = parseValue(text);
    if (!v || !(v->is_object() || v->is_array()))
        return std::nullopt;
    return v;
}

std::string Json::serialize(const JsonValue& value)
{
    if (allFinite(value))
        return boost::json::serialize(value);
    std::string out;
    serializeWithNonFinite(value, out);
    return out;
}

// The result points into value, so it is valid only while value lives and is not modified.
// findString builds on this and has the same limit.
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
        // Without a precision, to_chars writes the fewest digits that read back as the same
        // double, which fits easily in 64 characters. An infinity comes out as "inf" here, not as
        // the 1e99999 of serialize.
        auto result = std::to_chars(buffer, buffer + sizeof buffer, value.get_double());
        return std::string(buffer, result.ptr);
    }
    return serialize(value);
}

namespace {

// Drops the fraction towards zero (-2.7 gives -2) and clamps to the int64 range, because casting a
// double outside that range is undefined behaviour.
std::int64_t clampDouble(double d)
{
    if (std::isnan(d))
        return 0;
    d = std::trunc(d);
    // The int64 maximum, 2^63-1, has no exact double and rounds up to 2^63. The comparison must
    // therefore be >=, or 2^63 itself would reach the cast.
    if (d >= static_cast<double>(std::numeric_limits<std::int64_t>::max()))
        return std::numeric_limits<std::int64_t>::max();
    if (d <= static_cast<double>(std::numeric_limits<std::int64_t>::min()))
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(d);
}

// Skips leading white space, takes one optional sign, then reads digits up to the first other
// character: " -12abc" gives -12, and no digits give 0.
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
        // Tested before multiplying, so n never overflows. With n at 922337203685477580, a digit 7
        // still fits and gives the maximum; a digit 8 clamps, which for a negative number is
        // exactly the int64 minimum.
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
