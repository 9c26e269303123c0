/*
 * Turns the data source's counts and the delegate's heights into a row layout, and keeps cells in
 * visible for the rows at the current scroll offset. Changes set needsReload or cellsStale and
 * queue a layout; layoutNow then runs passes that recount, put away cells out of sight and obtain
 * cells for newly exposed rows. A cell that leaves visible goes to the reuse pool, directly or
 * after a stay in fading while it animates out. Data source and delegate calls can re-enter the
 * table, so state is stored before them and tested again after them.
 */
#include "platform/ui/table/TableViewImpl.h"

#include <QCoreApplication>

#include "platform/foundation/Log.h"
#include "platform/ui/Animator.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/Native.h"
#include "platform/ui/application/Screen.h"
#include "platform/ui/Style.h"

#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace quill {
namespace {
constexpr int kMaxLayoutPasses = 4; // a data source that reloads while asked for a cell
} // namespace

// The cells on show came from the previous source, so they are marked stale along with the counts.
// The new source is not asked anything until the layout runs.
void TableView::Impl::dataSourceChanged()
{
    needsReload = true;
    cellsStale = true;
    scheduleLayout();
}

// Visible cells are kept here, unlike after a new data source; the next pass moves those whose
// frames differ.
void TableView::Impl::delegateChanged()
{
    needsReload = true; // heights come from the delegate
    scheduleLayout();
}

// --- rows -------------------------------------------------------------------------

double TableView::Impl::offset() const
{
    return area->verticalScrollBar()->value();
}

// Negative answers become 0, so the counts can size vectors. dataSource is tested again for each
// section because it may go away during a call; the remaining sections then have no rows.
std::vector<int> TableView::Impl::askCounts()
{
    const int sections = dataSource ? std::max(0, dataSource->numberOfSectionsInTableView(self)) : 0;
    std::vector<int> counts(sections);
    for (int s = 0; s < sections; ++s)
        counts[s] = dataSource ? std::max(0, dataSource->numberOfRowsInSection(self, s)) : 0;
    return counts;
}

// Asks for the height of each row, in sight or not, so the cost grows with the whole table: counts
// {2, 3} make five delegate calls, from (0, 0) to (1, 2).
void TableView::Impl::applyCounts(const std::vector<int>& counts)
{
    std::vector<std::vector<double>> heights(counts.size());
    for (std::size_t s = 0; s < counts.size(); ++s) {
        heights[s].resize(counts[s]);
        for (int r = 0; r < counts[s]; ++r) {
            const IndexPath p{int(s), r};
            heights[s][r] = delegate ? delegate->heightForRowAtIndexPath(self, p) : rowHeight;
        }
    }
    layout.reset(heights);
}

void TableView::Impl::reloadCounts()
{
    // Cleared before the questions are asked, so a reload requested from inside one of them sets
    // it again and is not lost.
    needsReload = false;
    applyCounts(askCounts());
}

void TableView::Impl::prefetchShownRows()
{
    if (!dataSource)
        return;
    double height = self.bounds().height();
    if (height <= 0)
        if (const auto screen = Screen::mainScreen())
            height = screen->availableSize().height;
    // Reads the layout as it stands, so the counts must have been applied before this call.
    const double top = offset();
    const std::vector<IndexPath> rows = layout.indexPathsInRange(top, top + height);
    if (!rows.empty())
        dataSource->prefetchRowsAtIndexPaths(self, rows);
}

void TableView::Impl::ensureCounts()
{
    if (needsReload)
        reloadCounts();
}

bool TableView::Impl::canEdit(const IndexPath& p)
{
    return dataSource && dataSource->canEditRowAtIndexPath(self, p);
}

TableViewCellEditingStyle TableView::Impl::editingStyle(const IndexPath& p)
{
    return delegate ? delegate->editingStyleForRowAtIndexPath(self, p)
                    : TableViewCellEditingStyle::Delete;
}

// --- cells ------------------------------------------------------------------------

std::shared_ptr<TableViewCell> TableView::Impl::visibleCell(const IndexPath& p) const
{
    auto it = visible.find(p);
    return it == visible.end() ? nullptr : it->second;
}

// Searches just the visible cells: one that is pooled or fading gives nullopt.
std::optional<IndexPath> TableView::Impl::rowOf(const TableViewCell* cell) const
{
    for (const auto& [p, c] : visible)
        if (c.get() == cell)
            return p;
    return std::nullopt;
}

