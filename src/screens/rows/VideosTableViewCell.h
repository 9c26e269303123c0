#pragma once

#include "screens/rows/ThumbnailTableViewCell.h"

#include <memory>
#include <string>

namespace quill {

class ImageView;
class Label;

// A channel video row with the publication date: thumbnail, title, date and detail button.
// The channel videos screen lists its records in FeaturedTableViewCell rows and does not
// fill this cell; it is kept for layouts that show the date. When reused it shows the
// "noimage" placeholder again. Owns its subviews. Main thread only.
class VideosTableViewCell : public ThumbnailTableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "VideosTableViewCell";

    VideosTableViewCell(TableViewCellStyle style, std::string reuseIdentifier);
    ~VideosTableViewCell() override;

    ImageView& videoImage() { return thumbnail(); }
    Label& publishedLabel() { return *publishedLabel_; }

    void prepareForReuse() override;
    void layoutSubviews() override;

private:
    std::shared_ptr<Label> publishedLabel_;
};

} // namespace quill
