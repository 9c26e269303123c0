/*
 * Builds a video row on top of the thumbnail row by adding a date label and placing the title and
 * the date beside the picture. The constructor creates the label, hands it to the base class as a
 * subview and then lays the row out; reuse puts the placeholder picture back.
 */
#include "screens/rows/VideosTableViewCell.h"

#include "platform/ui/controls/Image.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"

namespace quill {
namespace {
constexpr double kThumbnailWidth = 128;
constexpr double kThumbnailHeight = 72;
} // namespace

VideosTableViewCell::VideosTableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : ThumbnailTableViewCell(style, std::move(reuseIdentifier), {kThumbnailWidth, kThumbnailHeight}, "Details")
{
    videoImage().setImage(Image::imageNamed("noimage"));
    videoImage().setAccessibilityLabel("Thumbnail");
    titleLabel().setFont(Font::semibold(15));
    titleLabel().setNumberOfLines(2);
    publishedLabel_ = make<Label>();
    publishedLabel_->setFont(Font::system(13));
    publishedLabel_->setTextColor(Color::secondaryLabel());

    addRowSubviews({publishedLabel_});
    // A virtual call made in a base constructor does not reach this override, so the title and
    // date get their frames here.
    layoutSubviews();
}

VideosTableViewCell::~VideosTableViewCell() = default;

void VideosTableViewCell::prepareForReuse()
{
    ThumbnailTableViewCell::prepareForReuse();
    videoImage().setImage(Image::imageNamed("noimage"));
}

void VideosTableViewCell::layoutSubviews()
{
    ThumbnailTableViewCell::layoutSubviews();
    if (!publishedLabel_)
        return; // the base classes lay out while this one is still being built
    // The title covers 8 to 48 and the date 56 to 74, an 8-point gap between them.
    titleLabel().setFrame({textLeft(), 8, textWidth(), 40});
    publishedLabel_->setFrame({textLeft(), 56, textWidth(), 18});
}

} // namespace quill
