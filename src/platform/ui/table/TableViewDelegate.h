#pragma once

#include "platform/foundation/threads/WeakReferent.h"
#include "platform/ui/table/IndexPath.h"

#include <string>

namespace quill {

class TableView;
class TableViewCell;
enum class TableViewCellEditingStyle;

// Hears what the user does with a table and answers questions of look. Every method has a
// default, so a delegate implements only what it needs. Tables point at it weakly: one that
// outlives its delegate forgets it and never calls it again. Main thread.
class TableViewDelegate : public WeakReferent {
public:
    virtual ~TableViewDelegate() = default;

    // Height in points; the table's rowHeight() unless answered otherwise. Asked for every
    // row when the counts are asked.
    virtual double heightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath);
    // Once per tap of a row (or Enter on the keyboard row). The row stays highlighted until
    // deselectRowAtIndexPath.
    virtual void didSelectRowAtIndexPath(TableView&, const IndexPath&) {}
    // The selection moved away from a row because another row was tapped.
    virtual void didDeselectRowAtIndexPath(TableView&, const IndexPath&) {}
    // A row's detail button (accessory DetailButton or DetailDisclosureButton) was pressed.
    virtual void accessoryButtonTappedForRowWithIndexPath(TableView&, const IndexPath&) {}
    // Just before a cell is shown for a row (after cellForRowAtIndexPath).
    virtual void willDisplayCell(TableView&, TableViewCell&, const IndexPath&) {}
    // The editing control of an editable row: Delete unless answered otherwise.
    virtual TableViewCellEditingStyle editingStyleForRowAtIndexPath(TableView& tableView,
                                                                     const IndexPath& indexPath);
    virtual std::string titleForDeleteConfirmationButtonForRowAtIndexPath(TableView&, const IndexPath&)
    {
        return "Delete";
    }
    // The content moved (user scrolling, programmatic scrolling or a size change).
    virtual void scrollViewDidScroll(TableView&) {}
};

} // namespace quill
