/*
 * Fills a cell with a stored record's texts at once, then leaves the thumbnail to the caller's
 * queue and returns without waiting. The row number in the detail button's tag links the two
 * halves: the block sent back to the main queue compares it with the row it was started for before
 * touching the cell. Until that block has run, or when no usable address is found, the cell keeps
 * its placeholder, turning spinner and disabled button.
 */
#include "screens/rows/StoredListRow.h"

#include "catalogue/InstanceList.h"
#include "catalogue/VideoRecord.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/loading/URL.h"
#include "platform/foundation/threads/OperationQueue.h"
#include "platform/ui/controls/ActivityIndicatorView.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Image.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/View.h"
#include "screens/rows/FeaturedTableViewCell.h"
#include "screens/rows/VideoRow.h"

#include <utility>

namespace quill {

std::shared_ptr<FeaturedTableViewCell> StoredListRow::configure(TableView& table, const IndexPath& indexPath,
                                                                const JsonValue& record, OperationQueue& queue,
                                                                std::weak_ptr<View> screenView)
{
    auto cell = std::dynamic_pointer_cast<FeaturedTableViewCell>(
        table.dequeueReusableCellWithIdentifier(FeaturedTableViewCell::kReuseIdentifier));
    // The cast also gives null for a dequeued cell of another class, so that case gets a new cell
    // too.
    if (!cell)
        cell = make<FeaturedTableViewCell>(TableViewCellStyle::Default, FeaturedTableViewCell::kReuseIdentifier);

    // A reused cell still carries what its last finished load set, so these lines put back
    // everything the completion block below changes.
    cell->detailButton().setEnabled(false);
    cell->setIndicatorCounter(0);
    cell->loadingIndicator().setHidden(false);
    cell->loadingIndicator().startAnimating();
    cell->videoImage().setImage(Image::imageNamed("noimage"));

    const VideoRecord video(record, Backend::Invidious);
    // Used for the log line only: 125 logs 2 and 5. Without the clamp, -5 would log 0 and -5.
    const std::int64_t seconds = std::max<std::int64_t>(video.lengthSeconds(), 0);
    Log::write("durationMin = " + std::to_string(seconds / 60) + " durationSec = " + std::to_string(seconds % 60));
    cell->durationLabel().setText(VideoRow::badgeText(video));
    cell->titleLabel().setText(video.title().value_or(""));
    cell->creatorLabel().setText(video.author().value_or(""));
    cell->placeCreatorLabel();
    cell->viewsLabel().setText(VideoRow::viewsText(video.viewCount()));
    // Must be set before the load is queued, since the completion block recognises its row by this
    // tag.
    cell->detailButton().setTag(indexPath.row);

    const std::optional<std::string> address = video.thumbnailURL(kThumbnailIndex);
    if (!address)
        return cell;
    // The records come from the fixed instance asked first: the one that answered last.
    const std::string origin = VideoRow::originOf(InstanceList::storedLists().preferred());
    const std::optional<std::string> url = URL::recordAddress(*address, origin);
    if (!url)
        return cell;

    // Row, frame and scale are copied out here because the load outlives this call's references
    // and runs off the main thread, where the cell must not be read.
    const int row = indexPath.row;
    // Decoded no larger than the cell shows it, on the screen it is shown on.
    const Size frame = cell->thumbnailSize();
    const double scale = cell->thumbnail().contentScaleFactor();
    // The closure is mutable so that the moves below really hand over the cell and the view; from
    // a const closure they would copy, leaving the worker holding a cell reference of its own.
    queue.addOperation([url = *url, cell, row, frame, scale, screenView = std::move(screenView)]() mutable {
        Log::write("imageURL = " + url);
        std::shared_ptr<Image> image = VideoRow::loadThumbnail(url, frame, scale); // refuses non-web addresses
        OperationQueue::mainQueue().addOperation(
            [cell = std::move(cell), row, image = std::move(image), screenView = std::move(screenView)] {
                // Reused for another row meanwhile: that row's own load fills it.
                if (cell->detailButton().tag() != row)
                    return;
                cell->loadingIndicator().stopAnimating();
                cell->loadingIndicator().setHidden(true);
                // Without a picture the placeholder stays, yet the spinner still stops and the
                // button is still enabled.
                if (image)
                    cell->videoImage().setImage(image);
                cell->setIndicatorCounter(1);
                cell->detailButton().setEnabled(true);
                if (auto view = screenView.lock())
                    view->setNeedsDisplay();
            });
    });
    return cell;
}

} // namespace quill
