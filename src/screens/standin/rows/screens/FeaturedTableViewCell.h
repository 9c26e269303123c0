/*
 * Declares a table row for one video whose parts are reached through reference accessors, so the
 * code that configures a row writes texts, image and button state straight into the cell.
 */
#pragma once

// Stand-in with the agreed interface, until the real row cell lands.
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <cstdint>
#include <memory>
#include <string>

namespace quill {

class FeaturedTableViewCell : public TableViewCell {
public:
    // VideoRow::configure uses this one string both to dequeue a cell and to create one; the two
    // must match for cells to be reused.
    static constexpr const char* kReuseIdentifier = "FeaturedTableViewCell";
    FeaturedTableViewCell(TableViewCellStyle style, std::string reuseIdentifier);
    Label& titleLabel() { return *title_; }
    ImageView& videoImage() { return *image_; }
    ActivityIndicatorView& loadingIndicator() { return *indicator_; }
    Label& durationLabel() { return *duration_; }
    Label& creatorLabel() { return *creator_; }
    Label& viewsLabel() { return *views_; }
    Button& detailButton() { return *detail_; }
    std::int32_t indicatorCounter() const { return counter_; }
    void setIndicatorCounter(std::int32_t value) { counter_ = value; }

private:
    // Created in the constructor and not replaced afterwards, so the references from the accessors
    // stay valid as long as the cell lives.
    std::shared_ptr<Label> title_, duration_, creator_, views_;
    std::shared_ptr<ImageView> image_;
    std::shared_ptr<ActivityIndicatorView> indicator_;
    std::shared_ptr<Button> detail_;
    // The cell only stores this number and changes it nowhere but in setIndicatorCounter.
    std::int32_t counter_ = 0;
};

} // namespace quill
