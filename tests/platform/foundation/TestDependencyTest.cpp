/*
 * Checks that a test lacking an outside tool is skipped on a developer's machine but fails under
 * CI, a choice that follows the CI environment variable. ScopedCi changes that variable for one
 * case, and its destructor puts the earlier state back.
 */
#include "support/TestDependency.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

using quill::TestDependency;

namespace {

// Sets (or, with nullopt, unsets) CI for the scope.
class ScopedCi {
public:
    explicit ScopedCi(const std::optional<std::string>& value)
    {
        // Copied at once, because setenv may invalidate the pointer getenv returned.
        if (const char* old = std::getenv("CI"))
            saved_ = old;
        if (value)
            setenv("CI", value->c_str(), 1);
        else
            unsetenv("CI");
    }
    ~ScopedCi()
    {
        if (saved_)
            setenv("CI", saved_->c_str(), 1);
        else
            unsetenv("CI");
    }

private:
    std::optional<std::string> saved_;
};

// A function of its own, returning void, because a fatal failure returns from the function it
// occurs in and EXPECT_FATAL_FAILURE cannot use the test's local variables.
void needsAMissingTool()
{
    QUILL_SKIP_OR_FAIL_WITHOUT(false) << "the tool is not installed";
}

} // namespace

TEST(TestDependency, MissingDependencySkipsLocallyAndFailsInCi)
{
    const struct {
        std::optional<std::string> ci;
        bool skips;
    } cases[] = {
        {std::nullopt, true}, {"", true}, {"0", true}, {"false", true}, {"true", false}, {"1", false},
    };
    for (const auto& c : cases) {
        ScopedCi ci(c.ci);
        SCOPED_TRACE(c.ci.value_or("(unset)"));
        EXPECT_EQ(TestDependency::skippingAllowed(), c.skips);
        EXPECT_EQ(TestDependency::outcome(),
                  c.skips ? ::testing::TestPartResult::kSkip : ::testing::TestPartResult::kFatalFailure);
    }
    ScopedCi ci(std::string("true"));
    EXPECT_FATAL_FAILURE(needsAMissingTool(), "the tool is not installed");
}
