// What log lines make of the secrets a request carries.
#include "net/LogRedaction.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quill::test {
namespace {

// The name becomes part of the gtest test name, so it must be unique and hold only letters, digits
// or underscores.
struct RedactionCase {
    const char* name;
    const char* text;
    // The order in the list does not decide which secret wins: with "abc" before "abcdef", the
    // text "abcdef" is still replaced as one.
    std::vector<std::string> secrets;
    const char* expected;
};

class RedactionTest : public ::testing::TestWithParam<RedactionCase> {};

TEST_P(RedactionTest, ReplacesEachSecretOnceAndEnds)
{
    const auto& c = GetParam();
    EXPECT_EQ(LogRedaction::redacted(c.text, c.secrets), c.expected);
}

// Together the cases describe a single pass from left to right that resumes after each match. In
// "aaa" with the secret "aa", the first two letters are replaced and the last "a" stays, since the
// overlapping match at the second letter is no longer considered. An empty secret is skipped.
INSTANTIATE_TEST_SUITE_P(
    Cases, RedactionTest,
    ::testing::Values(
        // "act" also occurs inside "<redacted>": the replacement is never searched again.
        RedactionCase{"SecretInsideTheReplacement", "Error = act", {"act"}, "Error = <redacted>"},
        RedactionCase{"AdjacentOccurrences", "actact-act", {"act"}, "<redacted><redacted>-<redacted>"},
        RedactionCase{"TheReplacementItself", "x<redacted>y", {"<redacted>"}, "x<redacted>y"},
        RedactionCase{"SecretHoldingTheReplacement", "a<redacted>>b", {"<redacted>>"}, "a<redacted>b"},
        RedactionCase{"OverlapTakesTheFirst", "aaa", {"aa"}, "<redacted>a"},
        RedactionCase{"LongestSecretAtOnePlace", "key=abcdef", {"abc", "abcdef"}, "key=<redacted>"},
        RedactionCase{"SecondSecretInsideTheFirstReplacement", "act red", {"act", "red"}, "<redacted> <redacted>"},
        RedactionCase{"EmptySecretIgnored", "Error = (null)", {""}, "Error = (null)"},
        RedactionCase{"NoSecrets", "Error = (null)", {}, "Error = (null)"},
        RedactionCase{"NotPresent", "Error = (null)", {"K3y%2B"}, "Error = (null)"},
        RedactionCase{"WholeText", "K3y%2B", {"K3y%2B"}, "<redacted>"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace quill::test
