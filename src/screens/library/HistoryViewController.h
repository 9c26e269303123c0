#pragma once

#include "library/HistoryEntry.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/alerts/AlertView.h"
#include "platform/ui/table/TableViewDataSource.h"
#include "platform/ui/table/TableViewDelegate.h"
#include "platform/ui/ViewController.h"
#include "screens/rows/VideoRow.h"

#include <memory>
#include <string>
#include <vector>

namespace quill {

class BarButtonItem;
class Button;
class Label;
class TableView;
class VideoPlayer;

// The watch history (More → History): one video row per entry, newest first, with the share
// watched as a thin bar along its thumbnail and "Watched m:ss of m:ss" beneath; a row plays
// its video through the screen's player session (which resumes it, WatchSession). Entries go
// by a swipe or in Edit mode; "Clear History" empties the history after a confirmation. The
// list follows the history whenever it changes (a video played from here or elsewhere).
// Main thread only, but for the rows' thumbnail loads (VideoRow).
class HistoryViewController : public ViewController,
                              public TableViewDataSource,
                              public TableViewDelegate,
                              public AlertViewDelegate {
public:
    static constexpr const char* kTitle = "History";
    static constexpr const char* kClearTitle = "Clear History";
    static constexpr const char* kClearMessage = "Remove every video from your watch history?";
    static constexpr const char* kClearButton = "Clear";
    static constexpr const char* kCancelButton = "Cancel";
    static constexpr const char* kEmptyText = "Videos you watch appear here.";
    static constexpr double kRowHeight = 90.0;

    HistoryViewController();
    ~HistoryViewController() override;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void reloadContent() override;

    // Actions: the Edit / Done bar button and the "Clear History" button.
    void Edit();
    void clearHistory();
    void clickedButtonAtIndex(AlertView& alertView, int buttonIndex) override;

    int numberOfRowsInSection(TableView& tableView, int section) override;
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    double heightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    bool canEditRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    void commitEditingStyle(TableView& tableView, TableViewCellEditingStyle editingStyle,
                            const IndexPath& indexPath) override;

    TableView& tableView() const { return *tableView_; }
    Button& clearButton() const { return *clearButton_; }
    BarButtonItem& editButton() const { return *editButton_; }
    const std::vector<HistoryEntry>& entries() const { return entries_; }
    const std::shared_ptr<VideoPlayer>& videoPlayer() const { return videoPlayer_; }

    // The row's record: the entry in the Invidious keys the video rows read.
    static JsonValue recordFor(const HistoryEntry& entry);
    // "Watched 3:12 of 10:00" ("Watched 3:12" while the length is unknown).
    static std::string watchedText(const HistoryEntry& entry);

private:
    void showEntries();

    std::shared_ptr<TableView> tableView_;
    std::shared_ptr<Button> clearButton_;
    std::shared_ptr<Label> emptyLabel_;
    std::shared_ptr<BarButtonItem> editButton_;
    std::shared_ptr<VideoPlayer> videoPlayer_;
    std::vector<HistoryEntry> entries_;
    NotificationCenter::Observation historyChanged_;
    bool editingHistory_ = false; // a deletion of ours is under way: its change notice is ours
    VideoRow::Source rowSource_{Backend::Invidious, 0, {}};
};

} // namespace quill
