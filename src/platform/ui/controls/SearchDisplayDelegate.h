#pragma once

#include "platform/foundation/threads/WeakReferent.h"

#include <string>

namespace quill {

class SearchDisplayController;
class TableView;

// Hears a search display controller. Every method has a default. The controller points at
// it weakly: a delegate that dies first is not called. Main thread.
class SearchDisplayDelegate : public WeakReferent {
public:
    virtual ~SearchDisplayDelegate() = default;

    // Whether the results table reloads when the search text changes (true by default);
    // answer false to reload it yourself, e.g. when an answer arrives.
    virtual bool shouldReloadTableForSearchString(SearchDisplayController&, const std::string&)
    {
        return true;
    }
    virtual void searchDisplayControllerWillBeginSearch(SearchDisplayController&) {}
    virtual void searchDisplayControllerDidBeginSearch(SearchDisplayController&) {}
    virtual void searchDisplayControllerWillEndSearch(SearchDisplayController&) {}
    virtual void searchDisplayControllerDidEndSearch(SearchDisplayController&) {}
    virtual void willShowSearchResultsTableView(SearchDisplayController&, TableView&) {}
    virtual void willHideSearchResultsTableView(SearchDisplayController&, TableView&) {}
};

} // namespace quill
