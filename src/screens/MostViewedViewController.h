#pragma once

#include "platform/foundation/Json.h"
#include "platform/ui/alerts/AlertView.h"
#include "platform/ui/table/TableViewDataSource.h"
#include "platform/ui/table/TableViewDelegate.h"
#include "platform/ui/ViewController.h"
#include "playback/DirectPlayback.h"
#include "screens/InstanceChangeWatch.h"
#include "screens/LoadingLook.h"

#include <memory>
#include <optional>

namespace quill {

class ActivityIndicatorView;
class Button;
class Label;
class OperationQueue;
class TableView;

// The most viewed videos of the fixed Invidious instance, whatever the catalogue settings
// say; with several fixed instances a transport error (no connection, time-out) moves the
// request on to the next one, and the one that answered is asked first next time. The list
// is asked for when the view loads (and again by reloadContent, the failure look's "Retry",
// or when the screen is shown after the instance list changed), asynchronously: the
// completion runs on the screen's own queue, which only parses; the result is stored and
// shown on the main queue, so mostViewedJSON and flag are touched by the main thread alone.
// An instance that answers "/api/v1/top" with 404 (current releases dropped it) is asked
// "/api/v1/popular", records of the same shape. A transport error stores the marker
// {"ERROR": "ERROR"} and turns the loading look into a failure text with "Retry". The answer
// {"error": "Administrator has disabled this endpoint."} sets flag: the table hides and
// each row-count query shows the "Oops!" alert (unless the last one shown is still up).
// A row plays by direct playback.
//
// Ownership: the screen owns its queue; operations on it hold the screen weakly. Main thread
// only, but for the work the queue runs.
class MostViewedViewController : public ViewController,
                                 public TableViewDataSource,
                                 public TableViewDelegate,
                                 public AlertViewDelegate {
public:
    static constexpr double kRowHeight = 90.0;
    static constexpr const char* kLoadingText = "Loading...";
    static constexpr const char* kFailureText = "The most viewed videos could not be loaded.";
    static constexpr const char* kTopPath = "/api/v1/top";
    static constexpr const char* kPopularPath = "/api/v1/popular";
    static constexpr const char* kDisabledAnswer = "Administrator has disabled this endpoint.";

    MostViewedViewController();
    ~MostViewedViewController() override;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    // Sends the list request; returns at once.
    void getmostViewedJSON();
    // Asks for the list again as the view's loading did, unless a request is on its way.
    void reloadContent() override;

    int numberOfRowsInSection(TableView& tableView, int section) override;
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    double heightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    void clickedButtonAtIndex(AlertView& alertView, int buttonIndex) override;

    TableView& tableView() const { return *tableView_; }
    std::shared_ptr<ActivityIndicatorView> loadingIndicator() const { return loading_.indicator(); }
    std::shared_ptr<Label> loadingLabel() const { return loading_.label(); }
    // The failure look's button; hidden unless the last request failed.
    std::shared_ptr<Button> retryButton() const { return loading_.button(); }
    const std::optional<JsonValue>& mostViewedJSON() const { return mostViewedJSON_; }
    bool flag() const { return flag_; }
    DirectPlayback& playback() { return playback_; }

    // The marker stored after a transport error.
    static JsonValue errorMarker();

private:
    // Sends the request for the list at path (kTopPath or kPopularPath) to order[index].
    void requestList(std::vector<std::string> order, std::size_t index, const char* path);
    // On the main queue: the completion's result.
    void listArrived(std::optional<JsonValue> list, bool transportError);

    std::shared_ptr<TableView> tableView_;
    LoadingLook loading_;
    std::optional<JsonValue> mostViewedJSON_;
    std::unique_ptr<OperationQueue> queue_;
    bool flag_ = false;
    bool requestInFlight_ = false;
    std::weak_ptr<AlertView> disabledAlert_;
    DirectPlayback playback_;
    std::unique_ptr<InstanceChangeWatch> instancesWatch_; // from the first load on
};

} // namespace quill
