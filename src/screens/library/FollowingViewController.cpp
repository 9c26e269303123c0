/*
 * Shows the followed channels from a local copy of the store's list, next to a feed that loads
 * their latest videos. Each appearance, and each change notice from the store that is not caused
 * by a deletion here, runs showChannels, which renews the copy and starts another feed if the ids
 * differ. Notices from the feed only redraw the table. Selecting a row performs a segue, and
 * prepareForSegue hands the feed or the chosen channel to the next screen. The edit button must
 * exist before showChannels runs, so viewDidLoad creates it.
 */
#include "screens/library/FollowingViewController.h"

#include "library/FollowedChannels.h"
#include "library/Library.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/loading/URL.h"
#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/controls/Image.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/navigation/NavigationBar.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewCell.h"
#include "platform/ui/controls/ActivityIndicatorView.h"
#include "platform/ui/controls/Button.h"
#include "screens/rows/SubscriberTableViewCell.h"
#include "screens/rows/VideoRow.h"
#include "screens/VideosTableViewController.h"
#include "screens/library/LatestViewController.h"
#include "settings/Settings.h"

#include <ctime>

namespace quill {
namespace {

constexpr const char* kLatestCell = "LatestCell";
constexpr double kLatestRowHeight = 50;

// The ids in list order, so comparing two results notices a channel added, removed or moved, but
// not a changed name or avatar.
std::vector<std::string> idsOf(const std::vector<FollowedChannel>& channels)
{
    std::vector<std::string> ids;
    for (const auto& c : channels)
        ids.push_back(c.channelId);
    return ids;
}

} // namespace

// The segues are registered with factories, so a destination is made when its segue needs one and
// not with this screen.
FollowingViewController::FollowingViewController()
{
    setTitle(kTitle);
    registerSegue(kLatestSegue, [] { return make<LatestViewController>(); });
    registerSegue(kVideosSegue, [] { return make<VideosTableViewController>(); });
}

FollowingViewController::~FollowingViewController() = default;

// A followedAt of 86400 gives "Followed on: 1970-01-02". If the time cannot be converted to a
// date, text stays empty and only the prefix is returned.
std::string FollowingViewController::followedText(const FollowedChannel& channel)
{
    const std::time_t when = std::time_t(channel.followedAt);
    std::tm day{};
    char text[16] = "";
    if (gmtime_r(&when, &day))
        std::strftime(text, sizeof text, "%Y-%m-%d", &day);
    return std::string(kFollowedFormat) + text;
}

void FollowingViewController::viewDidLoad()
{
    TableViewController::viewDidLoad();
    if (NavigationController* nav = navigationController())
        nav->navigationBar().setTranslucent(false);
    tableView()->setAccessibilityLabel("Followed channels");
    // The button belongs to this controller, so its action holds the controller weakly to avoid an
    // ownership cycle.
    std::weak_ptr<ViewController> weakSelf = weak_from_this();
    editButton_ = std::make_shared<BarButtonItem>(BarButtonItem::SystemItem::Edit, [weakSelf](BarButtonItem&) {
        if (auto self = std::dynamic_pointer_cast<FollowingViewController>(weakSelf.lock()))
            self->Edit();
    });
    navigationItem().setRightBarButtonItem(editButton_);
    channelsChanged_ = NotificationCenter::defaultCenter().addObserver(
        FollowedChannels::kDidChangeNotification, &Library::channels(), [this](const Notification&) {
            // During a deletion made here, commitEditingStyle updates channels_ and the table
            // itself, so the notice is ignored.
            if (!editingChannels_)
                showChannels();
        });
}

void FollowingViewController::viewWillAppear(bool animated)
{
    TableViewController::viewWillAppear(animated);
    showChannels();
}

// Starts a new feed even when the channels are the same, unlike showChannels, so a reload really
// asks for the videos again.
void FollowingViewController::reloadContent()
{
    channels_ = Library::channels().channels();
    startFeed();
    tableView()->reloadData();
}

// Brings the list, the feed, the empty text and the edit button in line with the store. Needs the
// editButton_ made in viewDidLoad.
void FollowingViewController::showChannels()
{
    channels_ = Library::channels().channels();
    // A new feed when the channels are not the ones the feed asked for.
    if (!feed_ || [&] {
            std::vector<FollowedChannel> asked;
            for (const auto& c : feed_->channels())
                asked.push_back(c.channel);
            return idsOf(asked) != idsOf(channels_);
        }())
        startFeed();

    const bool empty = channels_.empty();
    if (empty) {
        auto label = make<Label>(tableView()->bounds());
        label->setText(kEmptyText);
        label->setNumberOfLines(0);
        label->setTextAlignment(TextAlignment::Center);
        label->setAlpha(0.6);
        tableView()->setBackgroundView(std::move(label));
        // Edit() toggles, so it is called only while editing is on. It must end here, as the
        // button that would end it is disabled just below.
        if (tableView()->isEditing())
            Edit();
    } else {
        tableView()->setBackgroundView(nullptr);
    }
    editButton_->setEnabled(!empty);
    tableView()->reloadData();
}

// Replaces both the feed and the observation of it, so the table follows the new feed's notices.
void FollowingViewController::startFeed()
{
    feed_ = ChannelFeed::create(channels_, Settings::current()->apiEndpoint);
    // Observed before start(), so a notice sent while the feed is starting also reaches the table.
    feedChanged_ = NotificationCenter::defaultCenter().addObserver(ChannelFeed::kDidChangeNotification, feed_.get(),
                                                                   [this](const Notification&) { tableView()->reloadData(); });
    feed_->start();
}

// Flips the mode using the table's own state, so there is no second flag to keep in step. The
// button then names what the next press does: Done while editing, Edit otherwise.
void FollowingViewController::Edit()
{
    const bool editing = !tableView()->isEditing();
    tableView()->setEditing(editing, true);
    editButton_->setTitle(BarButtonItem::titleForSystemItem(editing ? BarButtonItem::SystemItem::Done
                                                                    : BarButtonItem::SystemItem::Edit));
}

int FollowingViewController::numberOfSectionsInTableView(TableView&)
{
    return 2;
}

int FollowingViewController::numberOfRowsInSection(TableView&, int section)
{
    // The Latest row is there even when no channel is followed.
    return section == kLatestSection ? 1 : int(channels_.size());
}

double FollowingViewController::heightForRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    return indexPath.section == kLatestSection ? kLatestRowHeight : SubscriberTableViewCell::kRowHeight;
}

