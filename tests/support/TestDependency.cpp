/*
 * Turns the CI environment variable into skip or fail, reading it anew at each call so that the
 * result type and its message follow the same rule.
 */
#include "support/TestDependency.h"

#include <cstdlib>
#include <string_view>

namespace quill {

bool TestDependency::skippingAllowed()
{
    const char* ci = std::getenv("CI");
    if (!ci)
        return true;
    // The match is exact and case-sensitive: "0" allows skipping, while "False" or "no" counts as
    // CI.
    const std::string_view value(ci);
    return value.empty() || value == "0" || value == "false";
}

::testing::TestPartResult::Type TestDependency::outcome()
{
    return skippingAllowed() ? ::testing::TestPartResult::kSkip : ::testing::TestPartResult::kFatalFailure;
}

const char* TestDependency::summary()
{
    return skippingAllowed() ? "a test dependency is missing"
                             : "a test dependency is missing (CI is set: failing rather than skipping)";
}

} // namespace quill