// A new cell goes straight into the viewport (nativeParentForSubview), and shows there with
// the frame it was given: showing a cell's widget tree is the dearest step of making one.
void TableView::Impl::adopt(const std::shared_ptr<TableViewCell>& cell)
{
    cell->setTableView(&self);
    if (cell->superview() != &self)
        self.addSubview(cell);
    QWidget* w = Native::widget(*cell);
    // Cell frames are relative to the viewport, so the widget has to be its child. It stays hidden
    // until showCell.
    if (w->parentWidget() != area->viewport()) {
        w->setParent(area->viewport());
        w->hide();
    }
}

void TableView::Impl::release(const std::shared_ptr<TableViewCell>& cell)
{
    cell->setTableView(nullptr);
    cell->removeFromSuperview();
}

// Cells without a reuse identifier, such as the placeholders from obtainCell, are detached instead
// of pooled. The caller removes its own entry in visible or fading.
void TableView::Impl::enqueue(const std::shared_ptr<TableViewCell>& cell)
{
    Native::widget(*cell)->hide();
    if (cell->reuseIdentifier().empty()) {
        release(cell);
        return;
    }
    pool.put(cell);
}

void TableView::Impl::showCell(TableViewCell& cell)
{
    Native::widget(cell)->setVisible(!cell.isHidden() && cell.alpha() > 0);
}

// Leaving fading also ends the cell's fade: the callbacks in retire() look for it there and do
// nothing once it is gone.
void TableView::Impl::removeFromPool(const std::shared_ptr<TableViewCell>& cell)
{
    pool.remove(cell);
    std::erase(fading, cell);
}

std::shared_ptr<TableViewCell> TableView::Impl::obtainCell(const IndexPath& p)
{
    std::shared_ptr<TableViewCell> cell =
        dataSource ? dataSource->cellForRowAtIndexPath(self, p) : nullptr;
    pool.returnUnused(cell);
    // One cell has one widget and one frame, so it cannot stand for two rows at once.
    if (cell && rowOf(cell.get())) {
        Log::write("TableView: the cell given for " + p.description() +
                   " already shows another row; showing an empty row");
        cell = nullptr;
    } else if (!cell) {
        Log::write("TableView: no cell given for " + p.description() + "; showing an empty row");
    }
    if (!cell)
        return make<TableViewCell>(TableViewCellStyle::Default, std::string());
    // The data source may return a cell it kept itself. Left in fading, that cell would be hidden
    // and pooled at the end of its fade while showing this row.
    removeFromPool(cell);
    return cell;
}

void TableView::Impl::applyEditing(TableViewCell& cell, const IndexPath& p, bool animated)
{
    // Outside editing mode neither the data source nor the delegate is asked. In editing mode, a
    // row whose style is Insert or None gets no control, though its cell is still set to editing.
    const bool control = editing && canEdit(p) && editingStyle(p) == TableViewCellEditingStyle::Delete;
    cell.setEditing(editing, animated);
    cell.setDeleteControlShown(control);
    if (confirmation == p)
        cell.setShowingDeleteConfirmation(true, confirmationTitle(p));
    else if (cell.showingDeleteConfirmation())
        cell.setShowingDeleteConfirmation(false, {});
}

// Overwrites what a reused cell may carry from its former row. Selection, keyboard row and
// confirmation are kept by index path in the table, so they come back when a row scrolls into
// sight again.
void TableView::Impl::configure(TableViewCell& cell, const IndexPath& p)
{
    cell.setSeparatorShown(separatorStyle != TableViewCellSeparatorStyle::None);
    cell.setSelected(selected == p, false);
    cell.setHighlighted(keyboardRow == p, false);
    applyEditing(cell, p, false);
}

std::string TableView::Impl::confirmationTitle(const IndexPath& p)
{
    return delegate ? delegate->titleForDeleteConfirmationButtonForRowAtIndexPath(self, p) : "Delete";
}

// Includes pooled and fading cells, so a change of look also reaches cells that are shown later. f
// must not remove cells from these containers while they are being walked.
void TableView::Impl::forEachCell(const std::function<void(TableViewCell&)>& f)
{
    for (auto& [p, c] : visible)
        f(*c);
    pool.forEach(f);
    for (auto& c : fading)
        f(*c);
}

// --- layout -----------------------------------------------------------------------