std::shared_ptr<TableViewCell> FollowingViewController::cellForRowAtIndexPath(TableView& tableView,
                                                                              const IndexPath& indexPath)
{
    // Latest cells have their own reuse identifier, so they are not mixed with the channel cells,
    // which have another type.
    if (indexPath.section == kLatestSection) {
        auto cell = tableView.dequeueReusableCellWithIdentifier(kLatestCell);
        if (!cell)
            cell = make<TableViewCell>(TableViewCellStyle::Default, kLatestCell);
        cell->textLabel()->setText(kLatestTitle);
        cell->setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
        return cell;
    }
    auto cell = std::dynamic_pointer_cast<SubscriberTableViewCell>(
        tableView.dequeueReusableCellWithIdentifier(SubscriberTableViewCell::kReuseIdentifier));
    // The cast gives null both when there was no cell to reuse and when the cell is of another
    // type; a new one is made in either case.
    if (!cell)
        cell = make<SubscriberTableViewCell>(TableViewCellStyle::Default, SubscriberTableViewCell::kReuseIdentifier);
    // A row outside the list falls back to a default FollowedChannel, so a cell is returned in
    // that case too.
    const bool known = indexPath.row >= 0 && std::size_t(indexPath.row) < channels_.size();
    const FollowedChannel channel = known ? channels_[std::size_t(indexPath.row)] : FollowedChannel{};
    // The feed's notices reload the table, so this line is what turns a failed load into the
    // message in place of the date.
    const bool failed = feed_ && feed_->statusOf(channel.channelId) == ChannelFeed::Status::Failed;
    // A channel followed without a name is shown by its id.
    cell->titleLabel().setText(channel.name.empty() ? channel.channelId : channel.name);
    cell->subscribedLabel().setText(failed ? kFailedText : followedText(channel));
    cell->detailButton().setHidden(true); // the row itself opens the channel
    // A reused cell may still carry another channel's avatar, so the placeholder goes in before
    // the right one is looked up.
    cell->thumbImage().setImage(Image::imageNamed("noimage"));
    cell->loadingIndicator().setHidden(false);
    cell->loadingIndicator().startAnimating();
    const std::optional<std::string> avatar = URL::recordAddress(channel.avatar, "");
    if (!avatar || VideoRow::showCachedThumbnail(*cell, *avatar))
        return cell;
    // Reached only when the avatar has an address and showCachedThumbnail could not show it.
    VideoRow::fetchThumbnail(*avatar, cell, std::static_pointer_cast<TableView>(tableView.shared_from_this()), indexPath,
                             shared_from_this());
    return cell;
}

