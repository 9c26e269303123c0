/*
 * Shows rows from a data source in a scroll area, creating cells just for the rows in sight and
 * reusing them through a pool. Changes mark the row counts or the cells as outdated and ask for a
 * layout; the layout pass then asks for counts, sets the scroll range, returns cells that left the
 * view and places new ones. Pointer and key input arrives through the scroll area's client
 * interface and ends in selection or delete confirmation. Callbacks may change the table while it
 * works, so a generation counter makes a running pass start again.
 */
#include "platform/ui/TableView.h"

#include "platform/foundation/Log.h"
#include "platform/ui/Animator.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/Native.h"
#include "platform/ui/Style.h"
#include "platform/ui/TableAccessibility.h"
#include "platform/ui/TableRowLayout.h"
#include "platform/ui/TableScrollArea.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

namespace quill {
namespace {
constexpr double kTapSlop = 10;       // points a press may travel and still be a tap
constexpr double kSwipeDistance = 40; // leftward travel that reveals the delete confirmation
// The limit stops a data source that reloads at each request from keeping the layout in an endless
// loop.
constexpr int kMaxLayoutPasses = 4;   // a data source that reloads while asked for a cell

std::string describe(const IndexPath& p)
{
    return "row " + std::to_string(p.row) + " of section " + std::to_string(p.section);
}

// In a move event no button is the cause, so the button is none while the held buttons are still
// passed on.
void sendMouse(QWidget* widget, QEvent::Type type, QPointF local, Qt::MouseButtons buttons)
{
    const QPointF global = widget->mapToGlobal(local);
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, local, local, global, button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}
} // namespace

// The table's state and working logic. Cells move between four places: the pool, dequeued, visible
// and fading; forEachCell() and numberOfCells() cover them all, so a new place must be added to
// both.
struct TableView::Impl : TableScrollArea::Client {
    TableView& self;
    TableScrollArea* area;
    // Expires when this object is destroyed, which lets queued calls and animation steps notice
    // before they touch any member.
    std::shared_ptr<int> alive = std::make_shared<int>(0); // queued work checks it

    TableViewDataSource* dataSource = nullptr;
    TableViewDelegate* delegate = nullptr;
    double rowHeight = 44;
    TableViewCellSeparatorStyle separatorStyle = TableViewCellSeparatorStyle::SingleLine;
    std::shared_ptr<View> backgroundView;
    bool allowsSelectionDuringEditing = false;
    bool editing = false;
    double sectionHeaderHeight = 0;

    std::unordered_map<std::string, CellFactory> prototypes;
    std::unordered_map<std::string, std::vector<std::shared_ptr<TableViewCell>>> pool;
    // Keeps a reused cell accounted for between the data source's dequeue and its return to
    // obtainCell().
    std::vector<std::shared_ptr<TableViewCell>> dequeued; // handed out, not yet shown
    std::map<IndexPath, std::shared_ptr<TableViewCell>> visible;
    std::vector<std::shared_ptr<TableViewCell>> fading; // rows being deleted

    TableRowLayout layout;
    bool needsReload = true; // the counts must be asked
    bool cellsStale = false; // the visible cells must be asked again
    bool layoutPending = false;
    bool inLayout = false;
    unsigned generation = 0; // changes whenever the rows change
    // Number of the latest scroll request; an older animation stops once its own number no longer
    // matches.
    unsigned scrollAnimation = 0;
    QSize laidOutSize;

    std::optional<IndexPath> selected;
    std::optional<IndexPath> keyboardRow;
    std::optional<IndexPath> confirmation;

    bool pressActive = false;
    bool pressMoved = false;
    bool swiped = false;
    QPointF pressStart;
    std::optional<IndexPath> pressedRow;

    Impl(TableView& table, TableScrollArea* scrollArea) : self(table), area(scrollArea) {}

    // --- rows -------------------------------------------------------------------------

    double offset() const { return area->verticalScrollBar()->value(); }

    // Asks the data source for its current counts without storing them, so a deletion can compare
    // them with the old layout first. Negative answers count as 0, and no data source means no
    // sections.
    std::vector<int> askCounts(int& sections)
    {
        sections = dataSource ? std::max(0, dataSource->numberOfSectionsInTableView(self)) : 0;
        std::vector<int> counts(sections);
        for (int s = 0; s < sections; ++s)
            counts[s] = std::max(0, dataSource->numberOfRowsInSection(self, s));
        return counts;
    }