void TableView::Impl::scheduleLayout()
{
    // While the application object is being destroyed posting deadlocks, and no layout
    // would run anyway.
    if (layoutPending || QCoreApplication::closingDown())
        return;
    // Further requests before the queued call runs are absorbed by this flag.
    layoutPending = true;
    std::weak_ptr<int> token = alive;
    QMetaObject::invokeMethod(area, [this, token] {
        // A layoutNow that ran in the meantime has cleared layoutPending, and the queued call then
        // has nothing to do.
        if (!token.expired() && layoutPending)
            layoutNow();
    }, Qt::QueuedConnection);
}

void TableView::Impl::layoutIfNeeded()
{
    if (layoutPending || needsReload || cellsStale || area->size() != laidOutSize)
        layoutNow();
}

void TableView::Impl::layoutNow()
{
    QUILL_ASSERT_MAIN_THREAD();
    // Callbacks during a pass can lead back here. Returning before layoutPending is cleared keeps
    // a queued request alive.
    if (inLayout)
        return;
    layoutPending = false;
    inLayout = true;
    // An interrupted pass starts over with the new rows. If the fourth is interrupted too, the
    // loop gives up, so a source that keeps reloading cannot hang the main thread.
    for (int pass = 0; pass < kMaxLayoutPasses; ++pass)
        if (layoutPass())
            break;
    inLayout = false;
}

// Returns false when generation moved during a callback: rows and spans computed here are then out
// of date and the pass must be repeated.
bool TableView::Impl::layoutPass()
{
    const unsigned start = generation;
    ensureCounts();
    QScrollBar* bar = area->verticalScrollBar();
    const int areaHeight = area->height();
    bar->setPageStep(std::max(1, areaHeight));
    // Content 1000.5 high in an area of 844 gives a range of 0 to 157; shorter content gives 0 to
    // 0. QScrollBar clamps its value to the new range, so the offset is read after this.
    bar->setRange(0, std::max(0, int(std::ceil(layout.contentHeight())) - areaHeight));
    if (area->size() != laidOutSize) {
        area->updateViewportGeometry();
        laidOutSize = area->size();
    }
    const double top = offset();
    const double width = area->viewport()->width();
    const double height = area->viewport()->height();
    if (backgroundView)
        backgroundView->setFrame({0, 0, width, height});

    if (cellsStale) {
        cellsStale = false;
        for (auto& [p, c] : visible)
            enqueue(c);
        visible.clear();
    }
    // Must be in ascending order for the binary search below. Cells out of sight are pooled before
    // new ones are requested, so a cell that scrolled out can serve a row that scrolls in.
    const std::vector<IndexPath> rows = layout.indexPathsInRange(top, top + height);
    for (auto it = visible.begin(); it != visible.end();) {
        if (std::binary_search(rows.begin(), rows.end(), it->first)) {
            ++it;
        } else {
            enqueue(it->second);
            it = visible.erase(it);
        }
    }
    for (const IndexPath& p : rows) {
        const auto span = *layout.spanOfRow(p);
        // A row at 440 in the content with the offset at 400 is placed at y 40 in the viewport.
        const Rect frame{0, span.y - top, width, span.height};
        if (auto c = visibleCell(p)) {
            if (!(c->frame() == frame))
                c->setFrame(frame);
            continue;
        }
        auto cell = obtainCell(p);
        const Size before = cell->frame().size;
        cell->setFrame(frame);
        adopt(cell);
        // The cell is not in visible yet, so it has to be put away here. After willDisplayCell it
        // is, and the next pass keeps or pools it.
        if (start != generation) { // the data source changed the rows meanwhile
            enqueue(cell);
            return false;
        }
        // Stored before the callbacks below, so that code they call can find the cell by its row.
        visible[p] = cell;
        configure(*cell, p);
        if (before == frame.size)
            cell->setNeedsLayout(); // the data source may have changed what the cell holds
        showCell(*cell);
        if (delegate)
            delegate->willDisplayCell(self, *cell, p);
        if (start != generation)
            return false;
    }
    return true;
}

// --- selection and editing ----------------------------------------------------------

void TableView::Impl::setKeyboardRow(std::optional<IndexPath> p)
{
    if (keyboardRow)
        if (auto c = visibleCell(*keyboardRow))
            c->setHighlighted(false, false);
    // The row may be out of sight; configure() highlights its cell when one is obtained.
    keyboardRow = p;
    if (keyboardRow)
        if (auto c = visibleCell(*keyboardRow))
            c->setHighlighted(true, false);
}

