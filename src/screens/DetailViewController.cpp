/*
 * Builds a table that fills the view and makes the screen its data source and delegate, so the
 * table asks back for its single row. The description set on the screen reaches the cell when that
 * row is requested.
 */
#include "screens/DetailViewController.h"

#include "platform/foundation/Log.h"
#include "platform/ui/TableView.h"
#include "screens/DetailCurrentTableViewCell.h"

namespace quill {

void DetailViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    Log::write("DetailViewController viewDidLoad");
    navigationItem().setTitle(kTitle);
    tableView_ = make<TableView>(view()->frame());
    tableView_->setAutoresizingMask(Autoresizing::FlexibleSize);
    tableView_->setDelegate(this);
    tableView_->setDataSource(this);
    view()->addSubview(tableView_);
}

int DetailViewController::numberOfSectionsInTableView(TableView&)
{
    return 1;
}

int DetailViewController::numberOfRowsInSection(TableView&, int)
{
    Log::write("DetailViewController numberOfRowsInSection");
    return 1;
}

double DetailViewController::heightForRowAtIndexPath(TableView&, const IndexPath&)
{
    return kRowHeight;
}

std::shared_ptr<TableViewCell> DetailViewController::cellForRowAtIndexPath(TableView& tableView, const IndexPath&)
{
    Log::write("DetailViewController cellForRowAtIndexPath");
    // The cast gives null for a missing cell and for one of another class, so both cases make a
    // new cell below.
    auto cell = std::dynamic_pointer_cast<DetailCurrentTableViewCell>(
        tableView.dequeueReusableCellWithIdentifier(kCellIdentifier));
    // No prototype is registered for the identifier: the first row makes its cell.
    if (!cell)
        cell = make<DetailCurrentTableViewCell>(TableViewCellStyle::Default, kCellIdentifier);
    // Set on every request, because a reused cell still holds its earlier description; an unset
    // one clears it.
    cell->setVideoDescription(currentVideoDescription_);
    return cell;
}

} // namespace quill
