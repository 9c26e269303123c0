/*
 * Keeps ids and records as two parallel lists behind one table, with a counter deciding which
 * asynchronous pass may fill the records. Refresh reads the ids from the settings store and queues
 * getVideoJSON on the main queue; its callback stores the records, clears resolving_ and reloads
 * the table. A deletion changes the store first and the two lists only when that write succeeded.
 * When nothing is stored, favoritesEmpty_ says so rather than favoritesArray_, because the array
 * keeps its former ids.
 */
#include "screens/FavoritesViewController.h"

#include "catalogue/VideoRecord.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/threads/OperationQueue.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/Color.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewCell.h"
#include "playback/VideoRecordBatch.h"
#include "screens/rows/FeaturedTableViewCell.h"
#include "screens/rows/StoredListRow.h"

#include <algorithm>

namespace quill {
namespace {

std::string describeList(const std::vector<std::string>& ids)
{
    JsonArray list;
    for (const auto& id : ids)
        list.emplace_back(id);
    return Json::serialize(list);
}

// Removes the occurrence-th (0-based) string equal to id from stored, or its last one when
// it holds fewer; true when one was removed.
bool removeOccurrence(JsonArray& stored, const std::string& id, std::size_t occurrence)
{
    // Remembers the latest match, for the case where the list has lost entries since the row was
    // read. With stored a, 5, b, a and id a, occurrence 1 gives index 3; the number 5 is passed
    // over without being counted. Occurrence 2 is not found, so the entry at index 3 goes instead.
    std::optional<std::size_t> last;
    std::size_t seen = 0;
    for (std::size_t i = 0; i < stored.size(); ++i) {
        if (!stored[i].is_string() || stored[i].get_string() != id)
            continue;
        if (seen++ == occurrence) {
            stored.erase(stored.begin() + std::ptrdiff_t(i));
            return true;
        }
        last = i;
    }
    if (!last)
        return false;
    stored.erase(stored.begin() + std::ptrdiff_t(*last));
    return true;
}

} // namespace

FavoritesViewController::FavoritesViewController() : playback_(*this) {}

// Defined here because the header only forward-declares OperationQueue, and destroying the
// unique_ptr queue_ needs the complete type.
FavoritesViewController::~FavoritesViewController() = default;

// Uses the id for both fields, so that the row has a title to show and the record still carries a
// video id for a tap.
JsonValue FavoritesViewController::placeholderRecord(const std::string& videoId)
{
    return JsonObject{{"videoId", videoId}, {"title", videoId}};
}

void FavoritesViewController::loadView()
{
    auto root = make<View>(Rect{0, 0, 390, 844});
    root->setBackgroundColor(Color::systemBackground());
    root->setAutoresizingMask(Autoresizing::FlexibleSize);

    tableView_ = make<TableView>(root->bounds());
    tableView_->setAutoresizingMask(Autoresizing::FlexibleSize);
    tableView_->setAccessibilityLabel("Favourite videos");
    tableView_->setDataSource(this);
    tableView_->setDelegate(this);
    root->addSubview(tableView_);
    setView(root);

    // The bar buttons hold the screen weakly: the navigation item they sit in is the screen's.
    std::weak_ptr<ViewController> weakSelf = weak_from_this();
    auto refresh = std::make_shared<BarButtonItem>(BarButtonItem::SystemItem::Refresh, [weakSelf](BarButtonItem&) {
        if (auto self = std::dynamic_pointer_cast<FavoritesViewController>(weakSelf.lock()))
            self->Refresh();
    });
    auto edit = std::make_shared<BarButtonItem>(BarButtonItem::SystemItem::Edit, [weakSelf](BarButtonItem&) {
        if (auto self = std::dynamic_pointer_cast<FavoritesViewController>(weakSelf.lock()))
            self->Edit();
    });
    navigationItem().setLeftBarButtonItem(refresh);
    navigationItem().setRightBarButtonItem(edit);
    refreshButton_ = refresh;
    editButton_ = edit;
}

void FavoritesViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    // Refresh only queues the resolving pass, so queue_ exists by the time that pass lists rows
    // and cellForRowAtIndexPath dereferences it. Clearing favoritesJSON_ makes
    // numberOfRowsInSection give 0 until then.
    Refresh();
    favoritesJSON_.reset();
    queue_ = std::make_unique<OperationQueue>();
}

void FavoritesViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    if (!appearedBefore_) {
        appearedBefore_ = true; // the view has just loaded and read the list
        return;
    }
    const std::vector<std::string> stored = FavoritesList(UserDefaults::standardUserDefaults()).ids();
    // An empty store calls for a refresh only if the screen is not in its empty state yet.
    // Otherwise the flag is tested before the ids, as favoritesArray_ is not cleared when the list
    // empties: if a, b was emptied and then stored again, the ids compare equal, but
    // favoritesEmpty_ still forces the refresh.
    if (stored.empty() ? !favoritesEmpty_ : (favoritesEmpty_ || stored != favoritesArray_))
        Refresh();
}

void FavoritesViewController::Refresh()
{
    Log::write("favoritesArrayBefore = " + describeList(favoritesArray_));
    UserDefaults& store = UserDefaults::standardUserDefaults();
    store.synchronize(); // ids may have been written by another process since launch
    const std::optional<JsonValue> stored = store.objectForKey(kFavoritesKey);
    Log::write("favoritesArrayBefore = " + (stored ? Json::serialize(*stored) : std::string("(null)")));

    // A missing value, or one that is not an array, leaves ids empty and ends in the empty branch
    // below.
    std::vector<std::string> ids;
    if (stored && stored->is_array()) {
        for (const JsonValue& entry : stored->get_array()) {
            if (entry.is_string())
                ids.emplace_back(entry.get_string());
            else
                Log::write("favorites: an entry that is not an id is left as it is: " + Json::serialize(entry));
        }
    }
    if (!ids.empty()) {
        favoritesEmpty_ = false;
        favoritesArray_ = std::move(ids);
        Log::write("favoritesArray = " + describeList(favoritesArray_));
        if (auto edit = editButton())
            edit->setEnabled(true);
        // Numbers the pass so that refreshes in quick succession cost one resolving run: if passes
        // 1 and 2 are queued before the main queue gets to them, the operation for 1 finds
        // passesScheduled_ at 2 and does nothing.
        const std::uint64_t pass = ++passesScheduled_;
        std::weak_ptr<ViewController> weakSelf = weak_from_this();
        OperationQueue::mainQueue().addOperation([weakSelf, pass] {
            auto self = std::dynamic_pointer_cast<FavoritesViewController>(weakSelf.lock());
            if (self && self->passesScheduled_ == pass)
                self->getVideoJSON();
        });
        return;
    }
    // The counter stays as it is, so a pass already running may still deliver its records; the
    // flag keeps the row count at 0 regardless.
    favoritesEmpty_ = true;
    Log::write("favoritesEmpty = 1");
    if (auto right = navigationItem().rightBarButtonItem())
        right->setEnabled(false);
    if (tableView_)
        tableView_->reloadData();
}

void FavoritesViewController::getVideoJSON()
{
    resolving_ = true;
    std::weak_ptr<ViewController> weakSelf = weak_from_this();
    // The callback carries its own copy of the ids, because favoritesArray_ may be replaced while
    // the requests run and resolved is indexed by position in the list that was sent. If Refresh
    // has scheduled pass 2 meanwhile, the answer of pass 1 is dropped and resolving_ stays true
    // until pass 2 is listed.
    VideoRecordBatch::resolve(favoritesArray_, [weakSelf, pass = passesScheduled_, ids = favoritesArray_](
                                                   VideoRecordBatch::Records resolved) {
        auto self = std::dynamic_pointer_cast<FavoritesViewController>(weakSelf.lock());
        if (!self || self->passesScheduled_ != pass)
            return; // gone, or a later pass will list the rows
        std::vector<JsonValue> records;
        records.reserve(ids.size());
        for (std::size_t i = 0; i < ids.size(); ++i) {
            if (!resolved[i])
                Log::write("favorites: no record for " + ids[i] + "; its row shows the id");
            records.push_back(resolved[i] ? std::move(*resolved[i]) : placeholderRecord(ids[i]));
        }
        self->favoritesJSON_ = std::move(records);
        self->resolving_ = false;
        self->tableView_->reloadData();
    });
}

void FavoritesViewController::Edit()
{
    // The button says what a press does next: "Edit" starts editing, "Done" ends it (rows
    // play again).
    const bool editing = !tableView_->isEditing();
    tableView_->setEditing(editing, true);
    if (auto edit = editButton())
        edit->setTitle(editing ? "Done" : "Edit");
}

