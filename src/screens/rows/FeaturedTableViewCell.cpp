#include "screens/rows/FeaturedTableViewCell.h"

#include "platform/ui/controls/ActivityIndicatorView.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"

#include <algorithm>

namespace quill {
namespace {
// The layout, in points. The thumbnail fills 72 of the row's 90 points at 16:9.
constexpr double kMargin = 12;
constexpr double kThumbnailWidth = FeaturedTableViewCell::kThumbnailSize.width;
constexpr double kThumbnailHeight = FeaturedTableViewCell::kThumbnailSize.height;
constexpr double kThumbnailRadius = 6;
constexpr double kTitleTop = 7;
constexpr double kTitleHeight = 40; // two lines of the title font
constexpr double kBadgeTop = 52;
constexpr double kBadgeWidth = 46; // "120:00", "LIVE" and shorter
constexpr double kBadgeHeight = 18;
constexpr double kCreatorHeight = 22;
constexpr double kViewsTop = 70;
constexpr double kViewsHeight = 16;
// The creator's place relative to the duration label (see placeCreatorLabel).
constexpr double kCreatorGap = 10.0;
constexpr double kCreatorRaise = 2.2;
// The fonts of the title, the duration badge, and the creator and views.
constexpr Font kTitleFont = Font::semibold(15);
constexpr Font kBadgeFont = Font::semibold(12);
constexpr Font kDetailFont = Font::system(13);
} // namespace

void FeaturedTableViewCell::prepareFonts()
{
    Label::prepareFonts({kTitleFont, kBadgeFont, kDetailFont});
}

FeaturedTableViewCell::FeaturedTableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : ThumbnailTableViewCell(style, std::move(reuseIdentifier), {kThumbnailWidth, kThumbnailHeight}, kDetailButtonName)
{
    videoImage().setCornerRadius(kThumbnailRadius);
    videoImage().setBackgroundColor(Color::secondarySystemBackground());
    videoImage().setAccessibilityLabel("Thumbnail");

    // Dark spokes: they stay visible over the placeholder's light play symbol in either palette.
    loadingIndicator().setColor(Color::rgb(44, 44, 50, 0.9));

    titleLabel().setFont(kTitleFont);
    titleLabel().setNumberOfLines(2);

    durationLabel_ = make<Label>();
    durationLabel_->setFont(kBadgeFont);
    durationLabel_->setTextAlignment(TextAlignment::Center);
    durationLabel_->setBackgroundColor(Color::secondarySystemBackground());
    durationLabel_->setCornerRadius(4);

    creatorLabel_ = make<Label>();
    creatorLabel_->setFont(kDetailFont);
    creatorLabel_->setTextColor(Color::secondaryLabel());

    viewsLabel_ = make<Label>();
    viewsLabel_->setFont(kDetailFont);
    viewsLabel_->setTextColor(Color::secondaryLabel());

    addRowSubviews({durationLabel_, creatorLabel_, viewsLabel_});

    // Laid out once now, so that the first configuration places the creator from a laid-out
    // duration label whatever the cell's first size.
    durationLabel_->setFrame({kMargin + kThumbnailWidth + kMargin, kBadgeTop, kBadgeWidth, kBadgeHeight});
    creatorLabel_->setFrame({0, 0, 0, kCreatorHeight});
    layoutSubviews();
}

FeaturedTableViewCell::~FeaturedTableViewCell() = default;

void FeaturedTableViewCell::placeCreatorLabel()
{
    const Rect duration = durationLabel_->frame();
    const Rect creator = creatorLabel_->frame();
    creatorLabel_->setFrame({duration.x() + duration.width() + kCreatorGap, duration.y() - kCreatorRaise,
                             creator.width(), creator.height()});
}

void FeaturedTableViewCell::layoutSubviews()
{
    ThumbnailTableViewCell::layoutSubviews();
    if (!viewsLabel_)
        return; // the base classes lay out while this one is still being built
    const double left = textLeft();
    const double width = textWidth();
    titleLabel().setFrame({left, kTitleTop, width, kTitleHeight});
    durationLabel_->setFrame({left, kBadgeTop, kBadgeWidth, kBadgeHeight});
    const double creatorWidth = std::max(0.0, width - kBadgeWidth - kCreatorGap);
    const Rect creator = creatorLabel_->frame();
    creatorLabel_->setFrame({creator.x(), creator.y(), creatorWidth, kCreatorHeight});
    placeCreatorLabel();
    viewsLabel_->setFrame({left, kViewsTop, width, kViewsHeight});
}

std::string FeaturedTableViewCell::accessibilityLabel() const
{
    return accessibilityLabelFrom({&titleLabel(), creatorLabel_.get(), durationLabel_.get(), viewsLabel_.get()});
}

} // namespace quill
