#pragma once

#include "screens/rows/ThumbnailTableViewCell.h"

#include <cstdint>
#include <memory>
#include <string>

namespace quill {

class ImageView;
class Label;

// The row of every video list: the thumbnail at the leading edge (16:9, rounded, with a
// spinner over it while it loads), the title on up to two lines, the duration badge with the
// creator beside it, the views, and the detail button at the trailing edge. Rows are 90
// points high in both idioms; the text column takes whatever width the row has.
//
// VideoRow::configure fills it; the cell itself keeps no per-row state besides
// indicatorCounter, which the stored-list screens use. The cell owns its subviews; the
// accessors hand out references valid for the cell's life. Main thread only.
class FeaturedTableViewCell : public ThumbnailTableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "FeaturedTableViewCell";
    static constexpr double kRowHeight = 90.0;
    // The thumbnail's frame, in points (16:9).
    static constexpr Size kThumbnailSize{128, 72};
    // The detail button's accessible name.
    static constexpr const char* kDetailButtonName = "Details";

    FeaturedTableViewCell(TableViewCellStyle style, std::string reuseIdentifier);
    // Readies the row's fonts ahead of the first rows (Label::prepareFonts). Main thread only.
    static void prepareFonts();
    ~FeaturedTableViewCell() override;

    ImageView& videoImage() { return thumbnail(); }
    Label& durationLabel() { return *durationLabel_; }
    Label& creatorLabel() { return *creatorLabel_; }
    Label& viewsLabel() { return *viewsLabel_; }

    std::int32_t indicatorCounter() const { return indicatorCounter_; }
    void setIndicatorCounter(std::int32_t counter) { indicatorCounter_ = counter; }

    // The row placement of the creator: its left edge at the duration label's right edge
    // plus 10 points, its top 2.2 points above the duration label's top; its size is kept.
    void placeCreatorLabel();

    void layoutSubviews() override;
    // The row's visible texts in reading order: title, creator, duration, views.
    std::string accessibilityLabel() const override;

private:
    std::shared_ptr<Label> durationLabel_;
    std::shared_ptr<Label> creatorLabel_;
    std::shared_ptr<Label> viewsLabel_;
    std::int32_t indicatorCounter_ = 0;
};

} // namespace quill
