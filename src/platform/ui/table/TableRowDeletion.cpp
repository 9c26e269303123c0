/*
 * Checks a set of deleted rows against the counts before and after, and computes the new places of
 * the rest. The constructor stops at the first mismatch and leaves its text in problem_; moved()
 * is meaningful only when that is empty.
 */
#include "platform/ui/table/TableRowDeletion.h"

#include "platform/ui/table/TableRowLayout.h"

#include <algorithm>

namespace quill {

TableRowDeletion::TableRowDeletion(const TableRowLayout& before, std::vector<IndexPath> deleted,
                                   const std::vector<int>& countsAfter)
    : deleted_(std::move(deleted))
{
    // The duplicate check and the binary searches in moved() need this order, section first and
    // then row.
    std::sort(deleted_.begin(), deleted_.end());
    const int oldSections = before.numberOfSections();
    std::vector<int> perSection(oldSections, 0);
    if (std::adjacent_find(deleted_.begin(), deleted_.end()) != deleted_.end())
        problem_ = "a row is deleted twice";
    for (const auto& p : deleted_) {
        if (!problem_.empty())
            break;
        // This check also keeps the perSection index in range.
        if (!before.contains(p))
            problem_ = "there is no " + p.description() + " to delete";
        else
            ++perSection[p.section];
    }
    const int sections = int(countsAfter.size());
    if (problem_.empty() && sections != oldSections)
        problem_ = "the number of sections changed from " + std::to_string(oldSections) + " to " +
                   std::to_string(sections);
    for (int s = 0; problem_.empty() && s < sections; ++s) {
        const int rows = before.numberOfRowsInSection(s);
        if (countsAfter[s] != rows - perSection[s])
            problem_ = "section " + std::to_string(s) + " has " + std::to_string(countsAfter[s]) +
                       " rows after the update, but had " + std::to_string(rows) + " before and " +
                       std::to_string(perSection[s]) + " were deleted";
    }
}

std::optional<IndexPath> TableRowDeletion::moved(const IndexPath& p) const
{
    if (std::binary_search(deleted_.begin(), deleted_.end(), p))
        return std::nullopt;
    // Counts the deleted rows above p in its own section: with rows 1 and 3 deleted, row 4 becomes
    // 4 - 2 = 2, and deletions in other sections do not matter.
    auto first = std::lower_bound(deleted_.begin(), deleted_.end(), IndexPath{p.section, 0});
    auto last = std::lower_bound(deleted_.begin(), deleted_.end(), p);
    return IndexPath{p.section, p.row - int(last - first)};
}

void TableRowDeletion::remap(std::optional<IndexPath>& row) const
{
    if (row)
        row = moved(*row);
}

} // namespace quill
