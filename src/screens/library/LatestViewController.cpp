/*
 * Shows one ChannelFeed as a table with a section of videos and a section of failed channels. No
 * rows are copied here: the callbacks read the feed each time, and a change notice from it leads
 * to showFeed, which reloads the table. watch attaches a feed by storing, observing, starting and
 * drawing it. viewDidLoad passes it the feed handed over earlier or a new one, while reloadContent
 * builds a new one.
 */
#include "screens/library/LatestViewController.h"

#include "catalogue/VideoRecord.h"
#include "library/FollowedChannels.h"
#include "library/Library.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/navigation/NavigationBar.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewCell.h"
#include "playback/VideoPlayer.h"
#include "screens/rows/FeaturedTableViewCell.h"
#include "settings/Settings.h"

namespace quill {
namespace {
constexpr const char* kFailedCell = "FailedChannelCell";
constexpr double kFailedRowHeight = 44;
} // namespace

LatestViewController::LatestViewController()
{
    setTitle(kTitle);
}

LatestViewController::~LatestViewController() = default;

void LatestViewController::viewDidLoad()
{
    TableViewController::viewDidLoad();
    if (NavigationController* nav = navigationController())
        nav->navigationBar().setTranslucent(false);
    tableView()->setAccessibilityLabel("Latest videos");
    videoPlayer_ = VideoPlayer::create();
    // The same base serves a newly created feed and the origin given to the rows.
    const std::string base = Settings::current()->apiEndpoint;
    rowSource_ = {Backend::Invidious, 3, VideoRow::originOf(base)};
    stateLabel_ = make<Label>(tableView()->bounds());
    stateLabel_->setTextAlignment(TextAlignment::Center);
    stateLabel_->setNumberOfLines(0);
    stateLabel_->setAlpha(0.6);
    // Comes last because watch draws at once and needs stateLabel_ in place. A feed given through
    // setFeed is preferred to a new one.
    watch(feed_ ? feed_ : ChannelFeed::create(Library::channels().channels(), base));
}

void LatestViewController::reloadContent()
{
    // Reads the followed channels and the endpoint again, so changes to either reach the new feed.
    watch(ChannelFeed::create(Library::channels().channels(), Settings::current()->apiEndpoint));
}

void LatestViewController::watch(std::shared_ptr<ChannelFeed> feed)
{
    feed_ = std::move(feed);
    // Tied to this feed's address, and assigned over the observation of the feed before it. It is
    // in place before start, so that no change the start brings is missed.
    feedChanged_ = NotificationCenter::defaultCenter().addObserver(ChannelFeed::kDidChangeNotification, feed_.get(),
                                                                   [this](const Notification&) { showFeed(); });
    feed_->start(); // nothing when the Following screen started it
    // A feed that was already running may hold videos and send no further notice, so it is drawn
    // now.
    showFeed();
}

void LatestViewController::showFeed()
{
    // One failed channel is enough to keep the table showing, since its row says what went wrong;
    // the state label needs both sections empty.
    const bool empty = feed_->videos().empty() && failedChannels().empty();
    stateLabel_->setText(feed_->isFinished() ? kEmptyText : kLoadingText);
    tableView()->setBackgroundView(empty ? stateLabel_ : nullptr);
    tableView()->setSeparatorStyle(empty ? TableViewCellSeparatorStyle::None : TableViewCellSeparatorStyle::SingleLine);
    tableView()->reloadData();
}

// Filters the feed's channels in their order, so a row in the failed section is an index into this
// result: with A loaded and B and C failed, row 1 is C. The pointers lead into the feed's own
// list, so use them at once and do not keep them across a change of the feed.
std::vector<const ChannelFeed::Channel*> LatestViewController::failedChannels() const
{
    std::vector<const ChannelFeed::Channel*> failed;
    for (const ChannelFeed::Channel& channel : feed_->channels())
        if (channel.status == ChannelFeed::Status::Failed)
            failed.push_back(&channel);
    return failed;
}

int LatestViewController::numberOfSectionsInTableView(TableView&)
{
    return 2;
}

int LatestViewController::numberOfRowsInSection(TableView&, int section)
{
    // The table may ask before viewDidLoad has attached a feed.
    if (!feed_)
        return 0;
    return int(section == kVideosSection ? feed_->videos().size() : failedChannels().size());
}

double LatestViewController::heightForRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    return indexPath.section == kVideosSection ? kRowHeight : kFailedRowHeight;
}

std::shared_ptr<TableViewCell> LatestViewController::cellForRowAtIndexPath(TableView& tableView,
                                                                           const IndexPath& indexPath)
{
    if (indexPath.section == kFailedSection) {
        auto cell = tableView.dequeueReusableCellWithIdentifier(kFailedCell);
        if (!cell)
            cell = make<TableViewCell>(TableViewCellStyle::Default, kFailedCell);
        const auto failed = failedChannels();
        const bool known = indexPath.row >= 0 && std::size_t(indexPath.row) < failed.size();
        const FollowedChannel* channel = known ? &failed[std::size_t(indexPath.row)]->channel : nullptr;
        // A channel without a name is shown by its id, and a row past the end of the list gets an
        // empty text.
        cell->textLabel()->setText(channel ? (channel->name.empty() ? channel->channelId : channel->name) + kFailedFormat : "");
        cell->setSelectionStyle(TableViewCellSelectionStyle::None);
        return cell;
    }
    // Stands in for a row outside the feed's videos; static, so that one record serves all such
    // rows.
    static const JsonValue kEmptyRecord = JsonObject{};
    const auto& videos = feed_->videos();
    const bool known = indexPath.row >= 0 && std::size_t(indexPath.row) < videos.size();
    auto cell = VideoRow::configure(tableView, indexPath, known ? videos[std::size_t(indexPath.row)] : kEmptyRecord,
                                    rowSource_, shared_from_this());
    cell->detailButton().setHidden(true); // a row plays its video
    return cell;
}

void LatestViewController::didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    tableView.deselectRowAtIndexPath(indexPath, true);
    const auto& videos = feed_->videos();
    // Failed-channel rows play nothing, and a row the feed no longer has is ignored.
    if (indexPath.section != kVideosSection || indexPath.row < 0 || std::size_t(indexPath.row) >= videos.size())
        return;
    const std::string id = VideoRecord(videos[std::size_t(indexPath.row)], Backend::Invidious).videoId().value_or("");
    NavigationController* nav = navigationController();
    videoPlayer_->playVideo(id, nav ? nav->view() : view());
}

} // namespace quill
