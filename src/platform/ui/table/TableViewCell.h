#pragma once

#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace quill {

class ImageView;
class Label;
class TableView;

// Built-in layouts of a cell's labels: Default (text only), Value1 (text left, detail right),
// Value2 (small detail left, text right), Subtitle (text over detail).
enum class TableViewCellStyle { Default = 0, Value1 = 1, Value2 = 2, Subtitle = 3 };

enum class TableViewCellAccessoryType {
    None = 0,
    DisclosureIndicator = 1,    // a chevron
    DetailDisclosureButton = 2, // a detail button and a chevron
    Checkmark = 3,
    DetailButton = 4,           // a detail button
};

enum class TableViewCellEditingStyle { None = 0, Delete = 1, Insert = 2 };

enum class TableViewCellSelectionStyle { None = 0, Blue = 1, Gray = 2, Default = 3 };

enum class TableViewCellSeparatorStyle { None = 0, SingleLine = 1, SingleLineEtched = 2 };

// One row of a table. The built-in styles have textLabel / detailTextLabel / imageView
// (made when first asked for and laid out by the style); custom cells subclass and put
// their own subviews into contentView(), which is laid out beside the accessory and the
// editing controls. The cell draws its background, its selected or highlighted state, its
// separator and its accessory.
//
// A table reuses cells: when its row scrolls out the cell waits in the table's pool and is
// handed out again, after prepareForReuse(), for another row. Main thread only.
class TableViewCell : public View {
public:
    TableViewCell(TableViewCellStyle style, std::string reuseIdentifier);
    ~TableViewCell() override;

    TableViewCellStyle style() const;
    const std::string& reuseIdentifier() const;

    // The container of the cell's content; custom subviews go here.
    const std::shared_ptr<View>& contentView() const;
    std::shared_ptr<Label> textLabel();
    // nullptr for the Default style.
    std::shared_ptr<Label> detailTextLabel();
    // Shown at the leading edge while it holds an image.
    std::shared_ptr<ImageView> imageView();

    TableViewCellAccessoryType accessoryType() const;
    void setAccessoryType(TableViewCellAccessoryType type);
    TableViewCellSelectionStyle selectionStyle() const;
    void setSelectionStyle(TableViewCellSelectionStyle style);

    bool isSelected() const;
    virtual void setSelected(bool selected, bool animated);
    void setSelected(bool selected) { setSelected(selected, false); }
    bool isHighlighted() const;
    virtual void setHighlighted(bool highlighted, bool animated);
    bool isEditing() const;
    virtual void setEditing(bool editing, bool animated);
    bool showingDeleteConfirmation() const;

    // Called before the table hands the cell out again: clears the selected, highlighted and
    // editing states. Subclasses reset their own per-row state and call the base.
    virtual void prepareForReuse();

    // The table this cell is in, or nullptr.
    TableView* tableView() const;

    // Presses the detail button (accessory DetailButton / DetailDisclosureButton) as a tap
    // would. False when there is none.
    bool pressAccessoryButton();

    void layoutSubviews() override;
    // The texts of the cell's visible labels, in reading order, joined with ", ".
    std::string accessibilityLabel() const override;
    // Screen readers' "press": the same as a tap on the row.
    bool accessibilityActivate() override;

private:
    friend class TableView;
    struct Impl;
    std::unique_ptr<Impl> c;

    class Widget;
    class ControlButton;
    ControlButton& control(ControlButton*& slot, int kind);
    void setTableView(TableView* table);
    void setSeparatorShown(bool shown);
    void setShowingDeleteConfirmation(bool shown, const std::string& title);
    void setDeleteControlShown(bool shown);
    bool clickDeleteControl();
    bool clickDeleteConfirmation();
    void accessoryChanged();
    void redrawSelection(bool animated);
};

} // namespace quill