    // Asks the height of each row, including those out of sight, because the content height and
    // row positions depend on all of them.
    void applyCounts(const std::vector<int>& counts)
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

    void reloadCounts()
    {
        // Cleared before the questions, so a reload requested while they are answered stays
        // pending.
        needsReload = false;
        int sections = 0;
        auto counts = askCounts(sections);
        applyCounts(counts);
    }

    void ensureCounts()
    {
        if (needsReload)
            reloadCounts();
    }

    bool canEdit(const IndexPath& p)
    {
        return dataSource && dataSource->canEditRowAtIndexPath(self, p);
    }

    TableViewCellEditingStyle editingStyle(const IndexPath& p)
    {
        return delegate ? delegate->editingStyleForRowAtIndexPath(self, p)
                        : TableViewCellEditingStyle::Delete;
    }

    // --- cells ------------------------------------------------------------------------

    std::shared_ptr<TableViewCell> visibleCell(const IndexPath& p) const
    {
        auto it = visible.find(p);
        return it == visible.end() ? nullptr : it->second;
    }

    // Compares cell addresses across the visible rows; pooled or fading cells therefore have no
    // row.
    std::optional<IndexPath> rowOf(const TableViewCell* cell) const
    {
        for (const auto& [p, c] : visible)
            if (c.get() == cell)
                return p;
        return std::nullopt;
    }

    // Makes the cell a subview of the table but moves its widget into the viewport, so cell frames
    // are relative to the viewport. The widget stays hidden until showCell(), after the cell has
    // its content and place.
    void adopt(const std::shared_ptr<TableViewCell>& cell)
    {
        if (cell->superview() != &self)
            self.addSubview(cell);
        QWidget* w = Native::widget(*cell);
        if (w->parentWidget() != area->viewport()) {
            w->setParent(area->viewport());
            w->hide();
        }
        cell->setTableView(&self);
    }

    void release(const std::shared_ptr<TableViewCell>& cell)
    {
        cell->setTableView(nullptr);
        cell->removeFromSuperview();
    }

    // Takes a cell out of sight and stores it for reuse. A cell without an identifier could not be
    // asked for again, so it leaves the table instead; the blank cells from obtainCell() end this
    // way.
    void enqueue(const std::shared_ptr<TableViewCell>& cell)
    {
        Native::widget(*cell)->hide();
        if (cell->reuseIdentifier().empty()) {
            release(cell);
            return;
        }
        pool[cell->reuseIdentifier()].push_back(cell);
    }

    void showCell(TableViewCell& cell)
    {
        Native::widget(cell)->setVisible(!cell.isHidden() && cell.alpha() > 0);
    }

    // A data source may return a cell it kept itself, which can still be pooled or fading.
    // Removing it there keeps one cell from serving two rows and stops the rest of its fade.
    void removeFromPool(const std::shared_ptr<TableViewCell>& cell)
    {
        for (auto& [id, list] : pool)
            std::erase(list, cell);
        std::erase(fading, cell);
    }

    // Asks for a row's cell and does not return null. A missing cell, or one that already shows
    // another row, is logged and replaced by a blank one, so the layout can carry on with one
    // distinct cell per row.
    std::shared_ptr<TableViewCell> obtainCell(const IndexPath& p)
    {
        std::shared_ptr<TableViewCell> cell =
            dataSource ? dataSource->cellForRowAtIndexPath(self, p) : nullptr;
        for (auto& d : dequeued) // dequeued but not used: back to the pool
            if (d != cell)
                pool[d->reuseIdentifier()].push_back(d);
        dequeued.clear();
        if (cell && rowOf(cell.get())) {
            Log::write("TableView: the cell given for " + describe(p) +
                       " already shows another row; showing an empty row");
            cell = nullptr;
        } else if (!cell) {
            Log::write("TableView: no cell given for " + describe(p) + "; showing an empty row");
        }
        if (!cell)
            return make<TableViewCell>(TableViewCellStyle::Default, std::string());
        removeFromPool(cell);
        return cell;
    }

    // Also used on cells just taken from the pool, so a confirmation left over from a former row
    // is switched off. The delete control needs editing mode, an editable row and the Delete style
    // together.
    void applyEditing(TableViewCell& cell, const IndexPath& p, bool animated)
    {
        const bool control = editing && canEdit(p) && editingStyle(p) == TableViewCellEditingStyle::Delete;
        cell.setEditing(editing, animated);
        cell.setDeleteControlShown(control);
        if (confirmation == p)
            cell.setShowingDeleteConfirmation(true, confirmationTitle(p));
        else if (cell.showingDeleteConfirmation())
            cell.setShowingDeleteConfirmation(false, {});
    }

