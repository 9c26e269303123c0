#pragma once

#include "platform/foundation/Json.h"
#include "platform/ui/table/IndexPath.h"

#include <memory>

namespace quill {

class FeaturedTableViewCell;
class OperationQueue;
class TableView;
class View;

// The row of the stored-list screens (most viewed, favourites): the video row's texts, read
// with Invidious keys, and a thumbnail that bypasses the shared thumbnail cache — the
// record's third "videoThumbnails" entry, loaded afresh at every configuration on the
// screen's own queue.
//
// Threads: configure runs on the main thread; the load runs on queue; the result is applied
// on the main queue to the configured cell while it still shows the same row (a reused cell
// keeps its own). The load holds the cell and nothing of the screen but a weak reference to
// the view it redraws, so a screen that goes away while a load hangs is not kept.
class StoredListRow {
public:
    StoredListRow() = delete;

    static constexpr std::size_t kThumbnailIndex = 2;

    // Dequeues (or makes) a FeaturedTableViewCell and fills it from record: detail button
    // disabled and tagged with the row, indicatorCounter 0, spinner shown and spinning,
    // placeholder "noimage", "durationMin = %d durationSec = %d" logged, duration, title,
    // creator placed after the duration, views; then the thumbnail load is queued. A record
    // of the wrong shape shows what it can and loads no thumbnail.
    static std::shared_ptr<FeaturedTableViewCell> configure(TableView& table, const IndexPath& indexPath,
                                                            const JsonValue& record, OperationQueue& queue,
                                                            std::weak_ptr<View> screenView);
};

} // namespace quill
