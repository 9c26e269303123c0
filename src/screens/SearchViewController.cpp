/*
 * Runs two tables through one data source and delegate, this object, which tells them apart by
 * address. Typed text moves through waitingText_ to a numbered background request, whose answer
 * replaces suggestionResults_ on the main queue. A chosen suggestion or the search key instead
 * calls search(), which blocks until searchResults_ has been replaced. search() does not reload
 * the result table, so its callers follow it with showResults(). The request number and the send
 * time together decide whether an answer still counts and whether a new text may go out.
 */
#include "screens/SearchViewController.h"

#include "context/ApplicationContext.h"
#include "catalogue/KestrelUtils.h"
#include "catalogue/VideoRecord.h"
#include "platform/foundation/threads/BackgroundWork.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/threads/DispatchQueue.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Utf16.h"
#include "platform/ui/Color.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/controls/SearchBar.h"
#include "platform/ui/controls/SearchDisplayController.h"
#include "playback/VideoPlayer.h"
#include "screens/rows/FeaturedTableViewCell.h"
#include "screens/SearchTableView.h"
#include "settings/AppConfig.h"
#include "settings/Settings.h"

namespace quill {

SearchViewController::SearchViewController()
{
    setTitle(Bundle::mainBundle().localizedString("Search"));
}

// A suggestion request still on its way finishes on its worker and finds the screen gone.
SearchViewController::~SearchViewController() = default;

// The view tree owns the result table and the label, and this object keeps only weak references to
// them. The search bar is added last so that it lies above both. The view is installed before the
// display controller is handed this screen.
void SearchViewController::loadView()
{
    auto root = make<View>(Rect{0, 0, 390, 844});
    root->setBackgroundColor(Color::systemBackground());
    root->setAutoresizingMask(Autoresizing::FlexibleSize);
    const double width = root->bounds().width();

    searchBar_ = make<SearchBar>(Rect{0, 0, width, 44});
    searchBar_->setAutoresizingMask(Autoresizing::FlexibleWidth);
    searchBar_->setPlaceholder("Search videos");
    searchBar_->setAccessibilityLabel("Search videos");
    searchBar_->setDelegate(this);

    // Starts below the 44-point search bar, so at the initial size it is 844 - 44 = 800 points
    // high.
    auto results = make<SearchTableView>(Rect{0, 44, width, root->bounds().height() - 44});
    results->setAutoresizingMask(Autoresizing::FlexibleSize);
    results->setAccessibilityLabel("Search results");
    results->setDataSource(this);
    results->setDelegate(this);
    root->addSubview(results);
    auto noResults = make<Label>(Rect{16, 44 + 24, width - 32, 44});
    noResults->setAutoresizingMask(Autoresizing::FlexibleWidth);
    noResults->setTextAlignment(TextAlignment::Center);
    noResults->setTextColor(Color::secondaryLabel());
    noResults->setNumberOfLines(2);
    noResults->setHidden(true);
    root->addSubview(noResults);
    root->addSubview(searchBar_);
    tableViewFeatured_ = results;
    noResultsLabel_ = noResults;
    setView(root);

    // Comes after searchBar_ has been made, because the controller is built around that bar. Its
    // results table is the suggestion table.
    searchDisplayController_ = std::make_unique<SearchDisplayController>(searchBar_, this);
    searchDisplayController_->setDelegate(this);
    searchDisplayController_->setSearchResultsDataSource(this);
    searchDisplayController_->setSearchResultsDelegate(this);
    searchDisplayController_->searchResultsTableView()->setAccessibilityLabel("Suggestions");
}

void SearchViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    delegate_ = ApplicationContext::shared();
    videoPlayer_ = VideoPlayer::create();
    if (auto results = tableViewFeatured())
        results->setSeparatorStyle(TableViewCellSeparatorStyle::None);
}

void SearchViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    if (NavigationController* nav = navigationController())
        nav->setNavigationBarHidden(true, false);
}

TableView& SearchViewController::suggestionTableView() const
{
    return *searchDisplayController_->searchResultsTableView();
}

// Once the result table is gone, lock() gives nullptr, which no reference's address equals, so the
// answer is false.
bool SearchViewController::isResultTable(const TableView& tableView) const
{
    return &tableView == tableViewFeatured_.lock().get();
}

// The null test matters during loadView: the result table already has this object as its data
// source before the display controller exists.
bool SearchViewController::isSuggestionTable(const TableView& tableView) const
{
    return searchDisplayController_ && &tableView == searchDisplayController_->searchResultsTableView().get();
}

// Read from the current settings at each call and not stored with the results.
Backend SearchViewController::recordKeys() const
{
    return Settings::current()->selectedBackend();
}

// ---- Suggestions ----