    // Sets each of these states outright, without animation, because a reused cell still carries
    // those of its former row.
    void configure(TableViewCell& cell, const IndexPath& p)
    {
        cell.setSeparatorShown(separatorStyle != TableViewCellSeparatorStyle::None);
        cell.setSelected(selected == p, false);
        cell.setHighlighted(keyboardRow == p, false);
        applyEditing(cell, p, false);
    }

    std::string confirmationTitle(const IndexPath& p)
    {
        return delegate ? delegate->titleForDeleteConfirmationButtonForRowAtIndexPath(self, p) : "Delete";
    }

    void forEachCell(const std::function<void(TableViewCell&)>& f)
    {
        for (auto& [p, c] : visible)
            f(*c);
        for (auto& [id, list] : pool)
            for (auto& c : list)
                f(*c);
        for (auto& c : fading)
            f(*c);
        for (auto& c : dequeued)
            f(*c);
    }

    // --- layout -----------------------------------------------------------------------

    void scheduleLayout()
    {
        if (layoutPending)
            return;
        layoutPending = true;
        std::weak_ptr<int> token = alive;
        QMetaObject::invokeMethod(area, [this, token] {
            // A direct layout may have run in the meantime and cleared layoutPending; the queued
            // call then has nothing to do.
            if (!token.expired() && layoutPending)
                layoutNow();
        }, Qt::QueuedConnection);
    }

    void layoutIfNeeded()
    {
        if (layoutPending || needsReload || cellsStale || area->size() != laidOutSize)
            layoutNow();
    }

    // Lays out at once. A nested call, for example from a data source asked for a cell, returns
    // immediately; if the rows changed, the generation check makes the outer loop run another
    // pass.
    void layoutNow()
    {
        QUILL_ASSERT_MAIN_THREAD();
        if (inLayout)
            return;
        layoutPending = false;
        inLayout = true;
        for (int pass = 0; pass < kMaxLayoutPasses; ++pass)
            if (layoutPass())
                break;
        inLayout = false;
    }

    // One placement of the visible rows; false when the rows changed while a cell was asked.
    bool layoutPass()
    {
        const unsigned start = generation;
        ensureCounts();
        QScrollBar* bar = area->verticalScrollBar();
        const int areaHeight = area->height();
        bar->setPageStep(std::max(1, areaHeight));
        // Content 1000.4 high in an area of 400 gives a maximum of 601: rounding up keeps the last
        // fraction of a row reachable. Content lower than the area gives 0, so nothing scrolls.
        bar->setRange(0, std::max(0, int(std::ceil(layout.contentHeight())) - areaHeight));
        if (area->size() != laidOutSize) {
            area->updateViewportGeometry();
            laidOutSize = area->size();
        }
        // Read after setRange(), because shrinking the range can pull the scroll position back.
        const double top = offset();
        const double width = area->viewport()->width();
        const double height = area->viewport()->height();
        if (backgroundView)
            backgroundView->setFrame({0, 0, width, height});

        if (cellsStale) {
            cellsStale = false;
            // Old cells go to the pool before new ones are requested, so a reload can reuse them.
            for (auto& [p, c] : visible)
                enqueue(c);
            visible.clear();
        }
        const std::vector<IndexPath> rows = layout.indexPathsInRange(top, top + height);
        // Returns the cells of rows that scrolled out of sight. The binary search needs the rows
        // in ascending order.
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
            // Frames are relative to the viewport: with an offset of 100, a row at 132 is placed
            // at 32.
            const Rect frame{0, span.y - top, width, span.height};
            // A row that stays in sight keeps its cell and at most gets a new frame; the data
            // source is not asked again.
            if (auto c = visibleCell(p)) {
                if (!(c->frame() == frame))
                    c->setFrame(frame);
                continue;
            }
            auto cell = obtainCell(p);
            adopt(cell);
            // The cell was requested for a row numbering that no longer holds, so it is put back
            // before it can be recorded under the wrong row.
            if (start != generation) { // the data source changed the rows meanwhile
                enqueue(cell);
                return false;
            }
            visible[p] = cell;
            configure(*cell, p);
            cell->setFrame(frame);
            cell->setNeedsLayout(); // the data source may have changed what the cell holds
            showCell(*cell);
            if (delegate)
                delegate->willDisplayCell(self, *cell, p);
            // The delegate may also have changed the rows; continuing would look up old index
            // paths in the new layout.
            if (start != generation)
                return false;
        }
        return true;
    }

