#pragma once

#include "library/FavoritesList.h"
#include "platform/foundation/Json.h"
#include "platform/ui/table/TableViewDataSource.h"
#include "platform/ui/table/TableViewDelegate.h"
#include "platform/ui/ViewController.h"
#include "playback/DirectPlayback.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quill {

class BarButtonItem;
class OperationQueue;
class TableView;

// The favourite videos: the ids stored under "favorites" in the settings store, each
// resolved into its record on the fixed Invidious instance (one request per id, several at
// a time off the main thread: VideoRecordBatch), one row per id in stored order, played by
// direct playback. The pass starts after the call that scheduled it returned; the rows
// change only when all of it has ended, and while it runs the rows shown do not act (a tap
// or a deletion is ignored), since they are about to be replaced. Refresh (and reloadContent)
// reads and resolves again; Edit switches the table into editing mode and becomes "Done",
// which switches it back; deleting a row removes that row's id from the store.
//
// Store contract: the screen only reads and removes. A deletion re-reads the stored list
// under the store's lock and removes that id (the same occurrence when it appears more
// than once) from what is stored now, so ids written meanwhile by another process survive.
// Entries of the stored list that are not strings are kept but get no row.
//
// Rows and records stay aligned: an id whose record cannot be had gets a placeholder record
// (its id as title) instead of a missing element. Main thread only, but for the thumbnail
// loads on the screen's queue.
class FavoritesViewController : public ViewController, public TableViewDataSource, public TableViewDelegate {
public:
    static constexpr double kRowHeight = 90.0;
    static constexpr const char* kFavoritesKey = FavoritesList::kFavoritesKey;

    FavoritesViewController();
    ~FavoritesViewController() override;

    void loadView() override;
    void viewDidLoad() override;
    void reloadContent() override;
    // Every later appearance refreshes when the stored list changed meanwhile (a star
    // pressed in a video's details or its player, another process).
    void viewWillAppear(bool animated) override;

    // Actions (the bar buttons).
    void Refresh();
    void Edit();
    // Starts the resolving pass over favoritesArray.
    void getVideoJSON();
    // True from the start of a resolving pass until its rows are listed.
    bool isResolving() const { return resolving_; }

    int numberOfRowsInSection(TableView& tableView, int section) override;
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    double heightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    bool canEditRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    void commitEditingStyle(TableView& tableView, TableViewCellEditingStyle editingStyle,
                            const IndexPath& indexPath) override;

    TableView& tableView() const { return *tableView_; }
    const std::vector<std::string>& favoritesArray() const { return favoritesArray_; }
    // nullopt until the first resolving pass.
    const std::optional<std::vector<JsonValue>>& favoritesJSON() const { return favoritesJSON_; }
    bool favoritesEmpty() const { return favoritesEmpty_; }
    std::shared_ptr<BarButtonItem> editButton() const { return editButton_.lock(); }
    std::shared_ptr<BarButtonItem> refreshButton() const { return refreshButton_.lock(); }
    DirectPlayback& playback() { return playback_; }

    // The record shown for an id whose record could not be had.
    static JsonValue placeholderRecord(const std::string& videoId);

private:
    std::shared_ptr<TableView> tableView_;
    std::weak_ptr<BarButtonItem> editButton_;
    std::weak_ptr<BarButtonItem> refreshButton_;
    std::vector<std::string> favoritesArray_;
    std::optional<std::vector<JsonValue>> favoritesJSON_;
    bool favoritesEmpty_ = false;
    std::uint64_t passesScheduled_ = 0; // only the latest scheduled pass runs and is listed
    bool resolving_ = false;
    bool appearedBefore_ = false;
    std::unique_ptr<OperationQueue> queue_;
    DirectPlayback playback_;
};

} // namespace quill
