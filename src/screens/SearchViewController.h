#pragma once

#include "platform/foundation/Json.h"
#include "platform/ui/alerts/AlertView.h"
#include "platform/ui/controls/SearchBarDelegate.h"
#include "platform/ui/controls/SearchDisplayDelegate.h"
#include "platform/ui/table/TableViewDataSource.h"
#include "platform/ui/table/TableViewDelegate.h"
#include "platform/ui/ViewController.h"
#include "screens/rows/VideoRow.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quill {

class ApplicationContext;
class Label;
class SearchBar;
class SearchDisplayController;
class SearchTableView;
class VideoPlayer;

// The search tab. While the user types, suggestions are asked in the background and listed
// in the search display's table (44-point rows). Nothing is asked for 3 UTF-16 units or
// fewer. One request at a time: a text typed while one is on its way waits (a newer
// keystroke replaces it), until that answer comes or kSuggestionPatienceMs have passed
// since it was sent; then the newest text is asked, so a request that never ends cannot stop
// later suggestions. An answer that arrives after a newer request was sent is dropped.
// Choosing a suggestion or pressing the search key runs a synchronous search whose videos
// fill the result table (90-point rows); a search answered with no videos says "No results
// for TEXT" over the empty table. Choosing a result plays it. reloadContent runs the last
// search again.
//
// Threads: everything here runs on the main thread except the suggestion request, which
// runs on a background worker holding the screen only weakly, and hands its answer to the
// main queue; a screen that is gone by then is not called.
class SearchViewController : public ViewController,
                             public TableViewDataSource,
                             public TableViewDelegate,
                             public SearchBarDelegate,
                             public SearchDisplayDelegate,
                             public AlertViewDelegate {
public:
    static constexpr const char* kSuggestionCellIdentifier = "SearchBasicTableCell";
    static constexpr double kSuggestionRowHeight = 44.0;
    static constexpr double kResultRowHeight = 90.0;
    // Suggestions are asked only for texts longer than this, in UTF-16 units.
    static constexpr std::size_t kSuggestionThreshold = 3;
    // How long a suggestion request on its way holds back the newest text.
    static constexpr int kSuggestionPatienceMs = 2000;
    // Followed by the searched text, shown when a search answered with no videos.
    static constexpr const char* kNoResultsPrefix = "No results for ";

    SearchViewController();
    ~SearchViewController() override;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    // Runs the last search again, if there was one.
    void reloadContent() override;

    // Search bar and search display.
    void textDidChange(SearchBar& searchBar, const std::string& text) override;
    void searchBarSearchButtonClicked(SearchBar& searchBar) override;
    bool shouldReloadTableForSearchString(SearchDisplayController&, const std::string&) override { return false; }

    // Both tables; told apart by identity.
    int numberOfRowsInSection(TableView& tableView, int section) override;
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    void prefetchRowsAtIndexPaths(TableView& tableView, const std::vector<IndexPath>& indexPaths) override;
    double heightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;

    // The "Oops!" alert's delegate; it handles no button.
    void clickedButtonAtIndex(AlertView&, int) override {}

    SearchBar& searchBar() const { return *searchBar_; }
    SearchDisplayController& searchDisplayController() const { return *searchDisplayController_; }
    // The result table; nullptr once the view is gone.
    std::shared_ptr<SearchTableView> tableViewFeatured() const { return tableViewFeatured_.lock(); }
    TableView& suggestionTableView() const;
    // The "No results for TEXT" text over the result table; hidden unless the last search
    // answered with no videos. nullptr once the view is gone.
    std::shared_ptr<Label> noResultsLabel() const { return noResultsLabel_.lock(); }

    const std::vector<std::string>& suggestionResults() const { return suggestionResults_; }
    const JsonArray& searchResults() const { return searchResults_; }
    const std::shared_ptr<VideoPlayer>& videoPlayer() const { return videoPlayer_; }

private:
    bool isResultTable(const TableView& tableView) const;
    bool isSuggestionTable(const TableView& tableView) const;
    // Asks for waitingText_ unless the request on its way still holds it back.
    void askWaitingText();
    // Main thread: the answer of suggestion request number (nullopt: none came back).
    void suggestionsArrived(std::uint64_t number, std::optional<JsonValue> answer);
    // Both search paths: the synchronous request into searchResults; then the result table
    // reloaded and scrolled to the top.
    void search(const std::string& text);
    void showResults();
    Backend recordKeys() const;
    // How the results' rows read their records.
    VideoRow::Source resultsSource() const;

    std::shared_ptr<SearchBar> searchBar_;
    std::unique_ptr<SearchDisplayController> searchDisplayController_;
    std::weak_ptr<SearchTableView> tableViewFeatured_;
    std::weak_ptr<Label> noResultsLabel_;
    std::optional<std::string> lastSearchText_;
    JsonArray searchResults_;
    std::string resultsBase_; // the Invidious instance that sent searchResults_
    std::vector<std::string> suggestionResults_;
    // Suggestions: the newest text not asked yet, how many requests were sent, and when the
    // newest one was sent while its answer is awaited.
    std::optional<std::string> waitingText_;
    std::uint64_t suggestionRequestsSent_ = 0;
    std::optional<std::chrono::steady_clock::time_point> answerAwaitedSince_;
    bool waitingTextCheckScheduled_ = false;
    ApplicationContext* delegate_ = nullptr;
    std::shared_ptr<VideoPlayer> videoPlayer_;
};

} // namespace quill