// Does not tell the delegate; userSelect does that itself when the selection moves.
void TableView::Impl::clearSelection(bool animated)
{
    if (!selected)
        return;
    if (auto c = visibleCell(*selected))
        c->setSelected(false, animated);
    selected.reset();
}

void TableView::Impl::userSelect(const IndexPath& p)
{
    if (auto c = visibleCell(p); c && keyboardRow != p)
        c->setHighlighted(false, false);
    if (!selectable())
        return;
    if (selected && *selected != p) {
        // Copied because clearSelection resets the optional.
        const IndexPath old = *selected;
        clearSelection(false);
        if (delegate)
            delegate->didDeselectRowAtIndexPath(self, old);
        // The delegate may have removed rows in didDeselectRowAtIndexPath, and the tapped row may
        // no longer exist.
        if (!layout.contains(p))
            return;
    }
    // Set before the delegate hears of it, so a deselect from within didSelectRowAtIndexPath finds
    // the selection in place. Tapping the selected row again reports it again.
    selected = p;
    if (auto c = visibleCell(p))
        c->setSelected(true, false);
    if (delegate)
        delegate->didSelectRowAtIndexPath(self, p);
}

void TableView::Impl::showConfirmation(const IndexPath& p)
{
    hideConfirmation();
    // Remembered by row, so applyEditing can restore the button on a cell obtained later. Hiding
    // the old one first keeps at most one confirmation open.
    confirmation = p;
    if (auto c = visibleCell(p))
        c->setShowingDeleteConfirmation(true, confirmationTitle(p));
}

void TableView::Impl::hideConfirmation()
{
    if (!confirmation)
        return;
    if (auto c = visibleCell(*confirmation))
        c->setShowingDeleteConfirmation(false, {});
    confirmation.reset();
}

void TableView::Impl::retire(const std::shared_ptr<TableViewCell>& cell, TableViewRowAnimation animation)
{
    if (animation == TableViewRowAnimation::None || !View::areAnimationsEnabled()) {
        enqueue(cell);
        return;
    }
    fading.push_back(cell);
    Native::widget(*cell)->raise();
    std::weak_ptr<int> token = alive;
    // False once the table is gone or removeFromPool has claimed the cell. The token is tested
    // first, because fading belongs to the table.
    auto stillFading = [this, token, cell] {
        return !token.expired() && std::find(fading.begin(), fading.end(), cell) != fading.end();
    };
    Animator::run(area->viewport(), Style::kFadeMs,
                  [cell, stillFading](double t) {
                      if (stillFading())
                          cell->setAlpha(std::max(0.0, 1.0 - t));
                  },
                  [this, cell, stillFading] {
                      if (!stillFading())
                          return;
                      std::erase(fading, cell);
                      // Restored before pooling: showCell keeps a cell with alpha 0 hidden, so its
                      // next row would stay blank.
                      cell->setAlpha(1.0);
                      enqueue(cell);
                  });
}

// --- scrolling ----------------------------------------------------------------------

void TableView::Impl::scrollTo(double y, bool animated)
{
    QScrollBar* bar = area->verticalScrollBar();
    // With a range of 0 to 157, a request for 300 stops at 157 and one for -20 at 0.
    const int target = std::clamp(int(std::lround(y)), bar->minimum(), bar->maximum());
    // Raised for immediate jumps too, which makes a running scroll animation see a different
    // number and stop moving the bar.
    const unsigned run = ++scrollAnimation;
    if (!animated || !View::areAnimationsEnabled() || target == bar->value()) {
        bar->setValue(target);
        return;
    }
    const int from = bar->value();
    std::weak_ptr<int> token = alive;
    Animator::run(area, Style::kAnimationMs, [this, token, run, from, target](double t) {
        if (token.expired() || run != scrollAnimation)
            return;
        area->verticalScrollBar()->setValue(int(std::lround(from + (target - from) * t)));
    });
}

// Moves as little as needed: in a viewport 800 high at offset 0, a row at 900 with height 44
// scrolls to 144, its bottom at the lower edge. The layout runs at once, so the result tells
// whether the row now has a cell.
bool TableView::Impl::scrollRowIntoSight(const IndexPath& p)
{
    auto span = layout.spanOfRow(p);
    if (!span)
        return false;
    const double top = offset(), height = area->viewport()->height();
    if (span->y < top)
        scrollTo(span->y, false);
    else if (span->y + span->height > top + height)
        scrollTo(span->y + span->height - height, false);
    layoutIfNeeded();
    return visibleCell(p) != nullptr;
}

} // namespace quill
