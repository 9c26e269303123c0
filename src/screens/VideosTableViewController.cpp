/*
 * Fetches one channel's videos and serves them to the table straight from the stored JSON records.
 * Loading the view makes the player and then runs loadVideos, which replaces the records and the
 * row source, picks the empty or filled look and reloads the table. The table callbacks check the
 * row against the record count before they index. The follow button is made in loadVideos too, and
 * its title is matched to the followed channels whenever the screen appears.
 */
#include "screens/VideosTableViewController.h"

#include "context/ApplicationContext.h"
#include "catalogue/InvidiousAPI.h"
#include "catalogue/VideoRecord.h"
#include "library/ChannelFeed.h"
#include "library/FollowedChannel.h"
#include "platform/foundation/Log.h"
#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/navigation/NavigationBar.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/table/TableView.h"
#include "playback/VideoPlayer.h"
#include "screens/rows/FeaturedTableViewCell.h"
#include "screens/library/ChannelFollowing.h"
#include "settings/Settings.h"

namespace quill {

VideosTableViewController::VideosTableViewController()
{
    setTitle(kUntitled);
}
VideosTableViewController::~VideosTableViewController() = default;

// A missing answer stays missing; the shapes an answer may have are told apart by ChannelFeed, so
// this screen and the feed read them alike.
std::optional<JsonArray> VideosTableViewController::videosIn(const std::optional<JsonValue>& answer)
{
    if (!answer)
        return std::nullopt;
    return ChannelFeed::videosIn(*answer);
}

void VideosTableViewController::viewDidLoad()
{
    TableViewController::viewDidLoad();
    if (NavigationController* nav = navigationController())
        nav->navigationBar().setTranslucent(false);
    delegate_ = ApplicationContext::shared();
    tableView()->setAccessibilityLabel(kUntitled);
    videoPlayer_ = VideoPlayer::create();
    loadVideos();
}

// Before the view is loaded there is no need to ask: viewDidLoad makes the first request itself.
void VideosTableViewController::reloadContent()
{
    if (isViewLoaded())
        loadVideos();
}

void VideosTableViewController::loadVideos()
{
    // Drops the old records first, so a reload that fails shows the empty text and not the
    // previous list.
    videosArray_.reset();
    std::string answeredBy; // path-only thumbnails belong to the instance that answered
    if (channelID_.empty()) {
        Log::write("No channel to list");
    } else {
        const std::optional<JsonValue> answer = InvidiousAPI::getVideosFor(channelID_, &answeredBy);
        videosArray_ = videosIn(answer);
        // Logged only when an answer came but held no list; with no answer at all there is nothing
        // to add here.
        if (answer && !videosArray_)
            Log::write("The channel answer holds no list of videos");
    }
    // The full list is serialized and then cut to its first 2000 characters, which keeps a long
    // list from filling the log.
    Log::write("videosDict = "
               + (videosArray_ ? Json::serialize(*videosArray_).substr(0, 2000) : std::string("(null)")));

    // Set before reloadData, because the cells and the prefetching read rowSource_ to resolve
    // their thumbnails.
    rowSource_ = {Backend::Invidious, 3, VideoRow::originOf(answeredBy)};
    // Zero rows covers both a missing list and an empty one.
    if (rowCount() == 0) {
        tableView()->setSeparatorStyle(TableViewCellSeparatorStyle::None);
        auto label = make<Label>(tableView()->bounds());
        label->setText(kEmptyText);
        label->setTextAlignment(TextAlignment::Center);
        label->setAlpha(0.6);
        tableView()->setBackgroundView(std::move(label));
    } else {
        // A reload that found videos after an empty answer.
        tableView()->setSeparatorStyle(TableViewCellSeparatorStyle::SingleLine);
        tableView()->setBackgroundView(nullptr);
    }
    tableView()->reloadData();

    // Without a valid channel id no button is made and followButton_ stays null, which is why
    // viewWillAppear tests it.
    if (FollowedChannel::isChannelId(channelID_)) {
        // A count above zero means that videosArray_ has a value and a first element. A name set
        // by the opener is kept; the author only fills an empty one.
        if (channelName_.empty() && rowCount() > 0)
            channelName_ = VideoRecord((*videosArray_)[0], Backend::Invidious).author().value_or("");
        // The controller owns the button and the button owns this action, so a strong pointer here
        // would keep both alive for good.
        std::weak_ptr<ViewController> weakSelf = weak_from_this();
        followButton_ = std::make_shared<BarButtonItem>(ChannelFollowing::kFollowTitle, [weakSelf](BarButtonItem&) {
            if (auto self = std::dynamic_pointer_cast<VideosTableViewController>(weakSelf.lock()))
                self->followButtonPressed();
        });
        navigationItem().setRightBarButtonItem(followButton_);
    }
}

// The channel may have been followed or unfollowed on another screen since this one was last
// visible.
void VideosTableViewController::viewWillAppear(bool animated)
{
    TableViewController::viewWillAppear(animated);
    if (followButton_)
        followButton_->setTitle(ChannelFollowing::title(ChannelFollowing::isFollowed(channelID_)));
}

// Needs followButton_, so it is only for a channel with a valid id. The new title comes from the
// state toggle returns, so a change the store did not take leaves the title as it was.
void VideosTableViewController::followButtonPressed()
{
    const bool followed = ChannelFollowing::toggle({channelID_, channelName_, channelAvatar_, 0});
    followButton_->setTitle(ChannelFollowing::title(followed));
}

int VideosTableViewController::numberOfRowsInSection(TableView&, int)
{
    return int(rowCount());
}

double VideosTableViewController::heightForRowAtIndexPath(TableView&, const IndexPath&)
{
    return kRowHeight;
}

void VideosTableViewController::prefetchRowsAtIndexPaths(TableView& tableView, const std::vector<IndexPath>& indexPaths)
{
    for (const IndexPath& indexPath : indexPaths)
        if (indexPath.row >= 0 && std::size_t(indexPath.row) < rowCount())
            VideoRow::prefetchThumbnail(tableView, (*videosArray_)[std::size_t(indexPath.row)], rowSource_);
}

std::shared_ptr<TableViewCell> VideosTableViewController::cellForRowAtIndexPath(TableView& tableView,
                                                                                const IndexPath& indexPath)
{
    // A row outside the list is drawn from this empty object, so the table still gets a cell. It
    // is static because record points to it.
    static const JsonValue kEmptyRecord = JsonObject{};
    const JsonValue* record = indexPath.row >= 0 && std::size_t(indexPath.row) < rowCount()
        ? &(*videosArray_)[std::size_t(indexPath.row)]
        : &kEmptyRecord;
    auto cell = VideoRow::configure(tableView, indexPath, *record, rowSource_, shared_from_this());
    // Nothing stands behind the detail button on this screen: a row plays its video.
    cell->detailButton().setHidden(true);
    return cell;
}

void VideosTableViewController::didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    // Cleared first, so a row outside the list does not leave the previous selection's id behind.
    // A record without an id gives an empty string as well.
    currentVideoID_.clear();
    if (indexPath.row >= 0 && std::size_t(indexPath.row) < rowCount())
        currentVideoID_ = VideoRecord((*videosArray_)[std::size_t(indexPath.row)], Backend::Invidious)
                              .videoId()
                              .value_or("");
    NavigationController* nav = navigationController();
    // The navigation controller's view is preferred as the player's host; the screen's own view
    // serves when there is none.
    videoPlayer_->playVideo(currentVideoID_, nav ? nav->view() : view());
    tableView.deselectRowAtIndexPath(indexPath, true);
}

} // namespace quill
