/*
 * Builds a video row's five subviews once, in the constructor, and afterwards only moves them or
 * changes their contents. The constructor ends with a layout pass, and later passes recompute the
 * frames from the content view's current bounds. Reuse puts back the placeholder picture alone, so
 * whoever fills the cell sets the texts and the spinner for each record.
 */
#include "screens/VideosTableViewCell.h"

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <algorithm>

namespace quill {
namespace {
constexpr double kMargin = 12;
constexpr double kThumbnailWidth = 128;
constexpr double kThumbnailHeight = 72;
constexpr double kDetailButtonWidth = 44;
} // namespace

VideosTableViewCell::VideosTableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier))
{
    videoImage_ = make<ImageView>();
    videoImage_->setContentMode(ImageView::ContentMode::AspectFill);
    videoImage_->setImage(Image::imageNamed("noimage"));
    videoImage_->setAccessibilityLabel("Thumbnail");
    loadingIndicator_ = make<ActivityIndicatorView>(ActivityIndicatorView::Style::Medium);
    titleLabel_ = make<Label>();
    titleLabel_->setFont(Font::semibold(15));
    titleLabel_->setNumberOfLines(2);
    publishedLabel_ = make<Label>();
    publishedLabel_->setFont(Font::system(13));
    publishedLabel_->setTextColor(Color::secondaryLabel());
    detailButton_ = make<Button>(Button::Type::System);
    detailButton_->setImage(Image::imageNamed("info"));
    detailButton_->setAccessibilityLabel("Details");

    const auto& content = contentView();
    for (const std::shared_ptr<View>& v : std::initializer_list<std::shared_ptr<View>>{
             videoImage_, loadingIndicator_, titleLabel_, publishedLabel_, detailButton_})
        content->addSubview(v);
    layoutSubviews();
}

VideosTableViewCell::~VideosTableViewCell() = default;

void VideosTableViewCell::prepareForReuse()
{
    TableViewCell::prepareForReuse();
    videoImage_->setImage(Image::imageNamed("noimage"));
}

// Thumbnail and text column are fixed at the left and the button at the right edge; the text takes
// the width between them.
void VideosTableViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    // The button is the last subview the constructor makes, so once it exists the other four do
    // too.
    if (!detailButton_)
        return; // the base class lays out while this one is still being built
    const Rect content = contentView()->bounds();
    // Centres the thumbnail vertically: a content height of 90 gives top 9. Below 72 the top stays
    // at 0.
    const double top = std::max(0.0, (content.height() - kThumbnailHeight) / 2);
    videoImage_->setFrame({kMargin, top, kThumbnailWidth, kThumbnailHeight});
    const Size spinner = loadingIndicator_->sizeThatFits({kThumbnailWidth, kThumbnailHeight});
    loadingIndicator_->setFrame({kMargin + (kThumbnailWidth - spinner.width) / 2,
                                 top + (kThumbnailHeight - spinner.height) / 2, spinner.width, spinner.height});
    const double buttonLeft = std::max(0.0, content.width() - kDetailButtonWidth);
    detailButton_->setFrame({buttonLeft, 0, kDetailButtonWidth, content.height()});
    const double textLeft = kMargin + kThumbnailWidth + kMargin;
    // With a content width of 320, buttonLeft is 276 and textLeft 152, leaving 124 for the text.
    // At 180 the difference is negative (136 - 152), and the clamp makes the width 0.
    const double textWidth = std::max(0.0, buttonLeft - textLeft);
    titleLabel_->setFrame({textLeft, 8, textWidth, 40});
    publishedLabel_->setFrame({textLeft, 56, textWidth, 18});
}

} // namespace quill
