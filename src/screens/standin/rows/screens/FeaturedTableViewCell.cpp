/*
 * Builds the whole video row in the constructor: the labels, thumbnail, spinner and button are
 * created, given fixed frames and added to the content view.
 */
#include "screens/FeaturedTableViewCell.h"

namespace quill {

FeaturedTableViewCell::FeaturedTableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier)),
      title_(make<Label>(Rect{130, 8, 200, 20})), duration_(make<Label>(Rect{130, 34, 50, 16})),
      creator_(make<Label>(Rect{190, 32, 120, 16})), views_(make<Label>(Rect{130, 56, 150, 16})),
      image_(make<ImageView>()), indicator_(make<ActivityIndicatorView>()),
      detail_(make<Button>(std::string("Details")))
{
    // The image spans 8 to 120 across and 8 to 82 down, so its centre is 64, 45. The 20-point
    // spinner starts at 54, 35 to share that centre; move both together.
    image_->setFrame({8, 8, 112, 74});
    image_->setAccessibilityLabel("Thumbnail");
    indicator_->setFrame({54, 35, 20, 20});
    detail_->setFrame({340, 30, 40, 30});
    detail_->setAccessibilityLabel("Details");
    contentView()->addSubview(image_);
    contentView()->addSubview(indicator_);
    contentView()->addSubview(title_);
    contentView()->addSubview(duration_);
    contentView()->addSubview(creator_);
    contentView()->addSubview(views_);
    contentView()->addSubview(detail_);
}

} // namespace quill
