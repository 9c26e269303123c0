#pragma once

#include <memory>
#include <string>

namespace quill {

class SearchBar;
class SearchDisplayDelegate;
class TableView;
class TableViewDataSource;
class TableViewDelegate;
class ViewController;

// Runs a search over a screen: while active and the search bar holds text, its own results
// table covers the screen's content below the bar. The results table is served by the
// searchResultsDataSource / searchResultsDelegate (typically the screen itself, which tells
// its tables apart by identity). Those and the delegate are held weakly (one that dies first
// is not called), and the results table forgets them when this controller goes.
//
// Taking the keyboard in the search bar makes it active; the bar's Cancel button clears the
// text and ends it. Each change of the text reloads the results table unless the delegate
// answers shouldReloadTableForSearchString with false.
//
// Owned by the screen; the search bar and the results table are shared. Main thread only.
class SearchDisplayController {
public:
    // contentsController: the screen the search runs over (not owned; may be null). The
    // results table goes into the search bar's superview, or the screen's view when the
    // bar has none.
    SearchDisplayController(std::shared_ptr<SearchBar> searchBar, ViewController* contentsController);
    ~SearchDisplayController();
    SearchDisplayController(const SearchDisplayController&) = delete;
    SearchDisplayController& operator=(const SearchDisplayController&) = delete;

    const std::shared_ptr<SearchBar>& searchBar() const;
    ViewController* searchContentsController() const;
    const std::shared_ptr<TableView>& searchResultsTableView() const;

    TableViewDataSource* searchResultsDataSource() const;
    void setSearchResultsDataSource(TableViewDataSource* dataSource);
    TableViewDelegate* searchResultsDelegate() const;
    void setSearchResultsDelegate(TableViewDelegate* delegate);
    SearchDisplayDelegate* delegate() const;
    void setDelegate(SearchDisplayDelegate* delegate);

    bool isActive() const;
    // Deactivating hides the results table, the Cancel button and the keyboard; the text
    // stays.
    void setActive(bool visible, bool animated);
    // Whether the results table is on screen now.
    bool isShowingResults() const;

private:
    friend class SearchBar;
    struct Impl;
    std::unique_ptr<Impl> d;

    // From the search bar.
    void searchBarDidBeginEditing();
    void searchBarTextDidChange(const std::string& text);
    void searchBarCancelButtonClicked();
    void updateResults(bool reload);
};

} // namespace quill
