#pragma once

#include "platform/ui/Geometry.h"
#include "platform/ui/table/TableViewCell.h"

#include <initializer_list>
#include <memory>
#include <string>

namespace quill {

class ActivityIndicatorView;
class Button;
class ImageView;
class Label;

// The frame the list rows share: a thumbnail at the leading edge, vertically centred, with
// a spinner over its middle while it loads; the detail button at the trailing edge, full
// height; a title and the subclass's own labels in the text column between the two.
// Subclasses style the views, add their labels through addRowSubviews and place them in
// textLeft()/textWidth() after this class's layoutSubviews. The cell owns its subviews; the
// accessors hand out references valid for its life. Main thread only.
class ThumbnailTableViewCell : public TableViewCell {
public:
    ~ThumbnailTableViewCell() override;

    ImageView& thumbnail() { return *thumbnail_; }
    // The thumbnail's frame size in points, whatever the picture's size.
    Size thumbnailSize() const { return thumbnailSize_; }
    Label& titleLabel() { return *titleLabel_; }
    const Label& titleLabel() const { return *titleLabel_; }
    ActivityIndicatorView& loadingIndicator() { return *loadingIndicator_; }
    Button& detailButton() { return *detailButton_; }

    void layoutSubviews() override;

protected:
    // thumbnail: the thumbnail's size in points; detailButtonName: the button's accessible name.
    ThumbnailTableViewCell(TableViewCellStyle style, std::string reuseIdentifier, Size thumbnail,
                           const std::string& detailButtonName);

    // Adds the subviews in reading order: thumbnail, spinner, title, texts, detail button.
    void addRowSubviews(std::initializer_list<std::shared_ptr<View>> texts);
    // The text column, as of the last layout.
    double textLeft() const { return textLeft_; }
    double textWidth() const { return textWidth_; }
    // The cell's own accessible name when set, else the visible, non-empty texts of labels
    // (null ones skipped) joined by ", ".
    std::string accessibilityLabelFrom(std::initializer_list<const Label*> labels) const;

private:
    Size thumbnailSize_;
    std::shared_ptr<ImageView> thumbnail_;
    std::shared_ptr<ActivityIndicatorView> loadingIndicator_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<Button> detailButton_;
    double textLeft_ = 0;
    double textWidth_ = 0;
};

} // namespace quill
