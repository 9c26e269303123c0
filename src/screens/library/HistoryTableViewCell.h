#pragma once

#include "screens/rows/FeaturedTableViewCell.h"

#include <memory>
#include <string>

namespace quill {

class View;

// A row of the watch history: the video row, with a thin bar along the bottom of the
// thumbnail filled to the share watched. Main thread only.
class HistoryTableViewCell : public FeaturedTableViewCell {
public:
    static constexpr double kBarHeight = 3.0;

    HistoryTableViewCell(TableViewCellStyle style, std::string reuseIdentifier);
    ~HistoryTableViewCell() override;

    // 0 to 1; other values are clamped.
    void setWatchedFraction(double fraction);
    double watchedFraction() const { return fraction_; }
    // The bar's filled part, for tests and the accessibility of the row.
    const View& watchedBar() const { return *fill_; }

    void layoutSubviews() override;
    // The video row's texts, then "watched N%".
    std::string accessibilityLabel() const override;

private:
    std::shared_ptr<View> track_;
    std::shared_ptr<View> fill_;
    double fraction_ = 0;
};

} // namespace quill
