#include "screens/SubscriberTableViewController.h"

#include "account/GoogleOAuth.h"
#include "account/YoutubeAPI.h"
#include "context/ApplicationContext.h"
#include "platform/foundation/threads/BackgroundWork.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/loading/URL.h"
#include "platform/keychain/Keychain.h"
#include "platform/ui/controls/ActivityIndicatorView.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Image.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/navigation/NavigationBar.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/table/TableView.h"
#include "screens/rows/SubscriberTableViewCell.h"
#include "screens/rows/VideoRow.h"
#include "screens/VideosTableViewController.h"

namespace quill {
namespace {

constexpr const char* kPlaceholderName = "noimage";

// Follows keys one level at a time and stops with nullptr at the first one missing. A null start
// is accepted, so a lookup can begin from the result of an earlier one that found nothing.
const JsonValue* path(const JsonValue* value, std::initializer_list<std::string_view> keys)
{
    for (std::string_view key : keys) {
        if (!value)
            return nullptr;
        value = Json::find(*value, key);
    }
    return value;
}

// A missing value, a value of another type and an empty string all come back as "", so callers
// cannot tell them apart.
std::string stringAt(const JsonValue* value, std::initializer_list<std::string_view> keys)
{
    const JsonValue* found = path(value, keys);
    return found && found->is_string() ? std::string(found->get_string()) : std::string();
}

// The first non-empty thumbnail address, by the size rows show best.
std::string thumbnailAt(const JsonValue* snippet)
{
    for (std::string_view size : {"medium", "high", "default"})
        if (std::string url = stringAt(snippet, {"thumbnails", size, "url"}); !url.empty())
            return url;
    return {};
}

// The "items" list of an answer, or nullptr.
JsonArray* itemsOf(JsonObject& answer)
{
    JsonValue* items = answer.if_contains("items");
    return items && items->is_array() ? &items->as_array() : nullptr;
}

} // namespace

SubscriberTableViewController::SubscriberTableViewController()
{
    setTitle("Subscriptions");
    registerSegue(kVideosSegue, [] { return make<VideosTableViewController>(); });
}

SubscriberTableViewController::~SubscriberTableViewController() = default;

std::string SubscriberTableViewController::subscribedText(std::string_view publishedAt)
{
    // Ten characters, not bytes: a malformed value must not be cut inside a character.
    std::size_t end = 0;
    // Each pass takes one lead byte plus its continuation bytes. "2021-03-04T05:06:07Z" stops at
    // "2021-03-04"; a shorter value is kept whole, and an empty one leaves just the prefix.
    for (int characters = 0; end < publishedAt.size() && characters < 10; ++characters) {
        ++end;
        // UTF-8 continuation bytes have the bit form 10xxxxxx, which the 0xC0 mask isolates.
        while (end < publishedAt.size() && (static_cast<unsigned char>(publishedAt[end]) & 0xC0) == 0x80)
            ++end;
    }
    return std::string(kSubscribedFormat) + std::string(publishedAt.substr(0, end));
}

SubscriberTableViewController::Row SubscriberTableViewController::rowFor(const JsonValue* item)
{
    const JsonValue* snippet = path(item, {"snippet"});
    Row row;
    row.title = stringAt(snippet, {"title"});
    row.subscribed = subscribedText(stringAt(snippet, {"publishedAt"}));
    row.channelID = stringAt(snippet, {"resourceId", "channelId"});
    row.thumbnail = URL::recordAddress(thumbnailAt(snippet), "");
    row.fetchesThumbnail = row.thumbnail && URL::isHttpAddress(*row.thumbnail);
    return row;
}

void SubscriberTableViewController::viewDidLoad()
{
    TableViewController::viewDidLoad();
    if (NavigationController* nav = navigationController())
        nav->navigationBar().setTranslucent(false);
    delegate_ = ApplicationContext::shared();
    tableView()->setAccessibilityLabel("Subscriptions");

    youtubeAPI_ = YoutubeAPI::initWithToken(Keychain::shared().stringForKey(GoogleOAuth::kAccessTokenItem));
    subscriptionsDict_.reset();
    if (youtubeAPI_)
        subscriptionsDict_ = youtubeAPI_->getSubscriptions();
    tableView()->reloadData();
    if (subscriptionsDict_ && itemsOf(*subscriptionsDict_))
        if (auto next = YoutubeAPI::nextPageTokenIn(*subscriptionsDict_))
            loadPageAfter(std::move(*next));
}

void SubscriberTableViewController::loadPageAfter(std::string pageToken)
{
    struct Page {
        std::optional<JsonObject> answer;
        std::string failure;
    };
    std::weak_ptr<ViewController> weakSelf = weak_from_this();
    BackgroundWork::run(
        DispatchQueue::Priority::Default,
        [api = youtubeAPI_, pageToken] {
            Page page;
            page.answer = api->getSubscriptions(pageToken, &page.failure);
            return page;
        },
        [weakSelf, pageToken](Page page) {
            if (auto self = std::dynamic_pointer_cast<SubscriberTableViewController>(weakSelf.lock()))
                self->appendPage(pageToken, std::move(page.answer), page.failure);
        });
}

void SubscriberTableViewController::appendPage(const std::string& pageToken, std::optional<JsonObject> page,
                                               const std::string& failure)
{
    JsonArray* items = page ? itemsOf(*page) : nullptr;
    if (!items) {
        Log::write("Subscriptions: the page after row " + std::to_string(rowCount()) + " could not be loaded ("
                   + (page ? std::string("the answer holds no list of subscriptions") : failure)
                   + "); the list ends there");
        return;
    }
    JsonArray& shown = *itemsOf(*subscriptionsDict_);
    for (auto& item : *items) {
        if (shown.size() >= kMaximumRows)
            break;
        shown.push_back(std::move(item));
    }
    tableView()->reloadData();
    // A page that brings nothing or names itself again would never end the list.
    auto next = YoutubeAPI::nextPageTokenIn(*page);
    if (next && *next != pageToken && !items->empty() && shown.size() < kMaximumRows)
        loadPageAfter(std::move(*next));
}

std::size_t SubscriberTableViewController::rowCount() const
{
    if (!subscriptionsDict_)
        return 0;
    const JsonValue* items = subscriptionsDict_->if_contains("items");
    return items && items->is_array() ? items->as_array().size() : 0;
}

// rowCount has already checked that "items" exists and is an array, so the unchecked-looking
// access below cannot fail for a row in range. The pointer refers into subscriptionsDict_ and is
// valid until that is replaced.
const JsonValue* SubscriberTableViewController::itemAt(int row) const
{
    if (row < 0 || std::size_t(row) >= rowCount())
        return nullptr;
    return &subscriptionsDict_->at("items").as_array()[std::size_t(row)];
}

int SubscriberTableViewController::numberOfRowsInSection(TableView&, int)
{
    return int(rowCount());
}

double SubscriberTableViewController::heightForRowAtIndexPath(TableView&, const IndexPath&)
{
    return SubscriberTableViewCell::kRowHeight;
}

std::shared_ptr<TableViewCell> SubscriberTableViewController::cellForRowAtIndexPath(TableView& tableView,
                                                                                    const IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<SubscriberTableViewCell>(
        tableView.dequeueReusableCellWithIdentifier(SubscriberTableViewCell::kReuseIdentifier));
    if (!cell)
        cell = make<SubscriberTableViewCell>(TableViewCellStyle::Default, SubscriberTableViewCell::kReuseIdentifier);

    const Row row = rowFor(itemAt(indexPath.row));
    cell->loadingIndicator().setHidden(false);
    cell->loadingIndicator().startAnimating();
    cell->thumbImage().setImage(Image::imageNamed(kPlaceholderName));
    cell->titleLabel().setText(row.title);
    cell->subscribedLabel().setText(row.subscribed);
    cell->detailButton().setTag(indexPath.row);
    std::weak_ptr<ViewController> weakSelf = weak_from_this();
    cell->detailButton().setAction([weakSelf](Button& sender) {
        if (auto self = std::dynamic_pointer_cast<SubscriberTableViewController>(weakSelf.lock()))
            self->buttonWasPressed(sender);
    });

    if (row.thumbnail && VideoRow::showCachedThumbnail(*cell, *row.thumbnail))
        return cell;
    if (!row.fetchesThumbnail) {
        // No picture will come: the placeholder stays, without a spinner.
        cell->loadingIndicator().stopAnimating();
        cell->loadingIndicator().setHidden(true);
        return cell;
    }
    VideoRow::fetchThumbnail(*row.thumbnail, cell, std::static_pointer_cast<TableView>(tableView.shared_from_this()),
                             indexPath, shared_from_this());
    return cell;
}

void SubscriberTableViewController::didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    // The cell travels as the sender, and prepareForSegue turns it back into a row.
    auto cell = tableView.cellForRowAtIndexPath(indexPath);
    performSegueWithIdentifier(kVideosSegue, cell.get());
}

