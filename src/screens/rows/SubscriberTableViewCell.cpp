/*
 * Adds a second text line to the shared thumbnail row and fixes the heights of both lines, leaving
 * the thumbnail, spinner and button to the base class. Its layout depends on the base layout
 * running first, because that computes the text column read here.
 */
#include "screens/rows/SubscriberTableViewCell.h"

#include "platform/ui/controls/ActivityIndicatorView.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"

namespace quill {
namespace {
// The layout, in points: a 63-point square thumbnail in the 79-point row.
constexpr double kThumbnailSide = 63;
// The title ends at 14 + 24 = 38, four points above the second line, which ends at 42 + 18 = 60.
constexpr double kTitleTop = 14;
constexpr double kTitleHeight = 24;
constexpr double kSubscribedTop = 42;
constexpr double kSubscribedHeight = 18;
} // namespace

SubscriberTableViewCell::SubscriberTableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : ThumbnailTableViewCell(style, std::move(reuseIdentifier), {kThumbnailSide, kThumbnailSide}, kDetailButtonName)
{
    // Half the side, 31.5 points, rounds the square into a circle.
    thumbImage().setCornerRadius(kThumbnailSide / 2);
    thumbImage().setBackgroundColor(Color::secondarySystemBackground());
    thumbImage().setAccessibilityLabel("Channel thumbnail");

    loadingIndicator().setColor(Color::rgb(44, 44, 50, 0.9));

    titleLabel().setFont(Font::semibold(16));

    subscribedLabel_ = make<Label>();
    subscribedLabel_->setFont(Font::system(13));
    subscribedLabel_->setTextColor(Color::secondaryLabel());

    addRowSubviews({subscribedLabel_});
    // Earlier layouts had no second label to place, so the finished cell is laid out once more.
    layoutSubviews();
}

SubscriberTableViewCell::~SubscriberTableViewCell() = default;

void SubscriberTableViewCell::layoutSubviews()
{
    ThumbnailTableViewCell::layoutSubviews();
    if (!subscribedLabel_)
        return; // the base classes lay out while this one is still being built
    titleLabel().setFrame({textLeft(), kTitleTop, textWidth(), kTitleHeight});
    subscribedLabel_->setFrame({textLeft(), kSubscribedTop, textWidth(), kSubscribedHeight});
}

std::string SubscriberTableViewCell::accessibilityLabel() const
{
    return accessibilityLabelFrom({&titleLabel(), subscribedLabel_.get()});
}

} // namespace quill
