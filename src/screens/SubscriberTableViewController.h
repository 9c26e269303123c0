#pragma once

#include "platform/foundation/Json.h"
#include "platform/ui/table/TableViewController.h"

#include <memory>
#include <optional>
#include <string>

namespace quill {

class ApplicationContext;
class Button;
class YoutubeAPI;

// The signed-in user's subscriptions: one row per channel (title, "Subscribed on: <date>",
// thumbnail), alphabetical as the Data API gives them. The list is asked once, when the view
// loads, with the access token stored at that moment: the first page of 50 synchronously,
// then the pages after it one at a time in the background, each appended in order as it
// arrives, up to kMaximumRows. Signed out, or when the first request fails, the table stays
// empty and nothing is said; a later page that fails ends the list there (the rows shown
// stay, the log says why). A row (or its detail button) opens the channel's videos
// ("SubscriberToVideosPush"), handing over the channel's id and title.
//
// Threads: main thread only, but for the later pages and the thumbnail loads, which run on
// background queues and hand their results to the main queue (thumbnails: see VideoRow, the
// same rules on this cell).
class SubscriberTableViewController : public TableViewController {
public:
    static constexpr const char* kVideosSegue = "SubscriberToVideosPush";
    static constexpr const char* kSubscribedFormat = "Subscribed on: ";
    static constexpr std::size_t kMaximumRows = 1000;

    SubscriberTableViewController();
    ~SubscriberTableViewController() override;

    void viewDidLoad() override;
    void prepareForSegue(StoryboardSegue& segue, Responder* sender) override;
    // The detail button's action: opens the channel of its row, as selecting the row does.
    void buttonWasPressed(Button& sender);

    int numberOfRowsInSection(TableView& tableView, int section) override;
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    double heightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;

    // The first page's answer with the items of the later pages appended to its "items";
    // nullopt when signed out or nothing usable came back.
    const std::optional<JsonObject>& subscriptionsDict() const { return subscriptionsDict_; }
    const YoutubeAPI* youtubeAPI() const { return youtubeAPI_.get(); }

    // "Subscribed on: " and the first 10 characters of publishedAt (the date part).
    static std::string subscribedText(std::string_view publishedAt);

    // What a row shows of one element of "items" (nullptr: none), read from its "snippet": a
    // text missing or of another type reads as "".
    struct Row {
        std::string title;        // "title"
        std::string subscribed;   // subscribedText of "publishedAt"
        std::string channelID;    // "resourceId"."channelId"
        // The absolute address of the "url" of "thumbnails" "medium", else "high", else
        // "default" ("//host/..." takes https; a path alone has no origin to go with and gives
        // none): the thumbnail cache's key.
        std::optional<std::string> thumbnail;
        // thumbnail is an http or https address: fetched when the cache does not hold it.
        bool fetchesThumbnail = false;
    };
    static Row rowFor(const JsonValue* item);

private:
    // Element row of "items", or nullptr.
    const JsonValue* itemAt(int row) const;
    std::size_t rowCount() const;
    // What the row at indexPath shows (an empty row when none).
    Row rowAt(std::optional<IndexPath> indexPath) const;
    // Asks the page that pageToken names in the background; appendPage takes it.
    void loadPageAfter(std::string pageToken);
    void appendPage(const std::string& pageToken, std::optional<JsonObject> page, const std::string& failure);

    ApplicationContext* delegate_ = nullptr;
    std::shared_ptr<const YoutubeAPI> youtubeAPI_; // shared with the page loads in flight
    std::optional<JsonObject> subscriptionsDict_;
    std::optional<IndexPath> pressedRow_;
};

} // namespace quill
