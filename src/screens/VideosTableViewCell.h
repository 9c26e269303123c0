#pragma once

#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace quill {

class ActivityIndicatorView;
class Button;
class ImageView;
class Label;

// A channel video row with the publication date: thumbnail, title, date and detail button.
// The channel videos screen lists its records in FeaturedTableViewCell rows and does not
// fill this cell; it is kept for layouts that show the date. When reused it shows the
// "noimage" placeholder again. Owns its subviews. Main thread only.
class VideosTableViewCell : public TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "VideosTableViewCell";

    VideosTableViewCell(TableViewCellStyle style, std::string reuseIdentifier);
    ~VideosTableViewCell() override;

    Label& titleLabel() { return *titleLabel_; }
    ImageView& videoImage() { return *videoImage_; }
    ActivityIndicatorView& loadingIndicator() { return *loadingIndicator_; }
    Button& detailButton() { return *detailButton_; }
    Label& publishedLabel() { return *publishedLabel_; }

    void prepareForReuse() override;
    void layoutSubviews() override;

private:
    std::shared_ptr<ImageView> videoImage_;
    std::shared_ptr<ActivityIndicatorView> loadingIndicator_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<Label> publishedLabel_;
    std::shared_ptr<Button> detailButton_;
};

} // namespace quill