    // --- selection and editing ----------------------------------------------------------

    bool selectable() const { return !editing || allowsSelectionDuringEditing; }

    // Moves the keyboard highlight. Either row may be out of sight; configure() applies the
    // highlight when its cell appears.
    void setKeyboardRow(std::optional<IndexPath> p)
    {
        if (keyboardRow)
            if (auto c = visibleCell(*keyboardRow))
                c->setHighlighted(false, false);
        keyboardRow = p;
        if (keyboardRow)
            if (auto c = visibleCell(*keyboardRow))
                c->setHighlighted(true, false);
    }

    // Drops the selection without telling the delegate; userSelect() reports a deselection itself.
    void clearSelection(bool animated)
    {
        if (!selected)
            return;
        if (auto c = visibleCell(*selected))
            c->setSelected(false, animated);
        selected.reset();
    }

    // A tap (or Enter) on a row: the row becomes the selection and the delegate hears it.
    void userSelect(const IndexPath& p)
    {
        // Ends the highlight from the press, unless the row is also the keyboard row and must keep
        // it.
        if (auto c = visibleCell(p); c && keyboardRow != p)
            c->setHighlighted(false, false);
        if (!selectable())
            return;
        // Selecting the selected row again skips the deselection, but the delegate still hears of
        // the tap.
        if (selected && *selected != p) {
            const IndexPath old = *selected;
            clearSelection(false);
            if (delegate)
                delegate->didDeselectRowAtIndexPath(self, old);
            // The deselect callback may have removed rows, including the one that was tapped.
            if (!layout.contains(p))
                return;
        }
        selected = p;
        if (auto c = visibleCell(p))
            c->setSelected(true, false);
        if (delegate)
            delegate->didSelectRowAtIndexPath(self, p);
    }

    void showConfirmation(const IndexPath& p)
    {
        // Only one row can show its confirmation, so the previous one is closed first.
        hideConfirmation();
        confirmation = p;
        if (auto c = visibleCell(p))
            c->setShowingDeleteConfirmation(true, confirmationTitle(p));
    }

    void hideConfirmation()
    {
        if (!confirmation)
            return;
        if (auto c = visibleCell(*confirmation))
            c->setShowingDeleteConfirmation(false, {});
        confirmation.reset();
    }

