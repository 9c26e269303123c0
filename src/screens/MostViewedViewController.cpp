/*
 * Fetches the most viewed list asynchronously, trying the configured instances in turn, and shows
 * it in a table. Requests complete on the screen's own queue, which parses the answer and chooses
 * the next step; every change to the screen's members is posted to the main queue. One load may
 * take several requests, and requestInFlight_ stays true from the first until listArrived ends the
 * chain. The table's methods read only mostViewedJSON_ and flag_, both written by listArrived.
 */
#include "screens/MostViewedViewController.h"

#include "catalogue/InstanceFailover.h"
#include "catalogue/InstanceList.h"
#include "catalogue/VideoRecord.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/threads/OperationQueue.h"
#include "platform/foundation/loading/URLLoader.h"
#include "platform/ui/Color.h"
#include "platform/ui/table/TableView.h"
#include "screens/rows/FeaturedTableViewCell.h"
#include "screens/rows/StoredListRow.h"

namespace quill {

// playback_ is given a reference to this screen, which it must not outlive; being a member ensures
// that.
MostViewedViewController::MostViewedViewController() : playback_(*this) {}

MostViewedViewController::~MostViewedViewController() = default;

JsonValue MostViewedViewController::errorMarker()
{
    // An object rather than an array, so numberOfRowsInSection counts zero rows for it. Its key is
    // upper case and does not match the "error" key that listArrived looks up.
    return JsonObject{{"ERROR", "ERROR"}};
}

void MostViewedViewController::loadView()
{
    auto root = make<View>(Rect{0, 0, 390, 844});
    root->setBackgroundColor(Color::systemBackground());
    root->setAutoresizingMask(Autoresizing::FlexibleSize);

    tableView_ = make<TableView>(root->bounds());
    tableView_->setAutoresizingMask(Autoresizing::FlexibleSize);
    tableView_->setAccessibilityLabel("Most viewed videos");
    tableView_->setDataSource(this);
    tableView_->setDelegate(this);
    tableView_->setHidden(true); // shown when the list arrives
    root->addSubview(tableView_);

    // Added after the table so that the spinner, caption and button lie on top of it.
    loading_.addTo(*root, kLoadingText);

    setView(root);
}

void MostViewedViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    mostViewedJSON_.reset();
    // The queue has to exist before the first request, because requestList dereferences it.
    queue_ = std::make_unique<OperationQueue>();
    getmostViewedJSON();
    instancesWatch_ = std::make_unique<InstanceChangeWatch>();
}

void MostViewedViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    if (instancesWatch_ && instancesWatch_->takeChange())
        reloadContent();
}

void MostViewedViewController::getmostViewedJSON()
{
    std::vector<std::string> order = InstanceList::storedLists().askingOrder();
    // One blank entry keeps order[0] valid in requestList, which indexes without a check.
    if (order.empty())
        order.emplace_back(); // nothing configured: the request fails as it always did
    requestList(std::move(order), 0, kTopPath);
}

void MostViewedViewController::reloadContent()
{
    if (!isViewLoaded() || requestInFlight_)
        return; // the view's loading asks, or the answer is on its way
    mostViewedJSON_.reset();
    tableView_->setHidden(true);
    loading_.restart();
    getmostViewedJSON();
}

void MostViewedViewController::requestList(std::vector<std::string> order, std::size_t index, const char* path)
{
    const std::string url = order[index] + path;
    Log::write("mostViewedAPIURL = " + url);
    requestInFlight_ = true;
    URLRequest request(url);
    // The per-attempt limit applies only when there is another instance to turn to; a lone
    // instance keeps the request's default timeout.
    if (order.size() > 1)
        request.timeoutInterval = std::chrono::duration<double>(InstanceFailover::attemptTimeout()).count();
    // A strong capture would keep a closed screen alive until its request ended. With this one,
    // work that arrives after the screen is gone is dropped.
    std::weak_ptr<ViewController> weakSelf = weak_from_this();
    // Runs on the screen's queue: it only parses and decides what to ask next; the screen's
    // state changes on the main queue.
    auto onMain = [weakSelf](auto work) {
        OperationQueue::mainQueue().addOperation([weakSelf, work = std::move(work)]() mutable {
            if (auto self = std::dynamic_pointer_cast<MostViewedViewController>(weakSelf.lock()))
                work(*self);
        });
    };
    URLLoader::sendAsynchronousRequest(
        request, *queue_,
        [onMain, order, index, path](std::optional<URLResponse> response, std::optional<std::string> data,
                                     std::optional<Error> error) {
            // Only a transport error moves on to the next instance. With three instances, failures
            // at index 0 and 1 ask 1 and 2; a failure at 2 finds no next index and falls through
            // to listArrived as a transport error.
            if (error && order.size() > 1) {
                InstanceFailover::logFailure(order, index,
                                             error->code == URLLoader::kErrorTimedOut ? "time-out" : "no connection");
                if (index + 1 < order.size()) {
                    onMain([order, index, path](MostViewedViewController& self) {
                        self.requestList(order, index + 1, path);
                    });
                    return;
                }
            }
            // Any HTTP response counts as an answer, even a 404, since it shows that the instance
            // can be reached.
            if (!error && order.size() > 1)
                InstanceList::storedLists().answered(order[index]);
            // The string_view makes this compare the text, not the pointers. The second request
            // carries kPopularPath and fails this test, so a 404 there is not asked again but goes
            // on to be parsed.
            if (!error && path == std::string_view(kTopPath) && response && response->statusCode == 404) {
                // Current releases dropped the route; "popular" lists records of the same shape.
                Log::write(std::string(kTopPath) + " answered 404; asking " + kPopularPath);
                // The same index is used again: the instance did answer and merely lacks the
                // route.
                onMain([order, index](MostViewedViewController& self) { self.requestList(order, index, kPopularPath); });
                return;
            }
            std::optional<JsonValue> parsed = data ? Json::parse(*data) : std::nullopt;
            // The log takes at most 2000 characters of the list. It is written before parsed is
            // moved into the main-queue work below.
            Log::write("tempDict = " + (parsed ? Json::serialize(*parsed).substr(0, 2000) : std::string("(null)")));
            const bool transportError = error.has_value();
            onMain([parsed = std::move(parsed), transportError](MostViewedViewController& self) mutable {
                self.listArrived(std::move(parsed), transportError);
            });
        });
}

