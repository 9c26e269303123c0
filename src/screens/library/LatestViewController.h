#pragma once

#include "library/ChannelFeed.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/table/TableViewController.h"
#include "screens/rows/VideoRow.h"

#include <memory>
#include <string>

namespace quill {

class Label;
class VideoPlayer;

// "Latest": the newest videos of every followed channel, newest first, as the feed's
// answers come (ChannelFeed); then one row per channel the feed could not load, saying so.
// A video row plays its video through the screen's player session. The Following screen
// hands over its feed; opened without one, or reloaded, the screen starts its own from the
// followed channels on the Invidious API base. Main thread only, but for the rows'
// thumbnail loads (VideoRow) and the feed's requests.
class LatestViewController : public TableViewController {
public:
    static constexpr const char* kTitle = "Latest";
    static constexpr const char* kLoadingText = "Loading...";
    static constexpr const char* kEmptyText = "No videos from the channels you follow.";
    static constexpr const char* kFailedFormat = " could not be loaded";
    static constexpr int kVideosSection = 0;
    static constexpr int kFailedSection = 1;
    static constexpr double kRowHeight = 90.0;

    LatestViewController();
    ~LatestViewController() override;

    // Before the view loads.
    void setFeed(std::shared_ptr<ChannelFeed> feed) { feed_ = std::move(feed); }
    const std::shared_ptr<ChannelFeed>& feed() const { return feed_; }
    const std::shared_ptr<VideoPlayer>& videoPlayer() const { return videoPlayer_; }

    void viewDidLoad() override;
    void reloadContent() override;

    int numberOfSectionsInTableView(TableView& tableView) override;
    int numberOfRowsInSection(TableView& tableView, int section) override;
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    double heightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;

private:
    void watch(std::shared_ptr<ChannelFeed> feed);
    void showFeed();
    std::vector<const ChannelFeed::Channel*> failedChannels() const;

    std::shared_ptr<ChannelFeed> feed_;
    std::shared_ptr<VideoPlayer> videoPlayer_;
    std::shared_ptr<Label> stateLabel_;
    NotificationCenter::Observation feedChanged_;
    VideoRow::Source rowSource_{Backend::Invidious, 3, {}};
};

} // namespace quill