void SearchViewController::textDidChange(SearchBar&, const std::string& text)
{
    // A newer keystroke replaces the text still waiting; a short one asks nothing and leaves
    // the suggestions shown as they are.
    waitingText_.reset();
    // "cat" has 3 units and asks nothing; "cats" has 4 and goes on. Since the waiting text is
    // already cleared, shortening the input to "cat" also cancels a longer text that had not been
    // sent.
    if (Utf16::length(text) <= kSuggestionThreshold)
        return;
    waitingText_ = text;
    askWaitingText();
}

// Called after a keystroke, when the patience timer fires and after an accepted answer. With no
// text waiting it does nothing, so a call too many is harmless.
void SearchViewController::askWaitingText()
{
    if (!waitingText_)
        return;
    // A steady clock, so that changing the system time can neither stretch nor cut the wait.
    const auto now = std::chrono::steady_clock::now();
    const auto patience = std::chrono::milliseconds(kSuggestionPatienceMs);
    std::weak_ptr<ViewController> weakSelf = weak_from_this();
    if (answerAwaitedSince_ && now - *answerAwaitedSince_ < patience) {
        // The request on its way may answer soon: the text waits for it, or for its patience.
        if (!waitingTextCheckScheduled_) {
            // One timer is enough: later keystrokes only replace waitingText_, and the timer reads
            // whatever is there when it fires.
            waitingTextCheckScheduled_ = true;
            // For a request sent 1200 ms ago, 2000 - 1200 = 800 ms are left. Fractions are rounded
            // up, because a timer firing slightly early would find the patience still running and
            // need another round.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(*answerAwaitedSince_ + patience - now);
            DispatchQueue::main().asyncAfter(int(left.count()), [weakSelf] {
                if (auto self = std::dynamic_pointer_cast<SearchViewController>(weakSelf.lock())) {
                    // Cleared before the call, which may have to schedule a fresh check if a newer
                    // request was sent in the meantime.
                    self->waitingTextCheckScheduled_ = false;
                    self->askWaitingText();
                }
            });
        }
        return;
    }
    if (answerAwaitedSince_)
        Log::write("Suggestions: the last request has not answered; asking for the newest text anyway");
    // Moving the string out leaves the optional engaged, so it is reset explicitly; otherwise the
    // same request would look as if it were still waiting.
    std::string text = std::move(*waitingText_);
    waitingText_.reset();
    // The first request gets number 1. The completion carries its number back, to be compared with
    // the newest one.
    const std::uint64_t number = ++suggestionRequestsSent_;
    // Replaces the time of an unanswered predecessor, so the patience is counted from the newest
    // request.
    answerAwaitedSince_ = now;
    BackgroundWork::run(
        DispatchQueue::Priority::Default, [text = std::move(text)] { return KestrelUtils::getSuggestionsFor(text); },
        [weakSelf, number](std::optional<JsonValue> answer) {
            if (auto self = std::dynamic_pointer_cast<SearchViewController>(weakSelf.lock()))
                self->suggestionsArrived(number, std::move(answer));
        });
}

void SearchViewController::suggestionsArrived(std::uint64_t number, std::optional<JsonValue> answer)
{
    // If request 4 went out while 3 was unanswered, answer 3 stops here. It must not reset
    // answerAwaitedSince_, which belongs to request 4.
    if (number != suggestionRequestsSent_) {
        Log::write("Suggestions: an answer for an older text is dropped");
        return;
    }
    // Has to be empty before askWaitingText() runs below, or that call would take this request for
    // one still on its way and hold the text back.
    answerAwaitedSince_.reset();
    // Cleared before the answer is examined, so a failure empties the suggestion table instead of
    // leaving entries for an older text.
    suggestionResults_.clear();
    if (answer && answer->is_array()) {
        for (const JsonValue& entry : answer->as_array())
            suggestionResults_.push_back(Json::description(entry));
    } else {
        // No answer came back (a valid answer with no suggestions is no failure).
        auto alert = AlertView::create("Oops!", "The server could not be contacted, try again later!", this, "Ok");
        alert->show();
    }
    suggestionTableView().reloadData();
    askWaitingText(); // a text typed while this answer was awaited
}

// ---- Searches ----

void SearchViewController::search(const std::string& text)
{
    // Blocks the main thread until the client returns. resultsBase_ is passed along so that the
    // instance is recorded together with its videos; resultsSource() needs the two to match.
    std::optional<JsonValue> answer = KestrelUtils::getSearchResultsFor(text, &resultsBase_);
    // A missing answer or one that is not an array empties the list, so videos of the previous
    // search do not stay under a new text.
    searchResults_ = answer && answer->is_array() ? answer->as_array() : JsonArray{};
    // Stored after a failed search too, which lets reloadContent() try the same text again.
    lastSearchText_ = text;
    // Said only for an answer without videos: a failed search has had the client's alert.
    const bool answeredEmpty = answer && answer->is_array() && searchResults_.empty();
    if (auto noResults = noResultsLabel()) {
        noResults->setText(kNoResultsPrefix + text);
        noResults->setHidden(!answeredEmpty);
    }
}

