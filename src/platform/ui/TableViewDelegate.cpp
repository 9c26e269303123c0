/*
 * Supplies two of the delegate's defaults: a row takes the table's common height, and its editing
 * control is Delete.
 */
#include "platform/ui/TableViewDelegate.h"

#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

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
