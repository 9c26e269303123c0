#pragma once

#include "platform/ui/table/IndexPath.h"
#include "platform/ui/table/TableViewCell.h"
#include "platform/ui/View.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quill {

class TableViewDataSource;
class TableViewDelegate;

enum class TableViewScrollPosition { None = 0, Top = 1, Middle = 2, Bottom = 3 };

enum class TableViewRowAnimation {
    Fade = 0,
    Right = 1,
    Left = 2,
    Top = 3,
    Bottom = 4,
    None = 5,
    Middle = 6,
    Automatic = 100,
};

// A scrolling list of rows in sections, drawn by cells. The data source tells what to show
// and the delegate hears the user; neither is owned. Both are held weakly: when one dies
// before the table, the table forgets it (as if set to nullptr) and never calls it again.
//
// Cells exist only for the visible rows. A cell whose row scrolls out goes to a reuse pool
// under its reuseIdentifier and comes back from dequeueReusableCellWithIdentifier for a row
// that scrolls in, so a steadily scrolling table holds about one screenful of cells. The
// table keeps every cell it got alive (visible or pooled); cells are its subviews.
//
// The counts and row heights are asked at the first layout, after reloadData() and when
// rows are deleted; cells as rows come into sight, at the next layout. Queries about cells
// (cellForRowAtIndexPath, visibleCells, indexPathForCell, ...) bring a pending layout up to
// date first. Main thread only.
class TableView : public View {
public:
    TableView();
    explicit TableView(const Rect& frame);
    ~TableView() override;

    TableViewDataSource* dataSource() const;
    void setDataSource(TableViewDataSource* dataSource);
    TableViewDelegate* delegate() const;
    void setDelegate(TableViewDelegate* delegate);

    // Height of rows the delegate does not size; 44 points unless set.
    double rowHeight() const;
    void setRowHeight(double height);
    TableViewCellSeparatorStyle separatorStyle() const;
    void setSeparatorStyle(TableViewCellSeparatorStyle style);
    // A view behind every cell, filling the table; nullptr for none.
    const std::shared_ptr<View>& backgroundView() const;
    void setBackgroundView(std::shared_ptr<View> view);
    // Height of section headers. This table shows no section headers (sections follow one
    // another directly), so the value is only kept; 0 unless set.
    double sectionHeaderHeight() const;
    void setSectionHeaderHeight(double height);
    // Taps select rows also in editing mode (off by default: an editing table only edits).
    bool allowsSelectionDuringEditing() const;
    void setAllowsSelectionDuringEditing(bool allows);

    // Prototypes: what a layout file declares for a reuse identifier. factory makes a new
    // cell for the identifier when the pool has none.
    using CellFactory = std::function<std::shared_ptr<TableViewCell>(const std::string& identifier)>;
    void registerPrototype(const std::string& identifier, CellFactory factory);
    // A prototype of a cell class constructed as Cell(TableViewCellStyle::Default, identifier).
    template <typename Cell>
    void registerClass(const std::string& identifier)
    {
        registerPrototype(identifier, [](const std::string& id) {
            return make<Cell>(TableViewCellStyle::Default, id);
        });
    }
    // A pooled cell of that identifier (prepared for reuse) or a new one from its prototype;
    // nullptr only when the pool is empty and no prototype is registered.
    std::shared_ptr<TableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier);

    // Forgets the counts, heights and selection; asks the counts again now (then tells the
    // data source which rows will show) and the visible cells at the next layout.
    void reloadData();
    // Performs a pending layout now.
    void layoutIfNeeded();
    int numberOfSections();
    int numberOfRowsInSection(int section);

    // The cell showing a row, nullptr when the row is not visible.
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(const IndexPath& indexPath);
    // The row a cell shows, nullopt when the cell shows none (pooled, or not this table's).
    std::optional<IndexPath> indexPathForCell(const TableViewCell* cell);
    // The row at a point of the table's bounds.
    std::optional<IndexPath> indexPathForRowAtPoint(Point point);
    // Visible rows top to bottom, and their cells in the same order.
    std::vector<IndexPath> indexPathsForVisibleRows();
    std::vector<std::shared_ptr<TableViewCell>> visibleCells();
    // A row's rectangle in content coordinates (y grows with the rows, 0 = top of the first).
    std::optional<Rect> rectForRowAtIndexPath(const IndexPath& indexPath);
    // Cells the table holds, visible or pooled: the cells made so far.
    std::size_t numberOfCells() const;

    // Selection: at most one row. Programmatic selection calls no delegate method.
    std::optional<IndexPath> indexPathForSelectedRow() const;
    void selectRowAtIndexPath(const IndexPath& indexPath, bool animated,
                              TableViewScrollPosition scrollPosition);
    void deselectRowAtIndexPath(const IndexPath& indexPath, bool animated);

    // Editing mode: editable rows show a delete control; pressing it shows the delete
    // confirmation, whose press calls the data source's commitEditingStyle(Delete).
    bool isEditing() const;
    void setEditing(bool editing, bool animated);
    // Removes rows the data source has already removed from its data. The counts are asked
    // again; when they do not match (old count minus deleted rows), a log line is written
    // and the table reloads instead.
    void deleteRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths,
                                TableViewRowAnimation animation);

    // Scrolls a row to a position; the row IndexPath::kNotFound targets the top of its
    // section (valid for an empty section). A row or section that does not exist is logged
    // and ignored.
    void scrollToRowAtIndexPath(const IndexPath& indexPath, TableViewScrollPosition position,
                                bool animated);
    // Point of the content at the table's top left; y from 0 to contentSize.height - height.
    Point contentOffset() const;
    void setContentOffset(Point offset, bool animated = false);
    Size contentSize();

    // Programmatic input, through the same paths as the pointer, touch and keyboard.
    // A tap on a row (scrolled into sight first): press and release on its cell. False when
    // the row does not exist or nothing was hit.
    bool tapRowAtIndexPath(const IndexPath& indexPath);
    // A leftward swipe over an editable row: shows its delete confirmation. False when the
    // row is not editable.
    bool swipeToDeleteRow(const IndexPath& indexPath);
    // Editing mode's round delete control of a row: shows its delete confirmation.
    bool pressDeleteControl(const IndexPath& indexPath);
    // Presses the shown delete confirmation of a row. False when none is shown for it.
    bool pressDeleteConfirmation(const IndexPath& indexPath);
    // The row whose delete confirmation is shown.
    std::optional<IndexPath> indexPathForDeleteConfirmation() const;
    // Scrolls as a drag or the wheel would (clamped to the content).
    void scrollBy(double dy);
    void scrollTo(double y);
    // A key press: "Up", "Down", "Return", "Enter", "Space", "PageUp", "PageDown", "Home",
    // "End". Up/Down move the keyboard row, Return/Enter/Space select it like a tap.
    bool pressKey(const std::string& key);
    // The row the keyboard is on (highlighted), if any.
    std::optional<IndexPath> indexPathForKeyboardRow() const;

    void layoutSubviews() override;

private:
    friend class TableViewCell;
    friend class TableInput;
    struct Impl;
    std::unique_ptr<Impl> t;

    // From the cells' own controls.
    void* nativeParentForSubview(const View& subview) const override;
    void cellDetailButtonPressed(TableViewCell& cell);
    void cellDeleteControlPressed(TableViewCell& cell);
    void cellDeleteConfirmationPressed(TableViewCell& cell);
    bool cellActivated(TableViewCell& cell);
};

} // namespace quill
