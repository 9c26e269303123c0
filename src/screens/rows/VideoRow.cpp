#include "screens/rows/VideoRow.h"

#include "context/ApplicationContext.h"
#include "catalogue/VideoRecord.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NumberFormatter.h"
#include "platform/foundation/loading/URL.h"
#include "platform/foundation/loading/URLLoader.h"
#include "platform/ui/controls/ActivityIndicatorView.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Image.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/ViewController.h"
#include "screens/rows/FeaturedTableViewCell.h"
#include "screens/rows/ThumbnailLoads.h"

#include <algorithm>
#include <utility>

namespace quill {
namespace {

constexpr const char* kPlaceholderName = "noimage";
constexpr const char* kLiveText = "LIVE";

Cache<Image>* thumbnailCache()
{
    ApplicationContext* delegate = ApplicationContext::shared();
    return delegate ? delegate->videoImageCache().get() : nullptr;
}

void stopSpinner(ThumbnailTableViewCell& cell)
{
    cell.loadingIndicator().stopAnimating();
    cell.loadingIndicator().setHidden(true);
}

} // namespace

std::shared_ptr<Image> VideoRow::loadThumbnail(const std::string& url, Size frame, double scale)
{
    auto bytes = URLLoader::contentsOfURL(url); // logs its own failures
    if (!bytes)
        return nullptr;
    std::string refusal;
    auto image = Image::imageWithData(*bytes, frame, scale, &refusal);
    if (!image)
        Log::write(refusal.empty() ? "Thumbnail is not an image: " + URL::forLog(url)
                                   : "Thumbnail refused, " + refusal + ": " + URL::forLog(url));
    return image;
}

std::string VideoRow::durationText(std::int64_t seconds)
{
    // A negative length is no length: it reads as a missing one would.
    seconds = std::max<std::int64_t>(seconds, 0);
    const std::int64_t minutes = seconds / 60;
    const std::int64_t rest = seconds % 60;
    return std::to_string(minutes) + (rest <= 9 ? ":0" : ":") + std::to_string(rest);
}

std::string VideoRow::badgeText(const VideoRecord& video)
{
    return video.liveNow() ? kLiveText : durationText(video.lengthSeconds());
}

std::string VideoRow::viewsText(std::int64_t views)
{
    return NumberFormatter::localizedDecimal(std::max<std::int64_t>(views, 0)) + " views";
}

std::string VideoRow::originOf(std::string_view url)
{
    return URL::originOf(url);
}

bool VideoRow::showCachedThumbnail(ThumbnailTableViewCell& cell, const std::string& url)
{
    Cache<Image>* cache = thumbnailCache();
    auto image = cache ? cache->objectForKey(url) : nullptr;
    if (!image)
        return false;
    cell.thumbnail().setImage(std::move(image));
    stopSpinner(cell);
    cell.detailButton().setEnabled(true);
    return true;
}

void VideoRow::fetchThumbnail(std::string url, std::shared_ptr<ThumbnailTableViewCell> cell,
                              std::shared_ptr<TableView> table, IndexPath indexPath,
                              std::shared_ptr<ViewController> screen)
{
    // Decoded no larger than the cell shows it, on the screen it is shown on.
    const Size frame = cell->thumbnailSize();
    const double scale = cell->thumbnail().contentScaleFactor();
    auto show = [cell = std::move(cell), table = std::move(table), indexPath,
                 screen = std::move(screen)](const std::shared_ptr<Image>& image) {
        // The cell was reused and filled meanwhile: this result is stale.
        if (cell->thumbnail().image() != Image::imageNamed(kPlaceholderName))
            return false;
        auto shown = std::dynamic_pointer_cast<ThumbnailTableViewCell>(table->cellForRowAtIndexPath(indexPath));
        if (!shown || !image)
            return false; // scrolled out, or nothing to show: the spinner keeps turning
        shown->thumbnail().setImage(image);
        // Kept: the picture goes into the cache as this returns, as the detail screen needs;
        // the row's detail button wakes with it, not only at the row's next configuration.
        shown->detailButton().setEnabled(true);
        // The row may have been configured again into another cell meanwhile: that cell now
        // shows the thumbnail too, so its spinner goes as well (its own fetch will find it
        // filled).
        stopSpinner(*cell);
        stopSpinner(*shown);
        return true;
    };
    ThumbnailLoads::load(url, frame, scale, std::move(show));
}

void VideoRow::prefetchThumbnail(const TableView& table, const JsonValue& record, const Source& source)
{
    const std::optional<std::string> thumbnail = VideoRecord(record, source.keys).thumbnailURL(source.thumbnailIndex);
    // What configure would fetch; what it would refuse, it logs when it configures the row.
    const std::optional<std::string> url = thumbnail ? URL::recordAddress(*thumbnail, source.origin) : std::nullopt;
    if (!url || !URL::isHttpAddress(*url))
        return;
    if (Cache<Image>* cache = thumbnailCache(); cache && cache->objectForKey(*url))
        return;
    // Kept: the rows configured after it came look for it in the cache.
    ThumbnailLoads::load(*url, FeaturedTableViewCell::kThumbnailSize, table.contentScaleFactor(),
                         [](const std::shared_ptr<Image>&) { return true; });
}

std::shared_ptr<FeaturedTableViewCell> VideoRow::configure(TableView& table, const IndexPath& indexPath,
                                                           const JsonValue& record, const Source& source,
                                                           std::shared_ptr<ViewController> screen)
{
    // 1. The cell.
    auto cell = std::dynamic_pointer_cast<FeaturedTableViewCell>(
        table.dequeueReusableCellWithIdentifier(FeaturedTableViewCell::kReuseIdentifier));
    if (!cell)
        cell = make<FeaturedTableViewCell>(TableViewCellStyle::Default, FeaturedTableViewCell::kReuseIdentifier);

    // 2. The loading state.
    cell->videoImage().setImage(Image::imageNamed(kPlaceholderName));
    cell->detailButton().setEnabled(false);
    cell->loadingIndicator().setHidden(false);
    cell->loadingIndicator().startAnimating();

    // 3. The record, read with the screen's keys.
    const VideoRecord video(record, source.keys);
    const std::optional<std::string> thumbnail = video.thumbnailURL(source.thumbnailIndex);

    cell->durationLabel().setText(badgeText(video));                    // 4.
    cell->detailButton().setTag(indexPath.row);                         // 5.
    cell->titleLabel().setText(video.title().value_or(""));             // 6.
    cell->creatorLabel().setText(video.author().value_or(""));          // 7.
    cell->placeCreatorLabel();                                          // 8.
    cell->viewsLabel().setText(viewsText(video.viewCount()));           // 9.

    // 10. The thumbnail, from the cache or fetched.
    if (!thumbnail)
        return cell; // no address: the row keeps its placeholder
    const std::optional<std::string> url = URL::recordAddress(*thumbnail, source.origin);
    if (!url) {
        Log::write("Thumbnail address cannot be made absolute: " + URL::forLog(*thumbnail));
        return cell;
    }
    if (showCachedThumbnail(*cell, *url))
        return cell;
    if (!URL::isHttpAddress(*url)) {
        Log::write("Thumbnail not loaded, not an http or https address: " + URL::forLog(*url));
        return cell;
    }
    auto heldTable = std::static_pointer_cast<TableView>(table.shared_from_this());
    fetchThumbnail(*url, cell, std::move(heldTable), indexPath, std::move(screen));
    return cell;
}

} // namespace quill