    // Takes a deleted row's cell away, either at once or after a fade. While fading it is no
    // longer in visible, so it cannot be mistaken for a row.
    void retire(const std::shared_ptr<TableViewCell>& cell, TableViewRowAnimation animation)
    {
        if (animation == TableViewRowAnimation::None || !View::areAnimationsEnabled()) {
            enqueue(cell);
            return;
        }
        fading.push_back(cell);
        Native::widget(*cell)->raise();
        std::weak_ptr<int> token = alive;
        auto stillFading = [this, token, cell] {
            // The token is checked first: if the table is gone, fading must not be read.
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
                          // The pool must get the cell back opaque, or its next row would be
                          // invisible.
                          cell->setAlpha(1.0);
                          enqueue(cell);
                      });
    }

    // --- scrolling ----------------------------------------------------------------------

    void scrollTo(double y, bool animated)
    {
        QScrollBar* bar = area->verticalScrollBar();
        const int target = std::clamp(int(std::lround(y)), bar->minimum(), bar->maximum());
        // Counted for immediate scrolls as well, so a jump cancels an animation still running
        // instead of being overwritten by its next step.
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
            // Moves in proportion to progress: from 100 to 300, a t of 0.5 gives 200.
            area->verticalScrollBar()->setValue(int(std::lround(from + (target - from) * t)));
        });
    }

    // Scrolls no further than needed: a row from 308 to 352 in a viewport of 300 at offset 0 moves
    // the offset to 52. True means that the row has a visible cell, which callers rely on when
    // they dereference it.
    bool scrollRowIntoSight(const IndexPath& p)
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

    // --- TableScrollArea::Client --------------------------------------------------------

    void pointerPressed(QPointF position) override
    {
        pressActive = true;
        pressMoved = false;
        swiped = false;
        pressStart = position;
        pressedRow.reset();
        if (confirmation) { // a press elsewhere closes the delete confirmation
            hideConfirmation();
            // Makes the rest of this press count for nothing, so closing the confirmation does not
            // also select a row.
            pressActive = false;
            return;
        }
        layoutIfNeeded();
        auto p = layout.indexPathAt(offset() + position.y());
        // A press below the last row stays active without a row, and the move and release handlers
        // then ignore it.
        if (!p)
            return;
        pressedRow = p;
        if (selectable())
            if (auto c = visibleCell(*p); c && c->selectionStyle() != TableViewCellSelectionStyle::None)
                c->setHighlighted(true, false);
    }

    void pointerMoved(QPointF position) override
    {
        if (!pressActive || !pressedRow)
            return;
        const double dx = position.x() - pressStart.x();
        const double dy = position.y() - pressStart.y();
        // Past 10 points in either direction the press is no longer a tap, so its highlight goes
        // even if it does not become a swipe.
        if (!pressMoved && (std::abs(dx) > kTapSlop || std::abs(dy) > kTapSlop)) {
            pressMoved = true;
            if (auto c = visibleCell(*pressedRow); c && keyboardRow != pressedRow)
                c->setHighlighted(false, false);
        }
        // A swipe goes more than 40 points to the left and less than 40 up or down: dx -45 with dy
        // 5 qualifies, dx -40 does not yet.
        if (!swiped && !editing && dx < -kSwipeDistance && std::abs(dy) < kSwipeDistance) {
            // Set even if the row cannot be edited, so the data source is asked once per press and
            // not at each further move.
            swiped = true;
            if (canEdit(*pressedRow))
                showConfirmation(*pressedRow);
        }
    }

    void pointerReleased(QPointF position) override
    {
        if (!pressActive)
            return;
        pressActive = false;
        auto p = pressedRow;
        // Cleared before userSelect(), whose callbacks may change the rows; p keeps a copy for the
        // rest of this method.
        pressedRow.reset();
        if (!p || pressMoved)
            return;
        // The release must land on the row that was pressed, measured at the current scroll
        // offset.
        if (layout.indexPathAt(offset() + position.y()) != p) {
            if (auto c = visibleCell(*p); c && keyboardRow != p)
                c->setHighlighted(false, false);
            return;
        }
        userSelect(*p);
    }

    // True means that the key was used. The activation keys return false when there is no valid
    // keyboard row.
    bool keyPressed(int key) override
    {
        QScrollBar* bar = area->verticalScrollBar();
        switch (key) {
        case Qt::Key_Up:
        case Qt::Key_Down:
            moveKeyboardRow(key == Qt::Key_Down ? 1 : -1);
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
        case Qt::Key_Select:
            if (!keyboardRow || !layout.contains(*keyboardRow))
                return false;
            // Brings the row into view first, so its cell can show the selection.
            scrollRowIntoSight(*keyboardRow);
            userSelect(*keyboardRow);
            return true;
        case Qt::Key_PageUp:
            scrollTo(bar->value() - bar->pageStep(), false);
            return true;
        case Qt::Key_PageDown:
            scrollTo(bar->value() + bar->pageStep(), false);
            return true;
        case Qt::Key_Home:
            scrollTo(0, false);
            return true;
        case Qt::Key_End:
            scrollTo(bar->maximum(), false);
            return true;
        default:
            return false;
        }
    }

    // Starts from the keyboard row, or else from the selected row, and moves by delta. With
    // neither, it takes the first row in sight without moving on from it.
    void moveKeyboardRow(int delta)
    {
        layoutIfNeeded();
        const int total = layout.totalRows();
        if (total == 0)
            return;
        std::optional<int> current;
        if (keyboardRow)
            current = layout.flatIndex(*keyboardRow);
        else if (selected)
            current = layout.flatIndex(*selected);
        int next;
        if (current) {
            // The ends do not wrap round: with 10 rows, Down on index 9 stays at 9.
            next = std::clamp(*current + delta, 0, total - 1);
        } else {
            auto first = layout.indexPathAt(offset());
            next = first ? *layout.flatIndex(*first) : 0;
        }
        setKeyboardRow(layout.indexPathAtFlatIndex(next));
        scrollRowIntoSight(*keyboardRow);
    }

    void contentScrolled() override
    {
        if (pressActive && pressedRow && !pressMoved) { // the content moved under the finger
            // Counts as movement, so the release does not select whichever row has come to lie
            // under the pointer.
            pressMoved = true;
            if (auto c = visibleCell(*pressedRow); c && keyboardRow != pressedRow)
                c->setHighlighted(false, false);
        }
        // A scroll caused by the layout itself needs no second one: the running pass reads the
        // offset after setting the range.
        if (!inLayout)
            layoutNow();
        if (delegate)
            delegate->scrollViewDidScroll(self);
    }

    QColor backgroundColor() const override
    {
        if (auto c = self.backgroundColor())
            return Style::color(*c);
        return Style::background();
    }
};

