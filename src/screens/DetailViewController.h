#pragma once

#include "platform/foundation/Json.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>

namespace quill {

class TableView;

// The "More Info" screen the trending screen pushes for a row's detail button: the frame of
// a detail page. It carries six values of one video (the sender fills three); its table has
// one row of 90 points, whose cell is handed the description only. Main thread only.
class DetailViewController : public ViewController, public TableViewDataSource, public TableViewDelegate {
public:
    static constexpr const char* kTitle = "More Info";
    static constexpr const char* kCellIdentifier = "DetailCurrentTableViewCell";
    static constexpr double kRowHeight = 90.0;

    void viewDidLoad() override;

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

    // The table made when the view loads; nullptr before.
    const std::shared_ptr<TableView>& tableView() const { return tableView_; }

private:
    std::optional<JsonValue> currentJSON_;
    std::optional<std::string> currentVideoID_;
    std::optional<std::string> currentVideoDescription_;
    std::optional<std::string> currentVideoTags_;
    std::optional<std::string> currentVideoCategory_;
    std::optional<std::string> currentVideoAdded_;
    std::shared_ptr<TableView> tableView_;
};

} // namespace quill
