#include "screens/SearchViewController.h"

#include "context/ApplicationContext.h"
#include "catalogue/KestrelUtils.h"
#include "catalogue/VideoRecord.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Utf16.h"
#include "platform/ui/Color.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/SearchDisplayController.h"
#include "playback/VideoPlayer.h"
#include "screens/FeaturedTableViewCell.h"
#include "screens/SearchTableView.h"
#include "settings/AppConfig.h"
#include "settings/Settings.h"

namespace quill {

SearchViewController::SearchViewController()
{
    setTitle(Bundle::mainBundle().localizedString("Search"));
}

// The queue's end cancels the waiting operations; a running one finishes on its own
// thread and finds the screen gone.
SearchViewController::~SearchViewController() = default;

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

    auto results = make<SearchTableView>(Rect{0, 44, width, root->bounds().height() - 44});
    results->setAutoresizingMask(Autoresizing::FlexibleSize);
    results->setAccessibilityLabel("Search results");
    results->setDataSource(this);
    results->setDelegate(this);
    root->addSubview(results);
    root->addSubview(searchBar_);
    tableViewFeatured_ = results;
    setView(root);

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
    searchOperationQueue_.setMaxConcurrentOperationCount(1);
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

bool SearchViewController::isResultTable(const TableView& tableView) const
{
    return &tableView == tableViewFeatured_.lock().get();
}

bool SearchViewController::isSuggestionTable(const TableView& tableView) const
{
    return searchDisplayController_ && &tableView == searchDisplayController_->searchResultsTableView().get();
}

Backend SearchViewController::recordKeys() const
{
    return Settings::current()->selectedBackend();
}

// ---- Suggestions ----

void SearchViewController::textDidChange(SearchBar&, const std::string& text)
{
    searchOperationQueue_.cancelAllOperations();
    std::weak_ptr<ViewController> weakSelf = weak_from_this();
    searchOperationQueue_.addOperation([text, weakSelf] {
        if (Utf16::length(text) <= kSuggestionThreshold)
            return;
        std::optional<JsonValue> answer = KestrelUtils::getSuggestionsFor(text);
        DispatchQueue::main().async([weakSelf, answer = std::move(answer)]() mutable {
            if (auto self = std::dynamic_pointer_cast<SearchViewController>(weakSelf.lock()))
                self->suggestionsArrived(std::move(answer));
        });
    });
}

void SearchViewController::suggestionsArrived(std::optional<JsonValue> answer)
{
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
}

// ---- Searches ----

void SearchViewController::search(const std::string& text)
{
    std::optional<JsonValue> answer = KestrelUtils::getSearchResultsFor(text, &resultsBase_);
    searchResults_ = answer && answer->is_array() ? answer->as_array() : JsonArray{};
}

void SearchViewController::showResults()
{
    auto results = tableViewFeatured();
    if (!results)
        return;
    results->reloadData();
    results->scrollToRowAtIndexPath(IndexPath::indexPathForRow(IndexPath::kNotFound, 0),
                                    TableViewScrollPosition::Top, true);
}

void SearchViewController::searchBarSearchButtonClicked(SearchBar& searchBar)
{
    searchBar.resignFirstResponder();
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
    static const JsonValue kEmptyRecord = JsonObject{};
    const bool inRange = indexPath.row >= 0 && std::size_t(indexPath.row) < searchResults_.size();
    const JsonValue& record = inRange ? searchResults_[std::size_t(indexPath.row)] : kEmptyRecord;
    const Backend keys = recordKeys();
    const std::string origin = keys == Backend::Wevidi
        ? VideoRow::originOf(AppConfig::shared().value(AppConfig::kWevidiEndpoint).value_or(""))
        : VideoRow::originOf(resultsBase_);
    return VideoRow::configure(tableView, indexPath, record, {keys, 3, origin}, shared_from_this());
}

void SearchViewController::didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    const auto row = std::size_t(indexPath.row);
    if (isSuggestionTable(tableView)) {
        if (indexPath.row < 0 || row >= suggestionResults_.size())
            return;
        const std::string suggestion = suggestionResults_[row];
        Log::write("Part 1 Complete! = " + suggestion);
        searchDisplayController_->setActive(false, true);
        search(suggestion);
        showResults();
        return;
    }
    tableView.deselectRowAtIndexPath(indexPath, true);
    if (indexPath.row < 0 || row >= searchResults_.size())
        return;
    const JsonValue& record = searchResults_[row];
    Log::write("bruuh = " + Json::description(record));
    videoPlayer_->playVideo(VideoRecord(record, recordKeys()).videoId().value_or(""), view());
}

} // namespace quill
