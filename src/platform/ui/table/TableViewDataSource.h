#pragma once

#include "platform/foundation/threads/WeakReferent.h"
#include "platform/ui/table/IndexPath.h"

#include <memory>
#include <vector>

namespace quill {

class TableView;
class TableViewCell;
enum class TableViewCellEditingStyle;

// What a table shows. The table asks on the main thread: the counts at first display, after
// reloadData and when rows are deleted; a cell as its row scrolls into sight. One object may
// serve several tables and tell them apart by identity. Tables point at it weakly: one that
// outlives its data source forgets it (shows no rows) and never calls it again.
class TableViewDataSource : public WeakReferent {
public:
    virtual ~TableViewDataSource() = default;

    // One section unless answered otherwise.
    virtual int numberOfSectionsInTableView(TableView& tableView);
    virtual int numberOfRowsInSection(TableView& tableView, int section) = 0;
    // The cell for a visible row: usually tableView.dequeueReusableCellWithIdentifier(...),
    // filled for the row. A null answer shows an empty row (and writes a log line).
    virtual std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView,
                                                                 const IndexPath& indexPath) = 0;

    // Whether a row gets a delete control in editing mode and can be swiped to delete.
    // No row is editable unless answered otherwise.
    virtual bool canEditRowAtIndexPath(TableView& tableView, const IndexPath& indexPath);
    // The user confirmed an edit of a row (TableViewCellEditingStyle::Delete = 1: the delete
    // confirmation was pressed). The data source updates its data and then tells the table,
    // e.g. with deleteRowsAtIndexPaths.
    virtual void commitEditingStyle(TableView& tableView, TableViewCellEditingStyle editingStyle,
                                    const IndexPath& indexPath);

    // Rows the table is about to show: right after reloadData, those that fill its height
    // from the current scroll offset (the screen's height while it has none), before any of
    // them is laid out or drawn, so that their slow loads (pictures) can run meanwhile.
    // Nothing unless answered otherwise.
    virtual void prefetchRowsAtIndexPaths(TableView& tableView, const std::vector<IndexPath>& indexPaths);
};

} // namespace quill
