// Checking a row deletion against the counts after it, and where the remaining rows move.
#include "platform/ui/table/TableRowDeletion.h"
#include "platform/ui/table/TableRowLayout.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace quill {
namespace {

// Builds a layout from plain row counts, hands it to TableRowDeletion with the deleted rows and
// the counts after the update, and checks the outcome. A matching update has an empty problem text
// and gives each old row its new place, or nothing if it was deleted. A mismatch is checked by its
// exact text.
TableRowLayout rowsOf(const std::vector<int>& counts)
{
    std::vector<std::vector<double>> heights;
    for (int n : counts)
        heights.emplace_back(n, 44.0);
    TableRowLayout layout;
    layout.reset(heights);
    return layout;
}

TEST(TableRowDeletion, RemainingRowsMoveUpWithinTheirSection)
{
    // Section 0 loses 2 of 5 rows and section 1 loses 1 of 3, which gives the counts 3 and 2. The
    // deleted rows come unsorted and mixed between sections.
    const TableRowDeletion deletion(rowsOf({5, 3}), {{0, 3}, {1, 0}, {0, 1}}, {3, 2});
    ASSERT_EQ(deletion.problem(), "");
    const std::vector<std::pair<IndexPath, std::optional<IndexPath>>> cases = {
        {{0, 0}, IndexPath{0, 0}}, {{0, 1}, std::nullopt},     {{0, 2}, IndexPath{0, 1}},
        {{0, 3}, std::nullopt},    {{0, 4}, IndexPath{0, 2}}, {{1, 0}, std::nullopt},
        {{1, 2}, IndexPath{1, 1}},
    };
    for (const auto& [before, after] : cases)
        EXPECT_EQ(deletion.moved(before), after) << before.description();
    // An empty optional must still be empty after remap.
    std::optional<IndexPath> none;
    deletion.remap(none);
    EXPECT_FALSE(none);
}

TEST(TableRowDeletion, AnUpdateThatDoesNotMatchTheCountsIsExplained)
{
    struct Case {
        std::vector<IndexPath> deleted;
        std::vector<int> after;
        std::string problem;
    };
    const std::vector<Case> cases = {
        {{{0, 1}, {0, 1}}, {3, 3}, "a row is deleted twice"},
        {{{0, 5}}, {4, 3}, "there is no row 5 of section 0 to delete"},
        {{{0, 1}}, {4}, "the number of sections changed from 2 to 1"},
        {{{0, 1}}, {5, 3}, "section 0 has 5 rows after the update, but had 5 before and 1 were deleted"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TableRowDeletion(rowsOf({5, 3}), c.deleted, c.after).problem(), c.problem);
}

} // namespace
} // namespace quill