// --- TableView ------------------------------------------------------------------------

TableView::TableView() : View(NativeWidget{new TableScrollArea})
{
    // The widget was created just above for the base class, so its type is known.
    auto* area = static_cast<TableScrollArea*>(nativeWidget());
    t = std::make_unique<Impl>(*this, area);
    area->setClient(t.get());
    setAccessibilityRole(AccessibilityRole::Table);
    TableAccessibility::install();
}

TableView::TableView(const Rect& frame) : TableView()
{
    setFrame(frame);
}

TableView::~TableView()
{
    // Members are destroyed before the View base, so the area must stop calling into t first.
    t->area->setClient(nullptr);
    // Others may still hold cells; without this those would keep a pointer to a table that is
    // gone.
    t->forEachCell([](TableViewCell& c) { c.setTableView(nullptr); });
}

TableViewDataSource* TableView::dataSource() const { return t->dataSource; }

void TableView::setDataSource(TableViewDataSource* dataSource)
{
    QUILL_ASSERT_MAIN_THREAD();
    t->dataSource = dataSource;
    t->needsReload = true;
    // The visible cells show the old source's data, so new counts alone would not be enough.
    t->cellsStale = true;
    t->scheduleLayout();
}

TableViewDelegate* TableView::delegate() const { return t->delegate; }

void TableView::setDelegate(TableViewDelegate* delegate)
{
    QUILL_ASSERT_MAIN_THREAD();
    t->delegate = delegate;
    t->needsReload = true; // heights come from the delegate
    t->scheduleLayout();
}

double TableView::rowHeight() const { return t->rowHeight; }

void TableView::setRowHeight(double height)
{
    t->rowHeight = std::max(0.0, height);
    // The height is part of the row positions, so they have to be computed again. Rows measured by
    // a delegate do not use this value.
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
    t->backgroundView = std::move(view);
    if (!t->backgroundView)
        return;
    addSubview(t->backgroundView);
    QWidget* w = Native::widget(*t->backgroundView);
    // As with cells, the widget moves from the table into the viewport. Changing its parent hides
    // it and may change the stacking, hence lower() and setVisible() afterwards.
    w->setParent(t->area->viewport());
    w->lower();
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
    t->prototypes[identifier] = std::move(factory);
}

// Hands out a pooled cell of this identifier, or a new one from its prototype, or null if neither
// exists. A pooled cell is reset and noted in dequeued, from where obtainCell() returns it to the
// pool if the data source does not use it.
std::shared_ptr<TableViewCell> TableView::dequeueReusableCellWithIdentifier(const std::string& identifier)
{
    QUILL_ASSERT_MAIN_THREAD();
    auto pooled = t->pool.find(identifier);
    if (pooled != t->pool.end() && !pooled->second.empty()) {
        auto cell = pooled->second.back();
        pooled->second.pop_back();
        cell->prepareForReuse();
        t->dequeued.push_back(cell);
        return cell;
    }
    auto prototype = t->prototypes.find(identifier);
    if (prototype == t->prototypes.end() || !prototype->second)
        return nullptr;
    return prototype->second(identifier);
}

// Forgets selection, keyboard row, confirmation and current press, because old index paths may
// mean other rows now. Counts are asked at once, while cells are replaced in the scheduled layout.
void TableView::reloadData()
{
    QUILL_ASSERT_MAIN_THREAD();
    ++t->generation;
    t->hideConfirmation();
    t->clearSelection(false);
    t->setKeyboardRow(std::nullopt);
    t->pressedRow.reset();
    t->reloadCounts();
    t->cellsStale = true;
    t->scheduleLayout();
}

void TableView::layoutIfNeeded()
{
    QUILL_ASSERT_MAIN_THREAD();
    t->layoutIfNeeded();
}

