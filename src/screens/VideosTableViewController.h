#pragma once

#include "platform/foundation/Json.h"
#include "platform/ui/table/TableViewController.h"
#include "screens/rows/VideoRow.h"

#include <memory>
#include <optional>
#include <string>

namespace quill {

class ApplicationContext;
class BarButtonItem;
class VideoPlayer;

// The videos of one channel, always from the Invidious client and read with its keys,
// whatever backend is set. The channel is set (setChannelID, with its name as the title:
// setChannelTitle) before the view loads; the list
// is asked once, then, synchronously. The client's answer may be the bare list or an object
// holding it under "videos" (current instances page the list so); both list the same way.
// No videos, a failed request (the client has shown its alert) or no channel at all: the
// table shows "No videos found" without separators. reloadContent asks for the list again.
// Selecting a row plays its video. The right bar button follows the channel or stops
// following it (ChannelFollowing), with the name and avatar the opener set, or else the
// creator of the first video.
// Main thread only, but for the rows' thumbnail loads (VideoRow).
class VideosTableViewController : public TableViewController {
public:
    static constexpr double kRowHeight = 90.0;
    static constexpr const char* kEmptyText = "No videos found";
    static constexpr const char* kUntitled = "Channel videos";

    VideosTableViewController();
    ~VideosTableViewController() override;

    const std::string& channelID() const { return channelID_; }
    void setChannelID(std::string channelID) { channelID_ = std::move(channelID); }
    // The channel's name: the screen's title (kUntitled when it has none) and what a follow
    // keeps of it besides its id; optional, before the view loads.
    void setChannelTitle(const std::string& title)
    {
        channelName_ = title;
        setTitle(title.empty() ? kUntitled : title);
    }
    void setChannelAvatar(std::string address) { channelAvatar_ = std::move(address); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void reloadContent() override;
    // The right bar button's action.
    void followButtonPressed();
    const std::shared_ptr<BarButtonItem>& followButton() const { return followButton_; }

    int numberOfRowsInSection(TableView& tableView, int section) override;
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    void prefetchRowsAtIndexPaths(TableView& tableView, const std::vector<IndexPath>& indexPaths) override;
    double heightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;

    // The listed records; nullopt when the request failed or there was no channel.
    const std::optional<JsonArray>& videosArray() const { return videosArray_; }
    const std::string& currentVideoID() const { return currentVideoID_; }
    const std::shared_ptr<VideoPlayer>& videoPlayer() const { return videoPlayer_; }

    // The records of a channel answer: the list itself, or the "videos" list of an object;
    // nullopt for anything else.
    static std::optional<JsonArray> videosIn(const std::optional<JsonValue>& answer);

private:
    // The request and what the table shows of its answer.
    void loadVideos();
    std::size_t rowCount() const { return videosArray_ ? videosArray_->size() : 0; }

    std::string channelID_;
    std::string channelName_;
    std::string channelAvatar_;
    std::shared_ptr<BarButtonItem> followButton_;
    ApplicationContext* delegate_ = nullptr;
    std::optional<JsonArray> videosArray_;
    std::string currentVideoID_;
    std::shared_ptr<VideoPlayer> videoPlayer_;
    VideoRow::Source rowSource_{Backend::Invidious, 3, {}};
};

} // namespace quill
