/*
 * Implements the public table on top of a TableScrollArea and the shared state in t, its Impl.
 * Calls that change rows update the counts and mark or run a layout; cellForRowAtIndexPath() and
 * similar questions lay out first, so that answers match the current rows. Simulated taps, swipes
 * and keys are sent as Qt events and take the same path as real input. A confirmed delete goes to
 * the data source, which must then call deleteRowsAtIndexPaths() or reloadData() for the row to
 * disappear.
 */
#include "platform/ui/table/TableView.h"

#include "platform/foundation/Log.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/Native.h"
#include "platform/ui/table/TableAccessibility.h"
#include "platform/ui/table/TableRowDeletion.h"
#include "platform/ui/table/TableViewImpl.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

#include <algorithm>
#include <map>

namespace quill {
namespace {
void sendMouse(QWidget* widget, QEvent::Type type, QPointF local, Qt::MouseButtons buttons)
{
    const QPointF global = widget->mapToGlobal(local);
    // Qt names the changed button for a press or release and none for a move; buttons holds what
    // is down afterwards, which is what TableScrollArea tests on a move.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, local, local, global, button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}
} // namespace

TableView::TableView() : View(NativeWidget{new TableScrollArea})
{
    auto* area = static_cast<TableScrollArea*>(nativeWidget());
    t = std::make_unique<Impl>(*this, area);
    // Impl must exist first: its input member is the client the area calls.
    area->setClient(&t->input);
    setAccessibilityRole(AccessibilityRole::Table);
    TableAccessibility::install();
}

TableView::TableView(const Rect& frame) : TableView()
{
    setFrame(frame);
}

TableView::~TableView()
{
    // t dies before the View base, so the area must stop calling t->input before that. Cells may
    // be held elsewhere by shared pointers, so they lose their back pointer to this table as well.
    t->area->setClient(nullptr);
    t->forEachCell([](TableViewCell& c) { c.setTableView(nullptr); });
}

TableViewDataSource* TableView::dataSource() const { return t->dataSource.get(); }

void TableView::setDataSource(TableViewDataSource* dataSource)
{
    QUILL_ASSERT_MAIN_THREAD();
    t->dataSource.reset(dataSource);
    t->dataSourceChanged();
}

TableViewDelegate* TableView::delegate() const { return t->delegate.get(); }

void TableView::setDelegate(TableViewDelegate* delegate)
{
    QUILL_ASSERT_MAIN_THREAD();
    t->delegate.reset(delegate);
    t->delegateChanged();
}

double TableView::rowHeight() const { return t->rowHeight; }

void TableView::setRowHeight(double height)
{
    t->rowHeight = std::max(0.0, height);
    t->needsReload = true;
    t->scheduleLayout();
}

TableViewCellSeparatorStyle TableView::separatorStyle() const { return t->separatorStyle; }

void TableView::setSeparatorStyle(TableViewCellSeparatorStyle style)
{
    QUILL_ASSERT_MAIN_THREAD();
    t->separatorStyle = style;
    const bool shown = style != TableViewCellSeparatorStyle::None;
    t->forEachCell([shown](TableViewCell& c) { c.setSeparatorShown(shown); });
}

const std::shared_ptr<View>& TableView::backgroundView() const { return t->backgroundView; }

void TableView::setBackgroundView(std::shared_ptr<View> view)
{
    QUILL_ASSERT_MAIN_THREAD();
    if (t->backgroundView == view)
        return;
    if (t->backgroundView)
        t->backgroundView->removeFromSuperview();
    // Stored before addSubview(), because nativeParentForSubview() knows the background view by
    // comparing with this field.
    t->backgroundView = std::move(view);
    if (!t->backgroundView)
        return;
    addSubview(t->backgroundView);
    QWidget* w = Native::widget(*t->backgroundView);
    w->setParent(t->area->viewport());
    w->lower();
    // QWidget::setParent() hides a widget it moves to a new parent, so visibility is set again
    // from the view's own hidden flag and alpha.
    w->setVisible(!t->backgroundView->isHidden() && t->backgroundView->alpha() > 0);
    QWidget* viewport = t->area->viewport();
    t->backgroundView->setFrame({0, 0, double(viewport->width()), double(viewport->height())});
}

double TableView::sectionHeaderHeight() const { return t->sectionHeaderHeight; }
void TableView::setSectionHeaderHeight(double height) { t->sectionHeaderHeight = std::max(0.0, height); }

bool TableView::allowsSelectionDuringEditing() const { return t->allowsSelectionDuringEditing; }
void TableView::setAllowsSelectionDuringEditing(bool allows) { t->allowsSelectionDuringEditing = allows; }

void TableView::registerPrototype(const std::string& identifier, CellFactory factory)
{
    t->pool.registerPrototype(identifier, std::move(factory));
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCellWithIdentifier(const std::string& identifier)
{
    QUILL_ASSERT_MAIN_THREAD();
    return t->pool.dequeue(identifier);
}

void TableView::reloadData()
{
    QUILL_ASSERT_MAIN_THREAD();
    ++t->generation;
    // Confirmation, selection, keyboard row and press name rows by index path, which may mean
    // another row after the new counts, so they are dropped before reloadCounts().
    t->hideConfirmation();
    t->clearSelection(false);
    t->setKeyboardRow(std::nullopt);
    t->input.forgetPressedRow();
    t->reloadCounts();
    t->cellsStale = true;
    t->scheduleLayout();
    t->prefetchShownRows();
}

void TableView::layoutIfNeeded()
{
    QUILL_ASSERT_MAIN_THREAD();
    t->layoutIfNeeded();
}

void TableView::layoutSubviews()
{
    // t is unset until the constructor body has built Impl, so a layout request before then is
    // dropped.
    if (!t)
        return;
    // Off screen (not yet in a window, or its window not shown) the rows wait for the next
    // turn of the event loop or the first question about them: a screen's view is sized
    // before it appears, and its first appearance reloads the rows; laying them out at each
    // step would ask the data source for every visible row twice.
    if (t->area->isVisible())
        t->layoutNow();
    else
        t->scheduleLayout();
}

int TableView::numberOfSections()
{
    t->ensureCounts();
    return t->layout.numberOfSections();
}

int TableView::numberOfRowsInSection(int section)
{
    t->ensureCounts();
    return t->layout.numberOfRowsInSection(section);
}

std::shared_ptr<TableViewCell> TableView::cellForRowAtIndexPath(const IndexPath& indexPath)
{
    t->layoutIfNeeded();
    return t->visibleCell(indexPath);
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell* cell)
{
    if (!cell)
        return std::nullopt;
    t->layoutIfNeeded();
    return t->rowOf(cell);
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(Point point)
{
    t->layoutIfNeeded();
    // The point is in the table's coordinates: with the offset at 100 and 44-point rows, y = 30 is
    // content y 130, in row 2 (88 to 132). x is not looked at.
    return t->layout.indexPathAt(t->offset() + point.y);
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows()
{
    t->layoutIfNeeded();
    std::vector<IndexPath> rows;
    // visible is ordered by index path, so the result runs top to bottom.
    for (const auto& [p, c] : t->visible)
        rows.push_back(p);
    return rows;
}

std::vector<std::shared_ptr<TableViewCell>> TableView::visibleCells()
{
    t->layoutIfNeeded();
    std::vector<std::shared_ptr<TableViewCell>> cells;
    for (const auto& [p, c] : t->visible)
        cells.push_back(c);
    return cells;
}

std::optional<Rect> TableView::rectForRowAtIndexPath(const IndexPath& indexPath)
{
    t->layoutIfNeeded();
    auto span = t->layout.spanOfRow(indexPath);
    if (!span)
        return std::nullopt;
    // y is in content coordinates, not reduced by the scroll offset.
    return Rect{0, span->y, double(t->area->viewport()->width()), span->height};
}

std::size_t TableView::numberOfCells() const
{
    // Counts also cells fading out and cells waiting in the pool, so it can exceed the rows on
    // screen.
    return t->visible.size() + t->fading.size() + t->pool.size();
}

std::optional<IndexPath> TableView::indexPathForSelectedRow() const { return t->selected; }

void TableView::selectRowAtIndexPath(const IndexPath& indexPath, bool animated,
                                     TableViewScrollPosition scrollPosition)
{
    QUILL_ASSERT_MAIN_THREAD();
    t->layoutIfNeeded();
    if (!t->layout.contains(indexPath))
        return;
    // Selecting the selected row again keeps it selected instead of clearing it first; any other
    // selection goes, since t->selected holds one row.
    if (t->selected != indexPath)
        t->clearSelection(false);
    t->selected = indexPath;
    if (auto c = t->visibleCell(indexPath))
        c->setSelected(true, animated);
    if (scrollPosition != TableViewScrollPosition::None)
        scrollToRowAtIndexPath(indexPath, scrollPosition, animated);
}

void TableView::deselectRowAtIndexPath(const IndexPath& indexPath, bool animated)
{
    QUILL_ASSERT_MAIN_THREAD();
    if (t->selected == indexPath)
        t->clearSelection(animated);
}

bool TableView::isEditing() const { return t->editing; }

void TableView::setEditing(bool editing, bool animated)
{
    QUILL_ASSERT_MAIN_THREAD();
    t->editing = editing;
    if (!editing)
        t->hideConfirmation();
    t->layoutIfNeeded();
    // Iterates over a copy, so a change to t->visible during applyEditing() cannot invalidate the
    // loop, and the copied pointers keep the cells alive.
    for (auto& [p, c] : std::map(t->visible))
        t->applyEditing(*c, p, animated);
}

void TableView::deleteRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths,
                                       TableViewRowAnimation animation)
{
    QUILL_ASSERT_MAIN_THREAD();
    if (t->needsReload) { // nothing shown yet: there is nothing to remove
        reloadData();
        return;
    }
    // Asked once and used for both the check and applyCounts(), so the two agree on the numbers.
    // The check needs t->layout with the old rows, so it comes before applyCounts().
    const std::vector<int> counts = t->askCounts();
    const TableRowDeletion deletion(t->layout, indexPaths, counts);
    ++t->generation;
    // A mismatch, such as 5 rows before, 1 deleted and 5 after, falls back to a reload: old
    // positions cannot be mapped, so the state tied to them is dropped.
    if (!deletion.problem().empty()) {
        Log::write("TableView: invalid update: " + deletion.problem() + "; reloading the table");
        t->hideConfirmation();
        t->clearSelection(false);
        t->setKeyboardRow(std::nullopt);
        t->applyCounts(counts);
        t->cellsStale = true;
        t->layoutNow();
        return;
    }

    // Hidden while the old path still names its cell; remap() alone would empty the field without
    // closing anything on the cell.
    if (t->confirmation && !deletion.moved(*t->confirmation))
        t->hideConfirmation();
    deletion.remap(t->confirmation);
    deletion.remap(t->selected);
    deletion.remap(t->keyboardRow);
    t->input.forgetPressedRow();

    std::map<IndexPath, std::shared_ptr<TableViewCell>> kept;
    for (auto& [p, c] : t->visible) {
        // A surviving cell stays with its row under the new path: with row 1 deleted, the cell of
        // row 3 is filed under row 2. The deleted rows' cells go to retire().
        if (auto n = deletion.moved(p))
            kept[*n] = c;
        else
            t->retire(c, animation);
    }
    t->visible = std::move(kept);
    // The layout takes the new counts only after t->visible has the new paths, so layoutNow()
    // finds both in step.
    t->applyCounts(counts);
    t->layoutNow();
}

void TableView::scrollToRowAtIndexPath(const IndexPath& indexPath, TableViewScrollPosition position,
                                       bool animated)
{
    QUILL_ASSERT_MAIN_THREAD();
    t->layoutIfNeeded();
    // Checked before the row because kNotFound is accepted for an existing section, even an empty
    // one.
    auto sectionTop = t->layout.topOfSection(indexPath.section);
    if (!sectionTop) {
        Log::write("TableView: cannot scroll to " + indexPath.description() + ": no such section");
        return;
    }
    double top = *sectionTop, height = 0;
    if (indexPath.row == IndexPath::kNotFound) {
        if (position == TableViewScrollPosition::None)
            position = TableViewScrollPosition::Top;
    } else if (auto span = t->layout.spanOfRow(indexPath)) {
        top = span->y;
        height = span->height;
    } else {
        Log::write("TableView: cannot scroll to " + indexPath.description() + ": no such row");
        return;
    }
    const double current = t->offset();
    const double visibleHeight = t->area->viewport()->height();
    double target = current;
    // For a row at 400, 40 high, in a view of 200: Top gives 400, Middle 400 + 20 - 100 = 320,
    // Bottom 440 - 200 = 240. None moves only when the row sticks out above or below, so at offset
    // 300 this row stays put.
    switch (position) {
    case TableViewScrollPosition::Top: target = top; break;
    case TableViewScrollPosition::Middle: target = top + height / 2 - visibleHeight / 2; break;
    case TableViewScrollPosition::Bottom: target = top + height - visibleHeight; break;
    case TableViewScrollPosition::None:
        if (top < current)
            target = top;
        else if (top + height > current + visibleHeight)
            target = top + height - visibleHeight;
        break;
    }
    t->scrollTo(target, animated);
}

Point TableView::contentOffset() const
{
    return {0, t->offset()};
}

void TableView::setContentOffset(Point offset, bool animated)
{
    QUILL_ASSERT_MAIN_THREAD();
    t->layoutIfNeeded();
    t->scrollTo(offset.y, animated);
}

Size TableView::contentSize()
{
    t->layoutIfNeeded();
    return {double(t->area->viewport()->width()), t->layout.contentHeight()};
}

bool TableView::tapRowAtIndexPath(const IndexPath& indexPath)
{
    QUILL_ASSERT_MAIN_THREAD();
    t->layoutIfNeeded();
    if (isHidden() || alpha() <= 0 || !t->layout.contains(indexPath) || !t->scrollRowIntoSight(indexPath))
        return false;
    QWidget* w = Native::widget(*t->visibleCell(indexPath));
    const QPointF centre(w->width() / 2.0, w->height() / 2.0);
    sendMouse(w, QEvent::MouseButtonPress, centre, Qt::LeftButton);
    // Read between the two events, because the release clears the pressed row before it selects. A
    // press that closes a delete confirmation leaves the pressed row empty, so the result is then
    // false and nothing is selected.
    const bool pressed = t->input.pressedRow() == indexPath;
    sendMouse(w, QEvent::MouseButtonRelease, centre, Qt::NoButton);
    return pressed;
}

bool TableView::swipeToDeleteRow(const IndexPath& indexPath)
{
    QUILL_ASSERT_MAIN_THREAD();
    t->layoutIfNeeded();
    if (isHidden() || t->editing || !t->layout.contains(indexPath) || !t->scrollRowIntoSight(indexPath))
        return false;
    QWidget* w = Native::widget(*t->visibleCell(indexPath));
    const QPointF start(w->width() * 0.75, w->height() / 2.0);
    // Twice the swipe distance, 80 points: the midpoint is at 40, which passes the tap slop but
    // not yet kSwipeDistance, and the second move passes it.
    const QPointF end = start - QPointF(2 * TableInput::kSwipeDistance, 0);
    sendMouse(w, QEvent::MouseButtonPress, start, Qt::LeftButton);
    sendMouse(w, QEvent::MouseMove, (start + end) / 2, Qt::LeftButton);
    sendMouse(w, QEvent::MouseMove, end, Qt::LeftButton);
    sendMouse(w, QEvent::MouseButtonRelease, end, Qt::NoButton);
    return t->confirmation == indexPath;
}

bool TableView::pressDeleteControl(const IndexPath& indexPath)
{
    QUILL_ASSERT_MAIN_THREAD();
    t->layoutIfNeeded();
    if (!t->editing || !t->layout.contains(indexPath) || !t->scrollRowIntoSight(indexPath))
        return false;
    return t->visibleCell(indexPath)->clickDeleteControl();
}

bool TableView::pressDeleteConfirmation(const IndexPath& indexPath)
{
    QUILL_ASSERT_MAIN_THREAD();
    t->layoutIfNeeded();
    if (t->confirmation != indexPath || !t->scrollRowIntoSight(indexPath))
        return false;
    return t->visibleCell(indexPath)->clickDeleteConfirmation();
}

std::optional<IndexPath> TableView::indexPathForDeleteConfirmation() const { return t->confirmation; }

void TableView::scrollBy(double dy)
{
    QUILL_ASSERT_MAIN_THREAD();
    t->layoutIfNeeded();
    t->scrollTo(t->offset() + dy, false);
}

void TableView::scrollTo(double y)
{
    QUILL_ASSERT_MAIN_THREAD();
    t->layoutIfNeeded();
    t->scrollTo(y, false);
}

bool TableView::pressKey(const std::string& key)
{
    static const std::map<std::string, int> keys = {
        {"Up", Qt::Key_Up},         {"Down", Qt::Key_Down},         {"Return", Qt::Key_Return},
        {"Enter", Qt::Key_Enter},   {"Space", Qt::Key_Space},       {"PageUp", Qt::Key_PageUp},
        {"PageDown", Qt::Key_PageDown}, {"Home", Qt::Key_Home},     {"End", Qt::Key_End},
    };
    auto it = keys.find(key);
    if (it == keys.end())
        return false;
    QKeyEvent press(QEvent::KeyPress, it->second, Qt::NoModifier);
    QCoreApplication::sendEvent(t->area, &press);
    // The accept flag tells whether the key was used; for a key the client turns down, the base
    // class decides.
    return press.isAccepted();
}

std::optional<IndexPath> TableView::indexPathForKeyboardRow() const { return t->keyboardRow; }

// The rows and the background view live in the viewport; anything else added to the table
// (an overlay, say) stays put over it.
void* TableView::nativeParentForSubview(const View& subview) const
{
    const auto* cell = dynamic_cast<const TableViewCell*>(&subview);
    // A cell counts only once its tableView() is this table, so that has to be set before the cell
    // is added as a subview.
    if ((cell && cell->tableView() == this) || &subview == t->backgroundView.get())
        return t->area->viewport();
    return View::nativeParentForSubview(subview);
}

void TableView::cellDetailButtonPressed(TableViewCell& cell)
{
    if (auto p = indexPathForCell(&cell); p && t->delegate)
        t->delegate->accessoryButtonTappedForRowWithIndexPath(*this, *p);
}

void TableView::cellDeleteControlPressed(TableViewCell& cell)
{
    auto p = indexPathForCell(&cell);
    if (!p)
        return;
    if (t->confirmation == p)
        t->hideConfirmation();
    else
        t->showConfirmation(*p);
}

void TableView::cellDeleteConfirmationPressed(TableViewCell& cell)
{
    auto p = indexPathForCell(&cell);
    if (!p)
        return;
    // p is a copy found beforehand, and the confirmation is closed before the data source runs,
    // because that call may delete the row or reload the table.
    t->hideConfirmation();
    if (t->dataSource)
        t->dataSource->commitEditingStyle(*this, TableViewCellEditingStyle::Delete, *p);
}

bool TableView::cellActivated(TableViewCell& cell)
{
    auto p = indexPathForCell(&cell);
    // Goes through the pointer path, so activation obeys the same checks as a tap, and fails for a
    // cell that shows no row.
    return p && tapRowAtIndexPath(*p);
}

} // namespace quill
