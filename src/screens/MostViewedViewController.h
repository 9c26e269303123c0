#pragma once

#include "platform/foundation/Json.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/ViewController.h"
#include "playback/DirectPlayback.h"
#include "screens/InstanceChangeWatch.h"
#include "screens/LoadingLook.h"

#include <memory>
#include <optional>

namespace quill {

class ActivityIndicatorView;
class Label;
class OperationQueue;
class TableView;

// The most viewed videos of the fixed Invidious instance, whatever the catalogue settings
// say; with several fixed instances a transport error (no connection, time-out) moves the
// request on to the next one, and the one that answered is asked first next time. After the
// instance list changed the screen reloads its content when it is shown next.
// The list is asked for once, when the view loads, asynchronously: the completion
// runs on the screen's own queue, which only parses; the result is stored and shown on the
// main queue, so mostViewedJSON and flag are touched by the main thread alone. A transport
// error stores the marker {"ERROR": "ERROR"} and leaves the loading look. The answer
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
    static constexpr const char* kDisabledAnswer = "Administrator has disabled this endpoint.";

    MostViewedViewController();
    ~MostViewedViewController() override;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    // Sends the list request; returns at once.
    void getmostViewedJSON();

    int numberOfRowsInSection(TableView& tableView, int section) override;
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    double heightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    void clickedButtonAtIndex(AlertView& alertView, int buttonIndex) override;

    TableView& tableView() const { return *tableView_; }
    std::shared_ptr<ActivityIndicatorView> loadingIndicator() const { return loading_.indicator(); }
    std::shared_ptr<Label> loadingLabel() const { return loading_.label(); }
    const std::optional<JsonValue>& mostViewedJSON() const { return mostViewedJSON_; }
    bool flag() const { return flag_; }
    DirectPlayback& playback() { return playback_; }

    // The marker stored after a transport error.
    static JsonValue errorMarker();

private:
    // Sends the list request to order[index].
    void requestList(std::vector<std::string> order, std::size_t index);
    // On the main queue: the completion's result.
    void listArrived(std::optional<JsonValue> list, bool transportError);

    std::shared_ptr<TableView> tableView_;
    LoadingLook loading_;
    std::optional<JsonValue> mostViewedJSON_;
    std::unique_ptr<OperationQueue> queue_;
    bool flag_ = false;
    std::weak_ptr<AlertView> disabledAlert_;
    DirectPlayback playback_;
    std::unique_ptr<InstanceChangeWatch> instancesWatch_; // from the first load on
};

} // namespace quill
