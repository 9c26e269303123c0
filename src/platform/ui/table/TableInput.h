#pragma once

// Toolkit-internal: what the user does to a table, from its scroll area. A press and release
// on a row within the tap slop is a tap (selects the row); a leftward swipe over an editable
// row shows its delete confirmation; a press elsewhere closes a shown confirmation; moving the
// content under the finger cancels the tap. Keys move the keyboard row, select it and scroll.
// Main thread.

#include "platform/ui/table/IndexPath.h"
#include "platform/ui/table/TableScrollArea.h"
#include "platform/ui/table/TableView.h"

#include <QPointF>

#include <optional>

namespace quill {

class TableInput : public TableScrollArea::Client {
public:
    static constexpr double kTapSlop = 10;       // points a press may travel and still be a tap
    static constexpr double kSwipeDistance = 40; // leftward travel that reveals the delete confirmation

    explicit TableInput(TableView::Impl& table) : t(table) {}

    // The row under the press under way, if any.
    const std::optional<IndexPath>& pressedRow() const { return pressedRow_; }
    // Forgets the row of a press under way (the rows changed); its release selects nothing.
    void forgetPressedRow() { pressedRow_.reset(); }

    void pointerPressed(QPointF position) override;
    void pointerMoved(QPointF position) override;
    void pointerReleased(QPointF position) override;
    bool keyPressed(int key) override;
    void contentScrolled() override;
    // The keyboard row (the highlighted one Return plays) appears: the selected or first
    // shown row, unless there is one.
    void focusEnteredByKeyboard() override;
    QColor backgroundColor() const override;

private:
    void moveKeyboardRow(int delta);
    // Ends the highlight a press gave its row (the keyboard row keeps its own).
    void unhighlightPressedRow(const IndexPath& row);

    TableView::Impl& t;
    bool pressActive_ = false;
    bool pressMoved_ = false;
    bool swiped_ = false;
    QPointF pressStart_;
    std::optional<IndexPath> pressedRow_;
};

} // namespace quill