void SearchViewController::reloadContent()
{
    if (!lastSearchText_)
        return;
    // A copy, so that the argument does not refer to the member search() assigns.
    const std::string text = *lastSearchText_;
    search(text);
    showResults();
}

void SearchViewController::showResults()
{
    auto results = tableViewFeatured();
    if (!results)
        return;
    results->reloadData();
    // The row is kNotFound and not 0, because a search without videos leaves no row 0 to scroll
    // to.
    results->scrollToRowAtIndexPath(IndexPath::indexPathForRow(IndexPath::kNotFound, 0),
                                    TableViewScrollPosition::Top, true);
}

void SearchViewController::searchBarSearchButtonClicked(SearchBar& searchBar)
{
    searchBar.resignFirstResponder();
    // Read before the search display is closed, so search() gets the text as it stood when the key
    // was pressed.
    const std::string text = searchBar.text();
    Log::write("Part 1 Complete! = " + text);
    searchDisplayController_->setActive(false, true);
    search(text);
    if (auto results = tableViewFeatured())
        results->setSeparatorStyle(TableViewCellSeparatorStyle::SingleLine);
    showResults();
}

// ---- Tables ----

int SearchViewController::numberOfRowsInSection(TableView& tableView, int)
{
    if (isResultTable(tableView))
        return int(searchResults_.size());
    // A table that is not the result table is counted as the suggestion table.
    return int(suggestionResults_.size());
}

double SearchViewController::heightForRowAtIndexPath(TableView& tableView, const IndexPath&)
{
    return isResultTable(tableView) ? kResultRowHeight : kSuggestionRowHeight;
}

std::shared_ptr<TableViewCell> SearchViewController::cellForRowAtIndexPath(TableView& tableView,
                                                                           const IndexPath& indexPath)
{
    if (isSuggestionTable(tableView)) {
        auto cell = tableView.dequeueReusableCellWithIdentifier(kSuggestionCellIdentifier);
        if (!cell)
            cell = make<TableViewCell>(TableViewCellStyle::Default, kSuggestionCellIdentifier);
        if (indexPath.row >= 0 && std::size_t(indexPath.row) < suggestionResults_.size())
            cell->textLabel()->setText(suggestionResults_[std::size_t(indexPath.row)]);
        return cell;
    }
    // Static because record below is a reference and needs an object that outlives the expression.
    // A row outside the list is drawn from this empty object instead of reading past the end.
    static const JsonValue kEmptyRecord = JsonObject{};
    const bool inRange = indexPath.row >= 0 && std::size_t(indexPath.row) < searchResults_.size();
    const JsonValue& record = inRange ? searchResults_[std::size_t(indexPath.row)] : kEmptyRecord;
    return VideoRow::configure(tableView, indexPath, record, resultsSource(), shared_from_this());
}

void SearchViewController::prefetchRowsAtIndexPaths(TableView& tableView, const std::vector<IndexPath>& indexPaths)
{
    if (!isResultTable(tableView))
        return;
    // Built once for the whole batch, since it reads the settings.
    const VideoRow::Source source = resultsSource();
    for (const IndexPath& indexPath : indexPaths)
        if (indexPath.row >= 0 && std::size_t(indexPath.row) < searchResults_.size())
            VideoRow::prefetchThumbnail(tableView, searchResults_[std::size_t(indexPath.row)], source);
}

// Wevidi results take their origin from the configured endpoint. Invidious results take it from
// the instance that answered the last search, which need not be the first in the list.
VideoRow::Source SearchViewController::resultsSource() const
{
    const Backend keys = recordKeys();
    const std::string origin = keys == Backend::Wevidi
        ? VideoRow::originOf(AppConfig::shared().value(AppConfig::kWevidiEndpoint).value_or(""))
        : VideoRow::originOf(resultsBase_);
    return {keys, 3, origin};
}

void SearchViewController::didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    // A negative row turns into a huge value here; both branches test indexPath.row itself before
    // using it.
    const auto row = std::size_t(indexPath.row);
    if (isSuggestionTable(tableView)) {
        if (indexPath.row < 0 || row >= suggestionResults_.size())
            return;
        // Copied so that the text does not depend on suggestionResults_ while the display closes
        // and the search runs.
        const std::string suggestion = suggestionResults_[row];
        Log::write("Part 1 Complete! = " + suggestion);
        searchDisplayController_->setActive(false, true);
        search(suggestion);
        showResults();
        return;
    }
    // Done before the range check, so a row that no longer has a record loses its highlight too.
    tableView.deselectRowAtIndexPath(indexPath, true);
    if (indexPath.row < 0 || row >= searchResults_.size())
        return;
    const JsonValue& record = searchResults_[row];
    Log::write("bruuh = " + Json::description(record));
    videoPlayer_->playVideo(VideoRecord(record, recordKeys()).videoId().value_or(""), view());
}

} // namespace quill
