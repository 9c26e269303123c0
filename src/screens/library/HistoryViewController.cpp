/*
 * Lists the stored history in a table whose rows come from entries_, this screen's own copy.
 * showEntries refreshes that copy and everything that depends on whether it is empty; loading,
 * appearing, reloading, clearing and outside change notices all go through it. Deleting one row
 * instead edits entries_ in place, so that the table can animate the removal. The row callbacks
 * index into entries_, so it and the table's rows have to change together.
 */
#include "screens/library/HistoryViewController.h"

#include "library/Library.h"
#include "library/WatchHistory.h"
#include "platform/foundation/Log.h"
#include "platform/media/PlayerViewController.h"
#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/table/TableView.h"
#include "playback/VideoPlayer.h"
#include "screens/library/HistoryTableViewCell.h"

namespace quill {
namespace {
// The strip above the table; the clear button takes 36 of it, with 4 points left above and below.
constexpr double kHeaderHeight = 44;
} // namespace

HistoryViewController::HistoryViewController()
{
    setTitle(kTitle);
}

HistoryViewController::~HistoryViewController() = default;

JsonValue HistoryViewController::recordFor(const HistoryEntry& entry)
{
    JsonArray thumbnails;
    // Without a thumbnail address the array stays empty, rather than holding an item with an empty
    // url.
    if (!entry.thumbnail.empty())
        thumbnails.push_back(JsonObject{{"url", entry.thumbnail}});
    return JsonObject{{"videoId", entry.videoId},
                      {"title", entry.title},
                      {"author", entry.author},
                      {"lengthSeconds", std::int64_t(entry.duration)},
                      {"videoThumbnails", std::move(thumbnails)}};
}

std::string HistoryViewController::watchedText(const HistoryEntry& entry)
{
    std::string text = "Watched " + PlayerViewController::formatTime(entry.position);
    // A duration of 0 counts as unknown and leaves out the second half.
    if (entry.duration > 0)
        text += " of " + PlayerViewController::formatTime(entry.duration);
    return text;
}

void HistoryViewController::loadView()
{
    // Only a starting size: the flexible masks let the root and the table follow the real one.
    auto root = make<View>(Rect{0, 0, 390, 844});
    root->setBackgroundColor(Color::systemBackground());
    root->setAutoresizingMask(Autoresizing::FlexibleSize);

    clearButton_ = make<Button>(kClearTitle);
    clearButton_->setFrame({8, 4, 160, kHeaderHeight - 8});
    root->addSubview(clearButton_);

    tableView_ = make<TableView>(Rect{0, kHeaderHeight, 390, 844 - kHeaderHeight});
    tableView_->setAutoresizingMask(Autoresizing::FlexibleSize);
    tableView_->setAccessibilityLabel("Watch history");
    tableView_->setDataSource(this);
    tableView_->setDelegate(this);
    // Registered under the shared video row identifier, so that a cell asked for by that name is
    // built with the watched bar. cellForRowAtIndexPath still checks the type before it sets the
    // share.
    tableView_->registerClass<HistoryTableViewCell>(FeaturedTableViewCell::kReuseIdentifier);
    root->addSubview(tableView_);

    // Not added to the root: showEntries hands it to the table as its background view while there
    // are no entries.
    emptyLabel_ = make<Label>(tableView_->bounds());
    emptyLabel_->setText(kEmptyText);
    emptyLabel_->setTextAlignment(TextAlignment::Center);
    emptyLabel_->setAlpha(0.6);
    setView(root);

    // The controller owns both buttons and they own these actions, so a strong pointer here would
    // form a cycle and keep the screen alive. The weak pointer is to the base class, hence the
    // cast in each action.
    std::weak_ptr<ViewController> weakSelf = weak_from_this();
    clearButton_->setAction([weakSelf](Button&) {
        if (auto self = std::dynamic_pointer_cast<HistoryViewController>(weakSelf.lock()))
            self->clearHistory();
    });
    editButton_ = std::make_shared<BarButtonItem>(BarButtonItem::SystemItem::Edit, [weakSelf](BarButtonItem&) {
        if (auto self = std::dynamic_pointer_cast<HistoryViewController>(weakSelf.lock()))
            self->Edit();
    });
    navigationItem().setRightBarButtonItem(editButton_);
}

void HistoryViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    videoPlayer_ = VideoPlayer::create();
    historyChanged_ = NotificationCenter::defaultCenter().addObserver(
        WatchHistory::kDidChangeNotification, &Library::history(), [this](const Notification&) {
            // Changes come from this thread (the player, this screen); ours are shown already.
            if (!editingHistory_)
                showEntries();
        });
    // Needs the table, the label and both buttons, which loadView has made by now.
    showEntries();
}

void HistoryViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    showEntries(); // another process may have written meanwhile
}

void HistoryViewController::reloadContent()
{
    showEntries();
}

