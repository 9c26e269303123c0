#include "platform/ui/table/TableViewController.h"

#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewCell.h"

namespace quill {

TableViewController::TableViewController() = default;

// The view may outlive the controller (another owner holds it): the table holds its data
// source and delegate weakly and forgets them when this controller dies.
TableViewController::~TableViewController() = default;

std::shared_ptr<TableView> TableViewController::tableView()
{
    return std::dynamic_pointer_cast<TableView>(view());
}

void TableViewController::loadView()
{
    auto table = make<TableView>(Rect{0, 0, 390, 844});
    table->setAutoresizingMask(Autoresizing::FlexibleSize);
    table->setDataSource(this);
    table->setDelegate(this);
    setView(std::move(table));
}

void TableViewController::viewWillAppear(bool animated)
{
    auto table = tableView();
    if (!table)
        return;
    if (!appearedBefore_) {
        appearedBefore_ = true;
        table->reloadData();
    } else if (clearsSelection_) {
        if (auto selected = table->indexPathForSelectedRow())
            table->deselectRowAtIndexPath(*selected, animated);
    }
}

int TableViewController::numberOfRowsInSection(TableView&, int)
{
    return 0;
}

std::shared_ptr<TableViewCell> TableViewController::cellForRowAtIndexPath(TableView&, const IndexPath&)
{
    return nullptr;
}

} // namespace quill
