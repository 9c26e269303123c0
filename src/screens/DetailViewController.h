#pragma once

#include "platform/foundation/Json.h"
#include "platform/ui/table/TableViewDataSource.h"
#include "platform/ui/table/TableViewDelegate.h"
#include "platform/ui/ViewController.h"
#include "settings/Backend.h"

#include <memory>
#include <optional>
#include <string>

namespace quill {

class Button;
class Label;
class TableView;

// The "More Info" screen the trending screen pushes for a row's detail button: the frame of
// a detail page. It carries six values of one video (the sender fills three); its table has
// one row of 90 points, whose cell is handed the description only. When the sender hands
// over the video's record too (setVideoRecord), a header above the table shows its title
// and creator, the star button (FavoriteStar) and the Follow / Unfollow button of its
// channel (when the record names one); both follow the stores again each time the screen
// appears. Main thread only.
class DetailViewController : public ViewController, public TableViewDataSource, public TableViewDelegate {
public:
    static constexpr const char* kTitle = "More Info";
    static constexpr const char* kCellIdentifier = "DetailCurrentTableViewCell";
    static constexpr double kRowHeight = 90.0;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    int numberOfSectionsInTableView(TableView& tableView) override;
    int numberOfRowsInSection(TableView& tableView, int section) override;
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    double heightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;

    const std::optional<JsonValue>& currentJSON() const { return currentJSON_; }
    void setCurrentJSON(std::optional<JsonValue> value) { currentJSON_ = std::move(value); }
    const std::optional<std::string>& currentVideoID() const { return currentVideoID_; }
    void setCurrentVideoID(std::optional<std::string> value) { currentVideoID_ = std::move(value); }
    const std::optional<std::string>& currentVideoDescription() const { return currentVideoDescription_; }
    void setCurrentVideoDescription(std::optional<std::string> value) { currentVideoDescription_ = std::move(value); }
    const std::optional<std::string>& currentVideoTags() const { return currentVideoTags_; }
    void setCurrentVideoTags(std::optional<std::string> value) { currentVideoTags_ = std::move(value); }
    const std::optional<std::string>& currentVideoCategory() const { return currentVideoCategory_; }
    void setCurrentVideoCategory(std::optional<std::string> value) { currentVideoCategory_ = std::move(value); }
    const std::optional<std::string>& currentVideoAdded() const { return currentVideoAdded_; }
    void setCurrentVideoAdded(std::optional<std::string> value) { currentVideoAdded_ = std::move(value); }

    // The video's record as the list had it, read with keys; before the view loads.
    void setVideoRecord(JsonValue record, Backend keys);
    const std::optional<JsonValue>& videoRecord() const { return videoRecord_; }

    // The table made when the view loads; nullptr before.
    const std::shared_ptr<TableView>& tableView() const { return tableView_; }
    // The header's buttons; nullptr without a record (follow: also without a channel).
    const std::shared_ptr<Button>& starButton() const { return starButton_; }
    const std::shared_ptr<Button>& followButton() const { return followButton_; }

    // The header's height above the table.
    static constexpr double kHeaderHeight = 124.0;

private:
    void addHeader();
    void followButtonPressed();

    std::optional<JsonValue> currentJSON_;
    std::optional<std::string> currentVideoID_;
    std::optional<std::string> currentVideoDescription_;
    std::optional<std::string> currentVideoTags_;
    std::optional<std::string> currentVideoCategory_;
    std::optional<std::string> currentVideoAdded_;
    std::shared_ptr<TableView> tableView_;
    std::optional<JsonValue> videoRecord_;
    Backend recordKeys_ = Backend::Invidious;
    std::string videoId_;
    std::string channelId_;
    std::string channelName_;
    std::string channelAvatar_;
    std::shared_ptr<Button> starButton_;
    std::shared_ptr<Button> followButton_;
};

} // namespace quill
