/*
 * Shows one video's details: a header with title, creator, star and follow buttons when a record
 * was given, above a table with a single row for the description. setVideoRecord copies out the
 * ids, name and avatar that the header and the follow button use. It has to run before the view
 * loads, because viewDidLoad decides there whether to build the header. Later appearances only
 * refresh the two buttons.
 */
#include "screens/DetailViewController.h"

#include "catalogue/VideoRecord.h"
#include "platform/foundation/Log.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/table/TableView.h"
#include "playback/FavoriteStar.h"
#include "screens/rows/DetailCurrentTableViewCell.h"
#include "screens/library/ChannelFollowing.h"

namespace quill {

void DetailViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    Log::write("DetailViewController viewDidLoad");
    navigationItem().setTitle(kTitle);
    Rect frame = view()->frame();
    if (videoRecord_) {
        addHeader();
        // The table takes what the header leaves; max keeps its height at 0 when the view is
        // shorter than the header.
        frame = {frame.x(), kHeaderHeight, frame.width(), std::max(0.0, frame.height() - kHeaderHeight)};
    }
    tableView_ = make<TableView>(frame);
    tableView_->setAutoresizingMask(Autoresizing::FlexibleSize);
    tableView_->setDelegate(this);
    tableView_->setDataSource(this);
    view()->addSubview(tableView_);
}

void DetailViewController::setVideoRecord(JsonValue record, Backend keys)
{
    const VideoRecord video(record, keys);
    videoId_ = video.videoId().value_or("");
    channelName_ = video.author().value_or("");
    // Invidious records name the channel; Wevidi's do not.
    const auto* channel = keys == Backend::Invidious ? Json::findString(record, "authorId") : nullptr;
    // An id that fails the check is stored as empty, and addHeader then makes no follow button.
    channelId_ = channel && FollowedChannel::isChannelId(*channel) ? std::string(*channel) : std::string();
    // The avatar of about 100 pixels (the third of the sizes Invidious lists), or a smaller one.
    channelAvatar_.clear();
    // Tries the indexes 2, 1, 0 until one gives an address. The loop runs only while
    // channelAvatar_ is empty, so without the clear() above, the avatar of a record set earlier
    // would stay.
    for (std::size_t index = 3; index-- > 0 && channelAvatar_.empty();)
        channelAvatar_ = VideoRecord::stringInList(record, "authorThumbnails", index, "url").value_or("");
    // Moved last, because channel and the reads above refer to record while it still holds its
    // content.
    videoRecord_ = std::move(record);
    recordKeys_ = keys;
}

// Needs videoRecord_ to be set, since it is dereferenced here. The buttons are made only for ids
// that are not empty, so starButton_ and followButton_ may stay null and are tested before later
// use.
void DetailViewController::addHeader()
{
    constexpr double kMargin = 16;
    const double width = view()->bounds().width() - 2 * kMargin;
    const VideoRecord video(*videoRecord_, recordKeys_);

    auto title = make<Label>(Rect{kMargin, 10, width, 44});
    title->setText(video.title().value_or(""));
    title->setFont(Font::semibold(17));
    title->setNumberOfLines(2);
    title->setAutoresizingMask(Autoresizing::FlexibleWidth);
    view()->addSubview(title);

    auto creator = make<Label>(Rect{kMargin, 56, width, 20});
    creator->setText(channelName_);
    creator->setFont(Font::system(14));
    creator->setTextColor(Color::secondaryLabel());
    creator->setAutoresizingMask(Autoresizing::FlexibleWidth);
    view()->addSubview(creator);

    if (!videoId_.empty()) {
        starButton_ = FavoriteStar::makeButton(videoId_);
        starButton_->setFrame({kMargin - 4, 82, 240, 36});
        view()->addSubview(starButton_);
    }
    if (!channelId_.empty()) {
        followButton_ = make<Button>(ChannelFollowing::title(ChannelFollowing::isFollowed(channelId_)));
        // Right-aligned to the margin: in a view 320 wide, width is 288 and the button runs from
        // 204 to 304, 16 short of the edge. The flexible left margin keeps it there when the view
        // widens.
        followButton_->setFrame({kMargin + width - 100, 82, 100, 36});
        followButton_->setAutoresizingMask(Autoresizing::FlexibleLeftMargin);
        // The controller holds the button and the button holds this action, so a shared pointer
        // here would be a cycle that keeps both alive.
        std::weak_ptr<ViewController> weakSelf = weak_from_this();
        followButton_->setAction([weakSelf](Button&) {
            if (auto self = std::dynamic_pointer_cast<DetailViewController>(weakSelf.lock()))
                self->followButtonPressed();
        });
        view()->addSubview(followButton_);
    }
}

// The star and the followed state can change while another screen is in front, so both buttons are
// brought up to date at each appearance.
void DetailViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    if (starButton_)
        FavoriteStar::refresh(*starButton_, videoId_);
    if (followButton_)
        followButton_->setTitle(ChannelFollowing::title(ChannelFollowing::isFollowed(channelId_)));
}

// Reached only through followButton_, which therefore exists. The title follows the state toggle()
// returns, not an assumed flip of the old one.
void DetailViewController::followButtonPressed()
{
    const bool followed = ChannelFollowing::toggle({channelId_, channelName_, channelAvatar_, 0});
    followButton_->setTitle(ChannelFollowing::title(followed));
}

int DetailViewController::numberOfSectionsInTableView(TableView&)
{
    return 1;
}

int DetailViewController::numberOfRowsInSection(TableView&, int)
{
    Log::write("DetailViewController numberOfRowsInSection");
    return 1;
}

double DetailViewController::heightForRowAtIndexPath(TableView&, const IndexPath&)
{
    return kRowHeight;
}

std::shared_ptr<TableViewCell> DetailViewController::cellForRowAtIndexPath(TableView& tableView, const IndexPath&)
{
    Log::write("DetailViewController cellForRowAtIndexPath");
    auto cell = std::dynamic_pointer_cast<DetailCurrentTableViewCell>(
        tableView.dequeueReusableCellWithIdentifier(kCellIdentifier));
    // No prototype is registered for the identifier: the first row makes its cell.
    if (!cell)
        cell = make<DetailCurrentTableViewCell>(TableViewCellStyle::Default, kCellIdentifier);
    // Set on each call, because a dequeued cell may still show an earlier text.
    cell->setVideoDescription(currentVideoDescription_);
    return cell;
}

} // namespace quill
