/*
 * Default answers that depend on the delegate: rows take the table's current rowHeight(), and the
 * editing style is Delete for any row.
 */
#include "platform/ui/table/TableViewDelegate.h"

#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewCell.h"

namespace quill {

double TableViewDelegate::heightForRowAtIndexPath(TableView& tableView, const IndexPath&)
{
    return tableView.rowHeight();
}

TableViewCellEditingStyle TableViewDelegate::editingStyleForRowAtIndexPath(TableView&, const IndexPath&)
{
    return TableViewCellEditingStyle::Delete;
}

} // namespace quill
