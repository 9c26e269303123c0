#pragma once

#include "library/ChannelFeed.h"
#include "library/FollowedChannel.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/table/TableViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quill {

class BarButtonItem;

// The channels followed without an account (More → Following): a "Latest" row on top that
// opens the newest videos of them all (LatestViewController), then one row per channel in
// the order followed, with its avatar and "Followed on: DATE" — or, when the Latest feed
// could not load that channel, "Latest videos could not be loaded". A channel row opens the
// channel's videos; a swipe or Edit mode unfollows. The screen keeps the Latest feed it
// starts when it appears (on the Invidious API base), again when the channels changed, and
// on reload; the Latest screen shows that same feed. Main thread only, but for the avatar
// loads (VideoRow) and the feed's requests.
class FollowingViewController : public TableViewController {
public:
    static constexpr const char* kTitle = "Following";
    static constexpr const char* kLatestTitle = "Latest";
    static constexpr const char* kFailedText = "Latest videos could not be loaded";
    static constexpr const char* kFollowedFormat = "Followed on: ";
    static constexpr const char* kEmptyText =
        "Follow channels from their videos or a video's details, or import your subscriptions in Settings.";
    static constexpr const char* kLatestSegue = "FollowingToLatestPush";
    static constexpr const char* kVideosSegue = "FollowingToVideosPush";
    static constexpr int kLatestSection = 0;
    static constexpr int kChannelsSection = 1;

    FollowingViewController();
    ~FollowingViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void reloadContent() override;
    void prepareForSegue(StoryboardSegue& segue, Responder* sender) override;
    // The Edit / Done bar button.
    void Edit();

    int numberOfSectionsInTableView(TableView& tableView) override;
    int numberOfRowsInSection(TableView& tableView, int section) override;
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    double heightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    bool canEditRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    void commitEditingStyle(TableView& tableView, TableViewCellEditingStyle editingStyle,
                            const IndexPath& indexPath) override;

    const std::vector<FollowedChannel>& channels() const { return channels_; }
    const std::shared_ptr<ChannelFeed>& feed() const { return feed_; }
    BarButtonItem& editButton() const { return *editButton_; }

    // "Followed on: YYYY-MM-DD" (the day in UTC).
    static std::string followedText(const FollowedChannel& channel);

private:
    void showChannels();
    void startFeed();

    std::vector<FollowedChannel> channels_;
    std::shared_ptr<ChannelFeed> feed_;
    std::shared_ptr<BarButtonItem> editButton_;
    std::optional<IndexPath> selectedChannel_;
    NotificationCenter::Observation channelsChanged_;
    NotificationCenter::Observation feedChanged_;
    bool editingChannels_ = false; // an unfollow of ours is under way: its change notice is ours
};

} // namespace quill
