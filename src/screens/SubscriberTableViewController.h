#pragma once

#include "platform/foundation/Json.h"
#include "platform/ui/TableViewController.h"

#include <memory>
#include <optional>
#include <string>

namespace quill {

class ApplicationContext;
class Button;
class YoutubeAPI;

// The signed-in user's subscriptions: one row per channel (title, "Subscribed on: <date>",
// thumbnail), the first page of 50 as the Data API gives it. The list is asked once, when
// the view loads, synchronously, with the access token stored at that moment; signed out, or
// when the request fails, the table stays empty and nothing is said. A row (or its detail
// button) opens the channel's videos ("SubscriberToVideosPush").
//
// Threads: main thread only, but for the thumbnail loads, which run on a background queue
// and hand their image to the main queue (see VideoRow: the same rules, on this cell).
class SubscriberTableViewController : public TableViewController {
public:
    static constexpr const char* kVideosSegue = "SubscriberToVideosPush";
    static constexpr const char* kSubscribedFormat = "Subscribed on: ";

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

    // The parsed answer; nullopt when signed out or nothing usable came back.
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
        // The absolute address of "thumbnails"."medium"."url" ("//host/..." takes https; a
        // path alone has no origin to go with and gives none): the thumbnail cache's key.
        std::optional<std::string> thumbnail;
        // thumbnail is an http or https address: fetched when the cache does not hold it.
        bool fetchesThumbnail = false;
    };
    static Row rowFor(const JsonValue* item);

private:
    // Element row of "items", or nullptr.
    const JsonValue* itemAt(int row) const;
    std::size_t rowCount() const;
    // The channel identifier of the row a cell (or a view inside it) shows, "" when none.
    std::string channelIDForRow(std::optional<IndexPath> indexPath) const;

    ApplicationContext* delegate_ = nullptr;
    std::unique_ptr<YoutubeAPI> youtubeAPI_;
    std::optional<JsonObject> subscriptionsDict_;
    std::optional<IndexPath> pressedRow_;
};

} // namespace quill
