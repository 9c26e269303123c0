/*
 * Default answers that let a data source supply just row counts and cells: one section, no
 * editable rows, and edits and prefetch hints that do nothing.
 */
#include "platform/ui/table/TableViewDataSource.h"

#include "platform/ui/table/TableViewCell.h"

namespace quill {

int TableViewDataSource::numberOfSectionsInTableView(TableView&)
{
    return 1;
}

bool TableViewDataSource::canEditRowAtIndexPath(TableView&, const IndexPath&)
{
    return false;
}

void TableViewDataSource::commitEditingStyle(TableView&, TableViewCellEditingStyle, const IndexPath&)
{
}

void TableViewDataSource::prefetchRowsAtIndexPaths(TableView&, const std::vector<IndexPath>&)
{
}

} // namespace quill
