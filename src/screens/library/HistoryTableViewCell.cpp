/*
 * Draws the watched share as a track and a fill over the bottom edge of the thumbnail.
 * setWatchedFraction stores the share and lays out again; layoutSubviews and the accessibility
 * label both read that stored value.
 */
#include "screens/library/HistoryTableViewCell.h"

#include "platform/ui/controls/ImageView.h"
#include "platform/ui/View.h"

#include <algorithm>
#include <cmath>

namespace quill {

HistoryTableViewCell::HistoryTableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : FeaturedTableViewCell(style, std::move(reuseIdentifier))
{
    track_ = make<View>();
    track_->setBackgroundColor(Color::black(0.35));
    track_->setUserInteractionEnabled(false);
    fill_ = make<View>();
    fill_->setBackgroundColor(Color::rgb(230, 33, 23));
    track_->addSubview(fill_);
    contentView()->addSubview(track_);
    // Virtual calls from the base constructors do not reach this override, so the bar gets its
    // first frames here.
    layoutSubviews();
}

HistoryTableViewCell::~HistoryTableViewCell() = default;

void HistoryTableViewCell::setWatchedFraction(double fraction)
{
    // clamp lets NaN through, so non-finite values become 0 first.
    fraction_ = std::isfinite(fraction) ? std::clamp(fraction, 0.0, 1.0) : 0.0;
    layoutSubviews();
}

void HistoryTableViewCell::layoutSubviews()
{
    FeaturedTableViewCell::layoutSubviews();
    if (!fill_)
        return; // the base classes lay out while this one is still being built
    const Rect thumbnail = videoImage().frame();
    track_->setFrame({thumbnail.x(), thumbnail.y() + thumbnail.height() - kBarHeight, thumbnail.width(), kBarHeight});
    // In the track's coordinates: a thumbnail 128 wide at 0.25 gives a fill of 32.
    fill_->setFrame({0, 0, thumbnail.width() * fraction_, kBarHeight});
}

std::string HistoryTableViewCell::accessibilityLabel() const
{
    return FeaturedTableViewCell::accessibilityLabel() + ", watched " + std::to_string(int(std::lround(fraction_ * 100))) + "%";
}

} // namespace quill
