#include "screens/SubscriberTableViewController.h"

#include "account/GoogleOAuth.h"
#include "account/YoutubeAPI.h"
#include "context/ApplicationContext.h"
#include "platform/keychain/Keychain.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "screens/SubscriberTableViewCell.h"
#include "screens/VideoRow.h"
#include "screens/VideosTableViewController.h"

namespace quill {
namespace {

constexpr const char* kPlaceholderName = "noimage";

const JsonValue* path(const JsonValue* value, std::initializer_list<std::string_view> keys)
{
    for (std::string_view key : keys) {
        if (!value)
            return nullptr;
        value = Json::find(*value, key);
    }
    return value;
}

std::string stringAt(const JsonValue* value, std::initializer_list<std::string_view> keys)
{
    const JsonValue* found = path(value, keys);
    return found && found->is_string() ? std::string(found->get_string()) : std::string();
}

bool isHttpAddress(const std::string& url)
{
    const std::string origin = VideoRow::originOf(url);
    return origin.starts_with("http://") || origin.starts_with("https://");
}

} // namespace

SubscriberTableViewController::SubscriberTableViewController()
{
    registerSegue(kVideosSegue, [] { return make<VideosTableViewController>(); });
}

SubscriberTableViewController::~SubscriberTableViewController() = default;

std::string SubscriberTableViewController::subscribedText(std::string_view publishedAt)
{
    // Ten characters, not bytes: a malformed value must not be cut inside a character.
    std::size_t end = 0;
    for (int characters = 0; end < publishedAt.size() && characters < 10; ++characters) {
        ++end;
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
    row.thumbnail = VideoRow::absoluteThumbnailAddress(stringAt(snippet, {"thumbnails", "medium", "url"}), "");
    row.fetchesThumbnail = row.thumbnail && isHttpAddress(*row.thumbnail);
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
}

std::size_t SubscriberTableViewController::rowCount() const
{
    if (!subscriptionsDict_)
        return 0;
    const JsonValue* items = subscriptionsDict_->if_contains("items");
    return items && items->is_array() ? items->as_array().size() : 0;
}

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

    if (!row.thumbnail)
        return cell; // no address: the placeholder stays
    if (VideoRow::showCachedThumbnail(*cell, *row.thumbnail))
        return cell;
    if (!row.fetchesThumbnail)
        return cell;
    VideoRow::fetchThumbnail(*row.thumbnail, cell, std::static_pointer_cast<TableView>(tableView.shared_from_this()),
                             indexPath, shared_from_this());
    return cell;
}

void SubscriberTableViewController::didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    auto cell = tableView.cellForRowAtIndexPath(indexPath);
    performSegueWithIdentifier(kVideosSegue, cell.get());
}

void SubscriberTableViewController::buttonWasPressed(Button& sender)
{
    if (sender.tag() < 0 || std::size_t(sender.tag()) >= rowCount())
        return;
    pressedRow_ = IndexPath::indexPathForRow(sender.tag(), 0);
    performSegueWithIdentifier(kVideosSegue, &sender);
    pressedRow_.reset();
}

std::string SubscriberTableViewController::channelIDForRow(std::optional<IndexPath> indexPath) const
{
    if (!indexPath)
        return {};
    return rowFor(itemAt(indexPath->row)).channelID;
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
    videos->setChannelID(channelIDForRow(row));
    if (row) { // what following the channel keeps of it
        const Row shown = rowFor(itemAt(row->row));
        videos->setChannelName(shown.title);
        videos->setChannelAvatar(shown.thumbnail.value_or(""));
    }
}

} // namespace quill