void SubscriberTableViewController::buttonWasPressed(Button& sender)
{
    // The tag is checked against the current count, so a press for a row that does not exist opens
    // nothing.
    if (sender.tag() < 0 || std::size_t(sender.tag()) >= rowCount())
        return;
    // Set just for the duration of the segue. The button is not a cell, so prepareForSegue could
    // not find its row from the sender; left set, it would override the row of a later selection.
    pressedRow_ = IndexPath::indexPathForRow(sender.tag(), 0);
    performSegueWithIdentifier(kVideosSegue, &sender);
    pressedRow_.reset();
}

SubscriberTableViewController::Row SubscriberTableViewController::rowAt(std::optional<IndexPath> indexPath) const
{
    return rowFor(indexPath ? itemAt(indexPath->row) : nullptr);
}

void SubscriberTableViewController::prepareForSegue(StoryboardSegue& segue, Responder* sender)
{
    TableViewController::prepareForSegue(segue, sender);
    auto* videos = dynamic_cast<VideosTableViewController*>(segue.destinationViewController().get());
    if (!videos)
        return;
    std::optional<IndexPath> row = pressedRow_;
    if (!row) {
        if (auto* cell = dynamic_cast<TableViewCell*>(sender))
            row = tableView()->indexPathForCell(cell);
    }
    const Row chosen = rowAt(row);
    videos->setChannelID(chosen.channelID);
    videos->setChannelTitle(chosen.title); // also what following the channel keeps of it
    videos->setChannelAvatar(chosen.thumbnail.value_or(""));
}

} // namespace quill
