#pragma once

#include "platform/foundation/Json.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewController.h"
#include "screens/rows/FeaturedTableViewCell.h"
#include "screens/rows/VideoRow.h"

#include <memory>
#include <vector>

namespace quill::test {

// A table screen that shows its records with VideoRow, as the real video lists do. Each
// configuration hands fetchOwner to VideoRow as the screen the fetches hold: with no other
// owner left, fetchOwner dies exactly when the last fetch started with it has ended.
class RowHost : public TableViewController {
public:
    std::vector<JsonValue> records;
    VideoRow::Source source;
    std::shared_ptr<ViewController> fetchOwner;
    // As the video lists do when set: the thumbnails of the rows about to show are fetched
    // ahead of their layout.
    bool prefetches = false;

    int numberOfRowsInSection(TableView&, int) override { return static_cast<int>(records.size()); }
    double heightForRowAtIndexPath(TableView&, const IndexPath&) override
    {
        return FeaturedTableViewCell::kRowHeight;
    }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& table, const IndexPath& indexPath) override
    {
        return VideoRow::configure(table, indexPath, records.at(static_cast<std::size_t>(indexPath.row)), source,
                                   fetchOwner);
    }
    void prefetchRowsAtIndexPaths(TableView& table, const std::vector<IndexPath>& indexPaths) override
    {
        if (!prefetches)
            return;
        for (const IndexPath& indexPath : indexPaths)
            VideoRow::prefetchThumbnail(table, records.at(static_cast<std::size_t>(indexPath.row)), source);
    }
};

} // namespace quill::test
