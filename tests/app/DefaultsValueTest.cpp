/*
 * Checks how DefaultsValue::parse turns an argument's text into a JSON value of the requested
 * type, or refuses it, with no store or command line involved. One parameterised test covers both
 * outcomes: a row holds either the JSON text of the expected value or nullopt for a refusal.
 */
#include "app/DefaultsValue.h"

#include <gtest/gtest.h>

namespace quill {
namespace {

using Type = DefaultsValue::Type;

struct ValueCase {
    const char* text;
    Type type;
    std::optional<const char*> json; // the stored value as JSON text; nullopt: refused
};

class DefaultsValueTest : public ::testing::TestWithParam<ValueCase> {};

TEST_P(DefaultsValueTest, TurnsTheTextIntoItsTypedValue)
{
    const auto& c = GetParam();
    auto value = DefaultsValue::parse(c.text, c.type);
    // Tests whether the row expects a value at all, not what that value is: the row with the JSON
    // text "null" must yield a value that holds null, which differs from a refusal.
    if (c.json) {
        ASSERT_TRUE(value) << c.text;
        EXPECT_EQ(*value, *Json::parseValue(*c.json)) << Json::serialize(*value);
        // Keeps whole floats apart from integers: "3" as Float must be stored as 3.0.
        EXPECT_EQ(value->kind(), Json::parseValue(*c.json)->kind()) << c.text;
    } else {
        // The message is evaluated only when the check fails, which is when value holds something
        // to dereference.
        EXPECT_FALSE(value) << c.text << " -> " << Json::serialize(*value);
    }
}

// 9223372036854775807 is the largest signed 64-bit integer, and one more is refused instead of
// wrapping. "1e999" is beyond the range of a double and is refused like "nan" and "inf", which
// JSON cannot express. A bare s is not JSON, though the same letter in quotes is.
INSTANTIATE_TEST_SUITE_P(
    Cases, DefaultsValueTest,
    ::testing::Values(
        ValueCase{"0", Type::Integer, "0"}, ValueCase{"-1", Type::Integer, "-1"}, ValueCase{"+7", Type::Integer, "7"},
        ValueCase{"9223372036854775807", Type::Integer, "9223372036854775807"},
        ValueCase{"9223372036854775808", Type::Integer, std::nullopt}, ValueCase{"1.5", Type::Integer, std::nullopt},
        ValueCase{"12abc", Type::Integer, std::nullopt}, ValueCase{"", Type::Integer, std::nullopt},
        ValueCase{" 1", Type::Integer, std::nullopt}, ValueCase{"+-1", Type::Integer, std::nullopt},
        ValueCase{"2.5", Type::Float, "2.5"}, ValueCase{"-1e3", Type::Float, "-1000.0"}, ValueCase{"3", Type::Float, "3.0"},
        ValueCase{"nan", Type::Float, std::nullopt}, ValueCase{"inf", Type::Float, std::nullopt},
        ValueCase{"1e999", Type::Float, std::nullopt}, ValueCase{"x", Type::Float, std::nullopt},
        ValueCase{"true", Type::Boolean, "true"}, ValueCase{"YES", Type::Boolean, "true"}, ValueCase{"1", Type::Boolean, "true"},
        ValueCase{"false", Type::Boolean, "false"}, ValueCase{"no", Type::Boolean, "false"}, ValueCase{"0", Type::Boolean, "false"},
        ValueCase{"2", Type::Boolean, std::nullopt}, ValueCase{"on", Type::Boolean, std::nullopt},
        ValueCase{"0", Type::String, R"("0")"}, ValueCase{"", Type::String, R"("")"},
        ValueCase{"{\"a\":1}", Type::String, R"("{\"a\":1}")"},
        ValueCase{"{\"a\":[1,null]}", Type::Json, R"({"a":[1,null]})"}, ValueCase{"\"s\"", Type::Json, R"("s")"},
        ValueCase{"0", Type::Json, "0"}, ValueCase{"null", Type::Json, "null"},
        ValueCase{"{bad", Type::Json, std::nullopt}, ValueCase{"s", Type::Json, std::nullopt}));

} // namespace
} // namespace quill