void MostViewedViewController::listArrived(std::optional<JsonValue> list, bool transportError)
{
    // Cleared first, so that reloadContent, which returns early while a request is in flight,
    // works again from the retry button.
    requestInFlight_ = false;
    // A body that is missing or does not parse leaves this empty without being a transport error;
    // the table is then shown with no rows.
    mostViewedJSON_ = transportError ? std::optional<JsonValue>(errorMarker()) : std::move(list);
    // A list is an array, so an object here is an answer of another kind; one whose "error" text
    // equals kDisabledAnswer sets the flag that numberOfRowsInSection turns into an alert.
    if (mostViewedJSON_ && mostViewedJSON_->is_object()) {
        const JsonValue* answer = mostViewedJSON_->as_object().if_contains("error");
        if (answer && answer->is_string() && answer->get_string() == kDisabledAnswer) {
            flag_ = true;
            Log::write("flag = 1");
        }
    }
    if (transportError) {
        std::weak_ptr<ViewController> weakSelf = weak_from_this();
        // The view owns the button that keeps this action, and the screen owns the view, so the
        // capture must be weak to avoid a cycle.
        loading_.fail(kFailureText, LoadingLook::kRetryTitle, [weakSelf] {
            if (auto self = weakSelf.lock())
                self->reloadContent();
        });
        return;
    }
    loading_.dismiss();
    // Shown before reloadData, because the row count that follows may hide the table again when
    // flag_ is set.
    tableView_->setHidden(false);
    tableView_->reloadData();
}

int MostViewedViewController::numberOfRowsInSection(TableView& tableView, int)
{
    if (flag_) {
        // One alert at a time: the layout may ask for the count several times in a row.
        if (auto shown = disabledAlert_.lock(); !shown || !shown->isVisible()) {
            auto alert = AlertView::create("Oops!", "Server Administrator has disabled this endpoint.", this, "Ok");
            disabledAlert_ = alert;
            alert->show();
        }
        tableView.setHidden(true);
    }
    if (!mostViewedJSON_) {
        Log::write("We're waiting");
        return 0;
    }
    // Objects, such as the error marker or an instance's error answer, have no rows.
    return mostViewedJSON_->is_array() ? int(mostViewedJSON_->as_array().size()) : 0;
}

double MostViewedViewController::heightForRowAtIndexPath(TableView&, const IndexPath&)
{
    return kRowHeight;
}

std::shared_ptr<TableViewCell> MostViewedViewController::cellForRowAtIndexPath(TableView& tableView,
                                                                               const IndexPath& indexPath)
{
    // Static so that the pointer stays valid; a row outside the list is configured from this empty
    // record instead of reading past the array.
    static const JsonValue kEmptyRecord = JsonObject{};
    const JsonValue* record = &kEmptyRecord;
    if (mostViewedJSON_ && mostViewedJSON_->is_array() && indexPath.row >= 0
        && std::size_t(indexPath.row) < mostViewedJSON_->as_array().size())
        record = &mostViewedJSON_->as_array()[std::size_t(indexPath.row)];
    return StoredListRow::configure(tableView, indexPath, *record, *queue_, view());
}

void MostViewedViewController::didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    std::string videoId;
    if (mostViewedJSON_ && mostViewedJSON_->is_array() && indexPath.row >= 0
        && std::size_t(indexPath.row) < mostViewedJSON_->as_array().size())
        videoId = VideoRecord(mostViewedJSON_->as_array()[std::size_t(indexPath.row)], Backend::Invidious)
                      .videoId()
                      .value_or("");
    // A row without a record or without an id passes an empty string, leaving that case to
    // playback_.
    playback_.didSelectRow(tableView, indexPath, videoId);
}

// The alert needs no reaction to its single "Ok" button.
void MostViewedViewController::clickedButtonAtIndex(AlertView&, int) {}

} // namespace quill