void FavoritesViewController::reloadContent()
{
    Refresh();
}

int FavoritesViewController::numberOfRowsInSection(TableView&, int)
{
    if (favoritesEmpty_ || !favoritesJSON_) {
        Log::write("We are returning 0");
        return 0;
    }
    // Between a refresh and the end of its pass the ids are new and the records old; with 5 ids
    // and 3 records the smaller count, 3, keeps each row within both lists.
    return int(std::min(favoritesArray_.size(), favoritesJSON_->size()));
}

double FavoritesViewController::heightForRowAtIndexPath(TableView&, const IndexPath&)
{
    return kRowHeight;
}

std::shared_ptr<TableViewCell> FavoritesViewController::cellForRowAtIndexPath(TableView& tableView,
                                                                              const IndexPath& indexPath)
{
    static const JsonValue kEmptyRecord = JsonObject{};
    const JsonValue* record = &kEmptyRecord;
    if (favoritesJSON_ && indexPath.row >= 0 && std::size_t(indexPath.row) < favoritesJSON_->size())
        record = &(*favoritesJSON_)[std::size_t(indexPath.row)];
    return StoredListRow::configure(tableView, indexPath, *record, *queue_, view());
}

void FavoritesViewController::didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    if (resolving_) {
        tableView.deselectRowAtIndexPath(indexPath, true);
        return;
    }
    std::string videoId;
    // Negative rows become 0 before the cast, which would otherwise turn -1 into a huge index. The
    // id is taken from the record first, and from favoritesArray_ at the same position if the
    // record has none.
    const std::size_t row = std::size_t(std::max(indexPath.row, 0));
    if (favoritesJSON_ && row < favoritesJSON_->size())
        videoId = VideoRecord((*favoritesJSON_)[row], Backend::Invidious).videoId().value_or("");
    if (videoId.empty() && row < favoritesArray_.size())
        videoId = favoritesArray_[row];
    playback_.didSelectRow(tableView, indexPath, videoId);
}

bool FavoritesViewController::canEditRowAtIndexPath(TableView&, const IndexPath&)
{
    return true;
}

void FavoritesViewController::commitEditingStyle(TableView& tableView, TableViewCellEditingStyle editingStyle,
                                                 const IndexPath& indexPath)
{
    if (editingStyle != TableViewCellEditingStyle::Delete)
        return;
    Log::write("indexPath.row = " + std::to_string(indexPath.row));
    if (resolving_ || !favoritesJSON_ || indexPath.row < 0 || std::size_t(indexPath.row) >= favoritesArray_.size()
        || std::size_t(indexPath.row) >= favoritesJSON_->size())
        return;
    const std::size_t row = std::size_t(indexPath.row);
    const std::string id = favoritesArray_[row];
    // Counts the equal ids above the row to say which duplicate is meant: for a, b, a and row 2
    // the result is 1, the second a. The row number itself would not do for the stored list, since
    // non-string entries there get no row.
    const auto occurrence = std::size_t(std::count(favoritesArray_.begin(), favoritesArray_.begin() + std::ptrdiff_t(row), id));

    // What is stored now, not what was read at the refresh: another process may have added.
    const bool written = UserDefaults::standardUserDefaults().updateObjectForKey(
        kFavoritesKey, [&](const JsonValue* current) -> std::optional<JsonValue> {
            if (!current)
                return std::nullopt;
            if (!current->is_array())
                return *current; // not a list any more: nothing of ours to remove
            JsonArray list = current->get_array();
            removeOccurrence(list, id, occurrence);
            if (list.empty())
                return std::nullopt;
            return JsonValue(std::move(list));
        });
    if (!written) {
        Log::write("favorites: " + id + " not removed, the store could not be written");
        return; // the row stays, as the store does
    }
    // Both lists lose the same position, which keeps ids and records aligned. They do so before
    // the table is told, so a row count asked for during the deletion is already the new one.
    favoritesArray_.erase(favoritesArray_.begin() + std::ptrdiff_t(row));
    favoritesJSON_->erase(favoritesJSON_->begin() + std::ptrdiff_t(row));
    Log::write("favoritesArray = " + describeList(favoritesArray_));
    tableView.deleteRowsAtIndexPaths({indexPath}, TableViewRowAnimation::Fade);
}

} // namespace quill
