#pragma once

// Toolkit-internal: the state of a TableView and what keeps it consistent — the counts and
// heights (TableRowLayout), the cells of the visible rows and the pool behind them, the
// layout passes that place cells, the selection, keyboard row and delete confirmation, and
// scrolling. The user's input reaches it through TableInput. Main thread.

#include "platform/foundation/threads/WeakLink.h"
#include "platform/ui/table/IndexPath.h"
#include "platform/ui/table/TableCellPool.h"
#include "platform/ui/table/TableInput.h"
#include "platform/ui/table/TableRowLayout.h"
#include "platform/ui/table/TableScrollArea.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewDataSource.h"
#include "platform/ui/table/TableViewDelegate.h"

#include <QSize>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quill {

struct TableView::Impl {
    TableView& self;
    TableScrollArea* area;
    TableInput input{*this};
    std::shared_ptr<int> alive = std::make_shared<int>(0); // queued work checks it

    // A data source or delegate that dies first is forgotten as if set to nullptr.
    WeakLink<TableViewDataSource> dataSource{[this] { dataSourceChanged(); }};
    WeakLink<TableViewDelegate> delegate{[this] { delegateChanged(); }};
    double rowHeight = 44;
    TableViewCellSeparatorStyle separatorStyle = TableViewCellSeparatorStyle::SingleLine;
    std::shared_ptr<View> backgroundView;
    bool allowsSelectionDuringEditing = false;
    bool editing = false;
    double sectionHeaderHeight = 0;

    TableCellPool pool;
    std::map<IndexPath, std::shared_ptr<TableViewCell>> visible;
    std::vector<std::shared_ptr<TableViewCell>> fading; // rows being deleted

    TableRowLayout layout;
    bool needsReload = true; // the counts must be asked
    bool cellsStale = false; // the visible cells must be asked again
    bool layoutPending = false;
    bool inLayout = false;
    unsigned generation = 0; // changes whenever the rows change
    unsigned scrollAnimation = 0;
    QSize laidOutSize;

    std::optional<IndexPath> selected;
    std::optional<IndexPath> keyboardRow;
    std::optional<IndexPath> confirmation;

    Impl(TableView& table, TableScrollArea* scrollArea) : self(table), area(scrollArea) {}

    void dataSourceChanged();
    void delegateChanged();

    // Rows: the counts and heights.
    double offset() const;
    // The data source's counts by section (none without a data source).
    std::vector<int> askCounts();
    // Heights for those counts from the delegate; replaces the layout.
    void applyCounts(const std::vector<int>& counts);
    void reloadCounts();
    void ensureCounts();
    // Tells the data source which rows the next layout will show (prefetchRowsAtIndexPaths).
    void prefetchShownRows();
    bool canEdit(const IndexPath& p);
    TableViewCellEditingStyle editingStyle(const IndexPath& p);

    // Cells.
    std::shared_ptr<TableViewCell> visibleCell(const IndexPath& p) const;
    std::optional<IndexPath> rowOf(const TableViewCell* cell) const;
    void adopt(const std::shared_ptr<TableViewCell>& cell);
    void release(const std::shared_ptr<TableViewCell>& cell);
    // Hides a cell and keeps it for reuse (releases one without identifier).
    void enqueue(const std::shared_ptr<TableViewCell>& cell);
    void showCell(TableViewCell& cell);
    void removeFromPool(const std::shared_ptr<TableViewCell>& cell);
    // The data source's cell for a row, or an empty one (logged) when it gives none.
    std::shared_ptr<TableViewCell> obtainCell(const IndexPath& p);
    void applyEditing(TableViewCell& cell, const IndexPath& p, bool animated);
    void configure(TableViewCell& cell, const IndexPath& p);
    std::string confirmationTitle(const IndexPath& p);
    // Every cell the table holds: visible, pooled, fading or dequeued.
    void forEachCell(const std::function<void(TableViewCell&)>& f);

    // Layout.
    void scheduleLayout();
    void layoutIfNeeded();
    void layoutNow();
    // One placement of the visible rows; false when the rows changed while a cell was asked.
    bool layoutPass();

    // Selection and editing.
    bool selectable() const { return !editing || allowsSelectionDuringEditing; }
    void setKeyboardRow(std::optional<IndexPath> p);
    void clearSelection(bool animated);
    // A tap (or Enter) on a row: the row becomes the selection and the delegate hears it.
    void userSelect(const IndexPath& p);
    void showConfirmation(const IndexPath& p);
    void hideConfirmation();
    // A deleted row's cell: fades out (unless animation is None), then goes to the pool.
    void retire(const std::shared_ptr<TableViewCell>& cell, TableViewRowAnimation animation);

    // Scrolling.
    void scrollTo(double y, bool animated);
    // Scrolls the least that shows the whole row; true when its cell is visible then.
    bool scrollRowIntoSight(const IndexPath& p);
};

} // namespace quill
