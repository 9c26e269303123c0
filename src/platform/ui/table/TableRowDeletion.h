#pragma once

#include "platform/ui/table/IndexPath.h"

#include <optional>
#include <string>
#include <vector>

namespace quill {

class TableRowLayout;

// Toolkit-internal: one deleteRowsAtIndexPaths checked against the rows before and the data
// source's counts after, and where the rows that stay move to. A plain value; no Qt.
class TableRowDeletion {
public:
    TableRowDeletion(const TableRowLayout& before, std::vector<IndexPath> deleted,
                     const std::vector<int>& countsAfter);

    // Why the update does not match the counts (for the log line); empty when it does.
    const std::string& problem() const { return problem_; }
    // Where a row that was there before is now; nullopt for a deleted row.
    std::optional<IndexPath> moved(const IndexPath& before) const;
    // moved() in place; nullopt stays nullopt.
    void remap(std::optional<IndexPath>& row) const;

private:
    std::vector<IndexPath> deleted_; // sorted
    std::string problem_;
};

} // namespace quill
