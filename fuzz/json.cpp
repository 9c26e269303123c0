// The JSON body parse and the platform's integer-value rule (Json::integerValue) on every
// value of the parsed document, checked against an independent reading of the rule.

#include "FuzzSupport.h"

#include "platform/foundation/Json.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

using namespace quill;
using fuzz::check;

namespace {

constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
constexpr auto kMin = std::numeric_limits<std::int64_t>::min();

// The leading integer of a string: optional white space, an optional sign, the digits;
// values beyond 64 bits saturate.
std::int64_t expectedFromString(std::string_view s)
{
    std::size_t i = 0;
    // The range '\t' to '\r' covers tab, line feed, vertical tab, form feed and carriage return.
    while (i < s.size() && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r')))
        ++i;
    bool negative = false;
    // The index moves past either sign, but past one only: "+-5" has no digit after its sign and
    // gives 0.
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        negative = s[i++] == '-';
    std::size_t digits = i;
    while (digits < s.size() && s[digits] >= '0' && s[digits] <= '9')
        ++digits;
    if (digits == i)
        return 0;
    // std::from_chars takes a minus but no plus, so the number is rebuilt without the plus: "
    // +42abc" becomes "42" and gives 42.
    std::string number = (negative ? "-" : "") + std::string(s.substr(i, digits - i));
    std::int64_t value = 0;
    // Out of range, from_chars leaves value untouched, so the sign already read picks the limit.
    auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (ec == std::errc::result_out_of_range)
        return negative ? kMin : kMax;
    check(ec == std::errc() && end == number.data() + number.size(), "oracle could not read its own digits");
    return value;
}

std::int64_t expectedFromDouble(double d)
{
    if (std::isnan(d))
        return 0;
    // The bounds come before the cast, because converting a double outside the 64-bit range is
    // undefined. kMax itself has no exact double, so the test uses 2^63, the first value too
    // large; infinities are caught by these bounds too.
    if (d >= 0x1p63)
        return kMax;
    if (d < -0x1p63 || d == -0x1p63)
        return kMin;
    return static_cast<std::int64_t>(d); // truncates toward zero
}

std::int64_t expected(const JsonValue& v)
{
    switch (v.kind()) {
    case boost::json::kind::int64:
        return v.get_int64();
    case boost::json::kind::uint64:
        // The comparison is made unsigned, so 2^63 saturates to kMax instead of turning negative
        // in the cast.
        return v.get_uint64() > static_cast<std::uint64_t>(kMax) ? kMax : static_cast<std::int64_t>(v.get_uint64());
    case boost::json::kind::double_:
        return expectedFromDouble(v.get_double());
    case boost::json::kind::string:
        return expectedFromString(v.get_string());
    case boost::json::kind::bool_:
        return v.get_bool() ? 1 : 0;
    // Null, lists and objects count as 0.
    default:
        return 0;
    }
}

// Searches lists and objects recursively and stops at the first NaN. Infinity passes.
bool noNaN(const JsonValue& v)
{
    if (v.is_double())
        return !std::isnan(v.get_double());
    if (const auto* a = v.if_array()) {
        for (const auto& e : *a)
            if (!noNaN(e))
                return false;
    }
    if (const auto* o = v.if_object()) {
        for (const auto& m : *o)
            if (!noNaN(m.value()))
                return false;
    }
    return true;
}

// Checks a value before its children, so the depth limit cuts off only the descent: a value at
// depth 65 is still checked, what it contains is not.
void walk(const JsonValue& v, int depth)
{
    check(Json::integerValue(v) == expected(v), "integerValue differs from the rule");
    check(Json::integerValue(&v) == Json::integerValue(v), "integerValue by pointer and by reference differ");
    // The result is dropped; the call is there to run the description on every value visited.
    Json::description(v);
    if (depth > 64)
        return;
    if (const auto* a = v.if_array()) {
        for (const auto& e : *a)
            walk(e, depth + 1);
    }
    if (const auto* o = v.if_object()) {
        for (const auto& m : *o) {
            // This comes before the findString comparison, which dereferences what find returns
            // for the same key.
            check(Json::find(v, m.key()) != nullptr, "a member of the object is not found");
            const auto* s = Json::findString(v, m.key());
            check((s != nullptr) == Json::find(v, m.key())->is_string(), "findString disagrees with find");
            walk(m.value(), depth + 1);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view body = fuzz::text(data, size);
    auto value = Json::parseValue(body);
    auto parsed = Json::parse(body);
    // A scalar such as 5 is read by parseValue but must be refused by parse; text that parseValue
    // cannot read must be refused by both.
    check(parsed.has_value() == (value && (value->is_object() || value->is_array())),
          "parse accepts other than the objects and lists parseValue reads");
    // Placed before the early return, so it holds for unreadable bodies too.
    check(Json::integerValue(nullptr) == 0, "integerValue of nothing is not 0");
    if (!value)
        return 0;
    // A parsed body implies a value by the check above, so both can be dereferenced.
    if (parsed)
        check(*parsed == *value, "parse and parseValue read different values");
    check(noNaN(*value), "a parsed value holds NaN, which JSON cannot say");
    walk(*value, 0);

    // What the settings store and the configuration write must read back as it was.
    const std::string text = Json::serialize(*value);
    auto again = Json::parseValue(text);
    check(again.has_value(), "serialized JSON does not parse");
    check(fuzz::sameValue(*again, *value), "serialized JSON reads back as another value");
    return 0;
}
