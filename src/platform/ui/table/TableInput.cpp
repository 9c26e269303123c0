/*
 * Turns the scroll area's pointer, key and scroll calls into selection, delete confirmation and
 * scrolling of the table. pointerPressed() starts a press and remembers its row, pointerMoved()
 * may turn it into a drag or swipe, and pointerReleased() selects only if neither happened. The
 * row is held as an index path, so forgetPressedRow() must be called when rows change under it.
 */
#include "platform/ui/table/TableInput.h"

#include "platform/ui/Style.h"
#include "platform/ui/table/TableViewImpl.h"

#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace quill {

void TableInput::pointerPressed(QPointF position)
{
    pressActive_ = true;
    pressMoved_ = false;
    swiped_ = false;
    pressStart_ = position;
    pressedRow_.reset();
    if (t.confirmation) { // a press elsewhere closes the delete confirmation
        t.hideConfirmation();
        // Ending the press here makes its moves and release do nothing, so the press that closes a
        // confirmation does not also select a row.
        pressActive_ = false;
        return;
    }
    t.layoutIfNeeded();
    auto p = t.layout.indexPathAt(t.offset() + position.y());
    if (!p)
        return;
    pressedRow_ = p;
    if (t.selectable())
        if (auto c = t.visibleCell(*p); c && c->selectionStyle() != TableViewCellSelectionStyle::None)
            c->setHighlighted(true, false);
}

void TableInput::pointerMoved(QPointF position)
{
    if (!pressActive_ || !pressedRow_)
        return;
    const double dx = position.x() - pressStart_.x();
    const double dy = position.y() - pressStart_.y();
    if (!pressMoved_ && (std::abs(dx) > kTapSlop || std::abs(dy) > kTapSlop)) {
        pressMoved_ = true;
        unhighlightPressedRow(*pressedRow_);
    }
    // A swipe is judged from the press point: dx = -41 with dy = 5 counts, while dy = 45 makes it
    // a vertical drag. swiped_ is set even for a row that cannot be edited, so canEdit() is asked
    // at most once per press.
    if (!swiped_ && !t.editing && dx < -kSwipeDistance && std::abs(dy) < kSwipeDistance) {
        swiped_ = true;
        if (t.canEdit(*pressedRow_))
            t.showConfirmation(*pressedRow_);
    }
}

void TableInput::pointerReleased(QPointF position)
{
    if (!pressActive_)
        return;
    pressActive_ = false;
    auto p = pressedRow_;
    pressedRow_.reset();
    if (!p || pressMoved_)
        return;
    // Within the slop the pointer can still cross a row edge; a release over another row selects
    // nothing.
    if (t.layout.indexPathAt(t.offset() + position.y()) != p) {
        unhighlightPressedRow(*p);
        return;
    }
    t.userSelect(*p);
}

bool TableInput::keyPressed(int key)
{
    QScrollBar* bar = t.area->verticalScrollBar();
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
        moveKeyboardRow(key == Qt::Key_Down ? 1 : -1);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
    case Qt::Key_Select:
        if (!t.keyboardRow || !t.layout.contains(*t.keyboardRow))
            return false;
        t.scrollRowIntoSight(*t.keyboardRow);
        t.userSelect(*t.keyboardRow);
        return true;
    case Qt::Key_PageUp:
        t.scrollTo(bar->value() - bar->pageStep(), false);
        return true;
    case Qt::Key_PageDown:
        t.scrollTo(bar->value() + bar->pageStep(), false);
        return true;
    case Qt::Key_Home:
        t.scrollTo(0, false);
        return true;
    case Qt::Key_End:
        t.scrollTo(bar->maximum(), false);
        return true;
    default:
        return false;
    }
}

void TableInput::moveKeyboardRow(int delta)
{
    t.layoutIfNeeded();
    const int total = t.layout.totalRows();
    if (total == 0)
        return;
    std::optional<int> current;
    if (t.keyboardRow)
        current = t.layout.flatIndex(*t.keyboardRow);
    else if (t.selected)
        current = t.layout.flatIndex(*t.selected);
    int next;
    if (current) {
        // With 3 rows, Down on flat row 2 gives clamp(3, 0, 2) = 2, so the ends do not wrap.
        next = std::clamp(*current + delta, 0, total - 1);
    } else {
        // With no row to start from, the first key lands on the row at the top of the view and
        // delta is not applied.
        auto first = t.layout.indexPathAt(t.offset());
        next = first ? *t.layout.flatIndex(*first) : 0;
    }
    t.setKeyboardRow(t.layout.indexPathAtFlatIndex(next));
    t.scrollRowIntoSight(*t.keyboardRow);
}

void TableInput::focusEnteredByKeyboard()
{
    if (!t.keyboardRow || !t.layout.contains(*t.keyboardRow))
        moveKeyboardRow(0);
}

void TableInput::contentScrolled()
{
    if (pressActive_ && pressedRow_ && !pressMoved_) { // the content moved under the finger
        pressMoved_ = true;
        unhighlightPressedRow(*pressedRow_);
    }
    // A scroll made during a layout must not start a second one inside it.
    if (!t.inLayout)
        t.layoutNow();
    if (t.delegate)
        t.delegate->scrollViewDidScroll(t.self);
}

QColor TableInput::backgroundColor() const
{
    if (auto c = t.self.backgroundColor())
        return Style::color(*c);
    return Style::background();
}

void TableInput::unhighlightPressedRow(const IndexPath& row)
{
    if (auto c = t.visibleCell(row); c && t.keyboardRow != row)
        c->setHighlighted(false, false);
}

} // namespace quill
