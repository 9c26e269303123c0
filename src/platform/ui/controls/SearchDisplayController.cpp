#include "platform/ui/controls/SearchDisplayController.h"

#include "platform/foundation/threads/WeakLink.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/controls/SearchBar.h"
#include "platform/ui/controls/SearchDisplayDelegate.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/ViewController.h"

#include <algorithm>

namespace quill {

struct SearchDisplayController::Impl {
    std::shared_ptr<SearchBar> searchBar;
    ViewController* contents = nullptr;
    std::shared_ptr<TableView> table;
    WeakLink<SearchDisplayDelegate> delegate;
    bool active = false;
    bool showing = false;

    View* container() const
    {
        if (searchBar && searchBar->superview())
            return searchBar->superview();
        if (contents && contents->isViewLoaded())
            return contents->view().get();
        return nullptr;
    }
};

SearchDisplayController::SearchDisplayController(std::shared_ptr<SearchBar> searchBar,
                                                 ViewController* contentsController)
    : d(std::make_unique<Impl>())
{
    QUILL_ASSERT_MAIN_THREAD();
    d->searchBar = std::move(searchBar);
    d->contents = contentsController;
    d->table = make<TableView>();
    d->table->setHidden(true);
    d->table->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    if (d->searchBar)
        d->searchBar->setDisplayController(this); // the newest controller of a bar hears it
}

SearchDisplayController::~SearchDisplayController()
{
    if (d->searchBar && d->searchBar->displayController() == this)
        d->searchBar->setDisplayController(nullptr);
    if (d->table) {
        // The results table may be held elsewhere: it must not call the screen after this.
        d->table->setDataSource(nullptr);
        d->table->setDelegate(nullptr);
        d->table->removeFromSuperview();
    }
}

const std::shared_ptr<SearchBar>& SearchDisplayController::searchBar() const { return d->searchBar; }
ViewController* SearchDisplayController::searchContentsController() const { return d->contents; }
const std::shared_ptr<TableView>& SearchDisplayController::searchResultsTableView() const { return d->table; }

TableViewDataSource* SearchDisplayController::searchResultsDataSource() const { return d->table->dataSource(); }
void SearchDisplayController::setSearchResultsDataSource(TableViewDataSource* dataSource)
{
    d->table->setDataSource(dataSource);
}
TableViewDelegate* SearchDisplayController::searchResultsDelegate() const { return d->table->delegate(); }
void SearchDisplayController::setSearchResultsDelegate(TableViewDelegate* delegate)
{
    d->table->setDelegate(delegate);
}
SearchDisplayDelegate* SearchDisplayController::delegate() const { return d->delegate.get(); }
void SearchDisplayController::setDelegate(SearchDisplayDelegate* delegate) { d->delegate.reset(delegate); }

bool SearchDisplayController::isActive() const { return d->active; }
bool SearchDisplayController::isShowingResults() const { return d->showing; }

void SearchDisplayController::setActive(bool visible, bool animated)
{
    QUILL_ASSERT_MAIN_THREAD();
    if (visible == d->active)
        return;
    if (visible) {
        if (d->delegate)
            d->delegate->searchDisplayControllerWillBeginSearch(*this);
        d->active = true;
        if (d->searchBar)
            d->searchBar->setShowsCancelButton(true, animated);
        updateResults(false);
        if (d->delegate)
            d->delegate->searchDisplayControllerDidBeginSearch(*this);
        return;
    }
    if (d->delegate)
        d->delegate->searchDisplayControllerWillEndSearch(*this);
    d->active = false;
    updateResults(false);
    if (d->searchBar) {
        d->searchBar->setShowsCancelButton(false, animated);
        d->searchBar->resignFirstResponder();
    }
    if (d->delegate)
        d->delegate->searchDisplayControllerDidEndSearch(*this);
}

// Shows the results table while active with text, hides it otherwise; reload asks for a
// reload of a table that stays shown.
void SearchDisplayController::updateResults(bool reload)
{
    const bool show = d->active && d->searchBar && !d->searchBar->text().empty();
    if (show && !d->showing) {
        View* container = d->container();
        if (!container)
            return;
        const Rect bar = d->searchBar->convertRect(d->searchBar->bounds(), container);
        const Rect area = container->bounds();
        const double top = std::clamp(bar.maxY(), 0.0, area.height());
        container->addSubview(d->table);
        d->table->setFrame({0, top, area.width(), area.height() - top});
        if (d->delegate)
            d->delegate->willShowSearchResultsTableView(*this, *d->table);
        d->showing = true;
        d->table->setHidden(false);
        d->table->reloadData();
    } else if (!show && d->showing) {
        if (d->delegate)
            d->delegate->willHideSearchResultsTableView(*this, *d->table);
        d->showing = false;
        d->table->setHidden(true);
    } else if (show && reload) {
        d->table->reloadData();
    }
}

void SearchDisplayController::searchBarDidBeginEditing()
{
    setActive(true, true);
}

void SearchDisplayController::searchBarTextDidChange(const std::string& text)
{
    if (!d->active)
        setActive(true, true);
    const bool reload = !d->delegate || d->delegate->shouldReloadTableForSearchString(*this, text);
    updateResults(reload);
}

void SearchDisplayController::searchBarCancelButtonClicked()
{
    if (d->searchBar)
        d->searchBar->setText({});
    setActive(false, true);
}

} // namespace quill