void TableView::layoutSubviews()
{
    // t is empty until the constructor's body creates it, and there is nothing to lay out before
    // that.
    if (t)
        t->layoutNow();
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

// The point is relative to the viewport, so the scroll offset is added; rectForRowAtIndexPath(),
// in contrast, answers in content coordinates.
std::optional<IndexPath> TableView::indexPathForRowAtPoint(Point point)
{
    t->layoutIfNeeded();
    return t->layout.indexPathAt(t->offset() + point.y);
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows()
{
    t->layoutIfNeeded();
    std::vector<IndexPath> rows;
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
    return Rect{0, span->y, double(t->area->viewport()->width()), span->height};
}

std::size_t TableView::numberOfCells() const
{
    std::size_t n = t->visible.size() + t->fading.size() + t->dequeued.size();
    for (const auto& [id, list] : t->pool)
        n += list.size();
    return n;
}

std::optional<IndexPath> TableView::indexPathForSelectedRow() const { return t->selected; }

// Selects from code: a row that does not exist is ignored and the delegate is not told, unlike
// after a tap.
void TableView::selectRowAtIndexPath(const IndexPath& indexPath, bool animated,
                                     TableViewScrollPosition scrollPosition)
{
    QUILL_ASSERT_MAIN_THREAD();
    t->layoutIfNeeded();
    if (!t->layout.contains(indexPath))
        return;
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
    // Works on a copy of the map, because applyEditing() asks the data source and delegate, which
    // may change the visible rows meanwhile.
    for (auto& [p, c] : std::map(t->visible))
        t->applyEditing(*c, p, animated);
}

// Removes rows that the data source has already dropped. The new counts must equal the old ones
// minus the deletions; otherwise the mismatch is logged and the table reloads with the new counts.
void TableView::deleteRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths,
                                       TableViewRowAnimation animation)
{
    QUILL_ASSERT_MAIN_THREAD();
    if (t->needsReload) { // nothing shown yet: there is nothing to remove
        reloadData();
        return;
    }
    std::vector<IndexPath> gone = indexPaths;
    // Sorting brings duplicates side by side and is needed by the binary searches below.
    std::sort(gone.begin(), gone.end());
    const int oldSections = t->layout.numberOfSections();
    std::vector<int> deleted(oldSections, 0);
    std::string problem;
    if (std::adjacent_find(gone.begin(), gone.end()) != gone.end())
        problem = "a row is deleted twice";
    for (const auto& p : gone) {
        if (!problem.empty())
            break;
        if (!t->layout.contains(p))
            problem = "there is no " + describe(p) + " to delete";
        else
            ++deleted[p.section];
    }
    int sections = 0;
    // Asked even if a problem was found above, because the reload needs the counts too.
    const std::vector<int> counts = t->askCounts(sections);
    if (problem.empty() && sections != oldSections)
        problem = "the number of sections changed from " + std::to_string(oldSections) + " to " +
                  std::to_string(sections);
    for (int s = 0; problem.empty() && s < sections; ++s) {
        const int before = t->layout.numberOfRowsInSection(s);
        // Five rows before and two deleted require exactly three now.
        if (counts[s] != before - deleted[s])
            problem = "section " + std::to_string(s) + " has " + std::to_string(counts[s]) +
                      " rows after the update, but had " + std::to_string(before) + " before and " +
                      std::to_string(deleted[s]) + " were deleted";
    }
    ++t->generation;
    if (!problem.empty()) {
        Log::write("TableView: invalid update: " + problem + "; reloading the table");
        t->hideConfirmation();
        t->clearSelection(false);
        t->setKeyboardRow(std::nullopt);
        t->applyCounts(counts);
        t->cellsStale = true;
        t->layoutNow();
        return;
    }

    // Gives a row's new path, or nothing if it was deleted. The rows deleted before it in its
    // section are subtracted: with rows 1 and 3 gone, row 4 becomes row 2. Other sections do not
    // count.
    auto moved = [&gone](const IndexPath& p) -> std::optional<IndexPath> {
        if (std::binary_search(gone.begin(), gone.end(), p))
            return std::nullopt;
        auto first = std::lower_bound(gone.begin(), gone.end(), IndexPath{p.section, 0});
        auto last = std::lower_bound(gone.begin(), gone.end(), p);
        return IndexPath{p.section, p.row - int(last - first)};
    };
    auto remap = [&moved](std::optional<IndexPath>& p) {
        if (p)
            p = moved(*p);
    };
    // Closed before the remapping, while the old path still leads to the visible cell.
    if (t->confirmation && !moved(*t->confirmation))
        t->hideConfirmation();
    remap(t->confirmation);
    remap(t->selected);
    remap(t->keyboardRow);
    t->pressedRow.reset();

    // Surviving cells keep their content and move to their new paths; the layout then gives them
    // new frames and asks for cells just for rows that come into sight.
    std::map<IndexPath, std::shared_ptr<TableViewCell>> kept;
    for (auto& [p, c] : t->visible) {
        if (auto n = moved(p))
            kept[*n] = c;
        else
            t->retire(c, animation);
    }
    t->visible = std::move(kept);
    t->applyCounts(counts);
    t->layoutNow();
}

void TableView::scrollToRowAtIndexPath(const IndexPath& indexPath, TableViewScrollPosition position,
                                       bool animated)
{
    QUILL_ASSERT_MAIN_THREAD();
    t->layoutIfNeeded();
    auto sectionTop = t->layout.topOfSection(indexPath.section);
    if (!sectionTop) {
        Log::write("TableView: cannot scroll to " + describe(indexPath) + ": no such section");
        return;
    }
    double top = *sectionTop, height = 0;
    // A path without a row stands for its section and scrolls to the section's top by default.
    if (indexPath.row == IndexPath::kNotFound) {
        if (position == TableViewScrollPosition::None)
            position = TableViewScrollPosition::Top;
    } else if (auto span = t->layout.spanOfRow(indexPath)) {
        top = span->y;
        height = span->height;
    } else {
        Log::write("TableView: cannot scroll to " + describe(indexPath) + ": no such row");
        return;
    }
    const double current = t->offset();
    const double visibleHeight = t->area->viewport()->height();
    double target = current;
    switch (position) {
    case TableViewScrollPosition::Top: target = top; break;
    // Centres the row: top 440 and height 44 in a viewport of 300 give 312. scrollTo() then keeps
    // the result within the range.
    case TableViewScrollPosition::Middle: target = top + height / 2 - visibleHeight / 2; break;
    case TableViewScrollPosition::Bottom: target = top + height - visibleHeight; break;
    case TableViewScrollPosition::None:
        // Without a given position the table scrolls by the least distance, and stays put if the
        // row is fully in sight.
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

// The table scrolls vertically only, so offset.x is ignored.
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

// Sends a real press and release to the middle of the row's cell, so the tap takes the same path
// as the user's.
bool TableView::tapRowAtIndexPath(const IndexPath& indexPath)
{
    QUILL_ASSERT_MAIN_THREAD();
    t->layoutIfNeeded();
    if (isHidden() || alpha() <= 0 || !t->layout.contains(indexPath) || !t->scrollRowIntoSight(indexPath))
        return false;
    QWidget* w = Native::widget(*t->visibleCell(indexPath));
    const QPointF centre(w->width() / 2.0, w->height() / 2.0);
    sendMouse(w, QEvent::MouseButtonPress, centre, Qt::LeftButton);
    // Read between the two events because the release clears pressedRow. While a delete
    // confirmation is open, the press just closes it, so the result is false.
    const bool pressed = t->pressedRow == indexPath;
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
    // Travels 80 points in two steps. The first, at -40, ends the tap but is not yet a swipe; the
    // second, at -80, reveals the confirmation.
    const QPointF end = start - QPointF(2 * kSwipeDistance, 0);
    sendMouse(w, QEvent::MouseButtonPress, start, Qt::LeftButton);
    sendMouse(w, QEvent::MouseMove, (start + end) / 2, Qt::LeftButton);
    sendMouse(w, QEvent::MouseMove, end, Qt::LeftButton);
    sendMouse(w, QEvent::MouseButtonRelease, end, Qt::NoButton);
    // False if the row did not open its confirmation, for example because it cannot be edited.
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
    // Just the row whose confirmation is open can be confirmed.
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

// Sends the named key to the scroll area as a key press. Unknown names give false; otherwise the
// event's accepted flag tells whether it was used.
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
    return press.isAccepted();
}

std::optional<IndexPath> TableView::indexPathForKeyboardRow() const { return t->keyboardRow; }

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
    // A second press on the same row's control closes the confirmation again.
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
    // Closed before the commit, since the data source may delete the row in that call; p is a copy
    // and still names the row to commit.
    t->hideConfirmation();
    if (t->dataSource)
        t->dataSource->commitEditingStyle(*this, TableViewCellEditingStyle::Delete, *p);
}

// Activation goes through the simulated tap, so selection rules and delegate calls are those of a
// tap.
bool TableView::cellActivated(TableViewCell& cell)
{
    auto p = indexPathForCell(&cell);
    return p && tapRowAtIndexPath(*p);
}

} // namespace quill