void FollowingViewController::didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    tableView.deselectRowAtIndexPath(indexPath, true);
    if (indexPath.section == kLatestSection) {
        performSegueWithIdentifier(kLatestSegue, this);
        return;
    }
    // Checked before the segue because prepareForSegue indexes channels_ with this row without
    // testing the range again.
    if (indexPath.row < 0 || std::size_t(indexPath.row) >= channels_.size())
        return;
    // Set only around the segue: prepareForSegue has no row argument and reads the choice from
    // here. Clearing it afterwards keeps an old choice from reaching a later segue.
    selectedChannel_ = indexPath;
    performSegueWithIdentifier(kVideosSegue, this);
    selectedChannel_.reset();
}

// The destination's type decides what is passed on.
void FollowingViewController::prepareForSegue(StoryboardSegue& segue, Responder* sender)
{
    TableViewController::prepareForSegue(segue, sender);
    if (auto* latest = dynamic_cast<LatestViewController*>(segue.destinationViewController().get())) {
        // Shares the running feed, so the Latest screen shows what is already loaded and need not
        // start a feed of its own.
        latest->setFeed(feed_);
        return;
    }
    auto* videos = dynamic_cast<VideosTableViewController*>(segue.destinationViewController().get());
    if (!videos || !selectedChannel_)
        return;
    const FollowedChannel& channel = channels_[std::size_t(selectedChannel_->row)];
    // The id has to be in place before the destination's view loads, since that is when it
    // requests the list. Name and avatar go along so that following the channel again from there
    // can store them.
    videos->setChannelID(channel.channelId);
    videos->setChannelTitle(channel.name);
    videos->setChannelAvatar(channel.avatar);
    videos->setTitle(channel.name);
}

// Keeps the Latest row out of swiping and Edit mode.
bool FollowingViewController::canEditRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    return indexPath.section == kChannelsSection;
}

// Unfollows in the store first and touches the screen's list and row only if that worked.
void FollowingViewController::commitEditingStyle(TableView& tableView, TableViewCellEditingStyle editingStyle,
                                                 const IndexPath& indexPath)
{
    if (editingStyle != TableViewCellEditingStyle::Delete || indexPath.section != kChannelsSection
        || indexPath.row < 0 || std::size_t(indexPath.row) >= channels_.size())
        return;
    const std::size_t row = std::size_t(indexPath.row);
    // Holds back showChannels while the store sends its change notice. With A, B, C and row 1
    // deleted, showChannels would already make channels_ A, C, and the erase below would then
    // remove C as well.
    editingChannels_ = true;
    const bool removed = Library::channels().unfollow(channels_[row].channelId);
    editingChannels_ = false;
    // The list and the row are left as they were, so the screen still agrees with the store.
    if (!removed) {
        Log::write("Following: " + channels_[row].channelId + " not unfollowed, the channels file could not be written");
        return;
    }
    // Erased before the table is told, so that numberOfRowsInSection already gives the new count
    // (3 becomes 2) when the row is removed.
    channels_.erase(channels_.begin() + std::ptrdiff_t(row));
    tableView.deleteRowsAtIndexPaths({indexPath}, TableViewRowAnimation::Fade);
    // After the last channel, showChannels puts up the empty text, ends Edit mode and disables the
    // button.
    if (channels_.empty())
        showChannels();
}

} // namespace quill