void HistoryViewController::showEntries()
{
    entries_ = Library::history().entries();
    const bool empty = entries_.empty();
    tableView_->setBackgroundView(empty ? emptyLabel_ : nullptr);
    tableView_->setSeparatorStyle(empty ? TableViewCellSeparatorStyle::None : TableViewCellSeparatorStyle::SingleLine);
    clearButton_->setEnabled(!empty);
    editButton_->setEnabled(!empty);
    // The Edit button has just been disabled, so the user could not leave Edit mode by it. Edit()
    // toggles, and the isEditing check makes sure that it can only switch the mode off here.
    if (empty && tableView_->isEditing())
        Edit();
    tableView_->reloadData();
}

void HistoryViewController::Edit()
{
    // The mode is read from the table rather than kept in a flag here, so the button's title is
    // derived from the same value the table is given.
    const bool editing = !tableView_->isEditing();
    tableView_->setEditing(editing, true);
    editButton_->setTitle(editing ? BarButtonItem::titleForSystemItem(BarButtonItem::SystemItem::Done)
                                  : BarButtonItem::titleForSystemItem(BarButtonItem::SystemItem::Edit));
}

void HistoryViewController::clearHistory()
{
    // Only asks; the history is emptied in clickedButtonAtIndex, which the alert calls on this
    // delegate.
    AlertView::create(kClearTitle, kClearMessage, this, kCancelButton, {kClearButton})->show();
}

void HistoryViewController::clickedButtonAtIndex(AlertView&, int buttonIndex)
{
    // Index 1 is Clear, the first button after Cancel; any other index leaves the history alone.
    if (buttonIndex != 1)
        return;
    // This alert has no delegate, so its button does not come back into this method.
    if (!Library::history().clear())
        AlertView::create("Oops!", "The watch history could not be cleared.", nullptr, "Ok")->show();
    // Runs after a failure too, so the list shows what the history really holds.
    showEntries();
}

int HistoryViewController::numberOfRowsInSection(TableView&, int)
{
    return int(entries_.size());
}

double HistoryViewController::heightForRowAtIndexPath(TableView&, const IndexPath&)
{
    return kRowHeight;
}

std::shared_ptr<TableViewCell> HistoryViewController::cellForRowAtIndexPath(TableView& tableView,
                                                                            const IndexPath& indexPath)
{
    // A row outside entries_ gets a blank entry instead of a read past the end.
    const bool known = indexPath.row >= 0 && std::size_t(indexPath.row) < entries_.size();
    const HistoryEntry entry = known ? entries_[std::size_t(indexPath.row)] : HistoryEntry{};
    auto cell = VideoRow::configure(tableView, indexPath, recordFor(entry), rowSource_, shared_from_this());
    cell->detailButton().setHidden(true); // a row plays its video; there is nothing more to show
    // Set after configure, so that the watched text is what the views label ends up showing.
    cell->viewsLabel().setText(watchedText(entry));
    if (auto* row = dynamic_cast<HistoryTableViewCell*>(cell.get()))
        row->setWatchedFraction(entry.watchedFraction());
    return cell;
}

void HistoryViewController::didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    tableView.deselectRowAtIndexPath(indexPath, true);
    if (indexPath.row < 0 || std::size_t(indexPath.row) >= entries_.size())
        return;
    // Inside a navigation controller the player is given that controller's view, otherwise this
    // screen's own.
    NavigationController* nav = navigationController();
    videoPlayer_->playVideo(entries_[std::size_t(indexPath.row)].videoId, nav ? nav->view() : view());
}

bool HistoryViewController::canEditRowAtIndexPath(TableView&, const IndexPath&)
{
    return true;
}

void HistoryViewController::commitEditingStyle(TableView& tableView, TableViewCellEditingStyle editingStyle,
                                               const IndexPath& indexPath)
{
    if (editingStyle != TableViewCellEditingStyle::Delete || indexPath.row < 0
        || std::size_t(indexPath.row) >= entries_.size())
        return;
    const std::size_t row = std::size_t(indexPath.row);
    // Holds back the observer while remove posts its change. Otherwise showEntries would refresh
    // entries_ first and the erase below would drop a second entry: removing row 1 of A, B, C
    // would leave A, C after the refresh and only A after the erase.
    editingHistory_ = true;
    const bool removed = Library::history().remove(entries_[row].videoId);
    editingHistory_ = false;
    if (!removed) {
        Log::write("History: " + entries_[row].videoId + " not removed, the history file could not be written");
        return; // the row stays, as the entry does
    }
    // The entry goes before the table is told, so that numberOfRowsInSection already gives the
    // lower count when the table asks.
    entries_.erase(entries_.begin() + std::ptrdiff_t(row));
    tableView.deleteRowsAtIndexPaths({indexPath}, TableViewRowAnimation::Fade);
    // After the last row this brings up the empty text, disables the buttons and leaves Edit mode.
    if (entries_.empty())
        showEntries();
}

} // namespace quill
