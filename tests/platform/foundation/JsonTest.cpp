/*
 * Pins down how JSON text becomes values and back: which texts count as documents, how values of
 * different types turn into an integer or log text, and what happens to numbers a double cannot
 * hold. The tables with bare scalars go through parseValue, because parse accepts just an object
 * or an array at the top.
 */
#include "platform/foundation/Json.h"

#include <gtest/gtest.h>

#include <limits>

using quill::Json;
using quill::JsonValue;

TEST(Json, ParseGivesOnlyObjectsAndArrays)
{
    EXPECT_TRUE(Json::parse(R"({"a":1})"));
    EXPECT_TRUE(Json::parse("[1,2]"));
    for (const char* text : {"", "0", "\"s\"", "null", "true", "{", "[1,", "<html>", "{}x"})
        EXPECT_FALSE(Json::parse(text)) << text;
}

TEST(Json, IntegerValueFollowsThePlatformRule)
{
    // Fractions are cut toward zero, so -12.9 gives -12 and not -13. A string gives the integer it
    // starts with after blanks, so "12abc" gives 12 and "abc" gives 0. Values above the range stop
    // at the int64 maximum: 18446744073709551615 must not wrap round to -1.
    struct Case {
        const char* json;
        std::int64_t expected;
    } cases[] = {
        {"125", 125},        {"-1", -1},         {"12.9", 12},     {"-12.9", -12},
        {"\"125\"", 125},    {"\"12abc\"", 12},  {"\"abc\"", 0},   {"\" 7\"", 7},
        {"\"-3x\"", -3},     {"true", 1},        {"false", 0},     {"null", 0},
        {"[1]", 0},          {"{}", 0},          {"1e300", std::numeric_limits<std::int64_t>::max()},
        {"\"99999999999999999999\"", std::numeric_limits<std::int64_t>::max()},
        {"18446744073709551615", std::numeric_limits<std::int64_t>::max()},
    };
    for (const auto& c : cases) {
        auto v = Json::parseValue(c.json);
        ASSERT_TRUE(v) << c.json;
        EXPECT_EQ(Json::integerValue(*v), c.expected) << c.json;
    }
    EXPECT_EQ(Json::integerValue(nullptr), 0);
}

TEST(Json, FindReadsOnlyObjects)
{
    auto v = *Json::parse(R"({"s":"x","n":1})");
    EXPECT_EQ(*Json::findString(v, "s"), "x");
    // A member of the wrong type reads like a missing one; the number 1 is not turned into "1".
    EXPECT_EQ(Json::findString(v, "n"), nullptr);
    EXPECT_EQ(Json::find(v, "missing"), nullptr);
    EXPECT_EQ(Json::find(*Json::parse("[1]"), "s"), nullptr);
}

TEST(Json, DescriptionIsTheLogForm)
{
    struct Case {
        const char* json;
        const char* expected;
    } cases[] = {{"\"0\"", "0"}, {"0", "0"}, {"0.0", "0"}, {"2.5", "2.5"}, {"-1", "-1"},
                 {"true", "true"}, {"[1]", "[1]"}};
    for (const auto& c : cases)
        EXPECT_EQ(Json::description(*Json::parseValue(c.json)), c.expected) << c.json;
}

TEST(Json, NumbersBeyondADoubleReadAndWriteBackAsJson)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* json;
        double expected;
    } cases[] = {{"1e999", inf}, {"-1e999", -inf}, {"0e999", 0.0}, {"-0.0e99999", 0.0}, {"1e-999", 0.0}};
    for (const auto& c : cases) {
        auto v = Json::parseValue(c.json);
        ASSERT_TRUE(v && v->is_double()) << c.json;
        // Equality treats -0.0 and 0.0 as the same, so the sign of a zero is not checked here.
        EXPECT_EQ(v->get_double(), c.expected) << c.json;
    }
    // What the settings store writes must parse again, or the whole file is set aside.
    auto list = *Json::parse(R"([1e999,-1e999,0e400,{"k":[2e400]}])");
    std::string text = Json::serialize(list);
    auto again = Json::parse(text);
    ASSERT_TRUE(again) << text;
    EXPECT_EQ(*again, list) << text;
    EXPECT_EQ(Json::serialize(JsonValue(std::numeric_limits<double>::quiet_NaN())), "null");
    EXPECT_EQ(Json::integerValue(*Json::parseValue("0e999")), 0);
}
