/*
 * Fills a video row from a JSON record and formats its texts. configure takes a reused or new
 * cell, reads the record through VideoRecord with the source's keys, and shows a thumbnail when
 * the application's image cache holds one under the record's address.
 */
#include "screens/VideoRow.h"

#include "app/AppDelegate.h"
#include "catalogue/VideoRecord.h"
#include "platform/ui/Image.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

namespace quill {

// Minutes are not folded into hours, and seconds below ten get a leading zero: 3725 gives 62 and
// 5, so "62:05".
std::string VideoRow::durationText(std::int64_t seconds)
{
    return std::to_string(seconds / 60) + (seconds % 60 < 10 ? ":0" : ":") + std::to_string(seconds % 60);
}

std::string VideoRow::viewsText(std::int64_t views)
{
    return std::to_string(views) + " views";
}

std::shared_ptr<FeaturedTableViewCell> VideoRow::configure(TableView& table, const IndexPath& indexPath,
                                                           const JsonValue& record, const Source& source,
                                                           std::shared_ptr<ViewController>)
{
    auto cell = std::dynamic_pointer_cast<FeaturedTableViewCell>(
        table.dequeueReusableCellWithIdentifier(FeaturedTableViewCell::kReuseIdentifier));
    // The cast gives null both when the table has no cell to reuse and when it returns one of
    // another type.
    if (!cell)
        cell = make<FeaturedTableViewCell>(TableViewCellStyle::Default, FeaturedTableViewCell::kReuseIdentifier);
    VideoRecord video(record, source.keys);
    // A reused cell may still be enabled from an earlier record; only a cache hit below enables
    // the button again.
    cell->detailButton().setEnabled(false);
    cell->detailButton().setTag(indexPath.row);
    cell->titleLabel().setText(video.title().value_or(""));
    cell->creatorLabel().setText(video.author().value_or(""));
    cell->durationLabel().setText(durationText(video.lengthSeconds()));
    cell->viewsLabel().setText(viewsText(video.viewCount()));
    auto url = video.thumbnailURL(source.thumbnailIndex);
    AppDelegate* delegate = AppDelegate::shared();
    if (url && delegate && delegate->videoImageCache())
        if (auto image = delegate->videoImageCache()->objectForKey(*url)) {
            cell->videoImage().setImage(image);
            cell->detailButton().setEnabled(true);
        }
    return cell;
}

std::string VideoRow::originOf(std::string_view url)
{
    auto scheme = url.find("://");
    if (scheme == std::string_view::npos)
        return {};
    auto end = url.find('/', scheme + 3);
    return std::string(url.substr(0, end));
}

} // namespace quill
