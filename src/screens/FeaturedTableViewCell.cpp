/*
 * Builds a list row from a thumbnail with a spinner over it, four labels and a detail button,
 * placed by fixed sizes in points. The constructor creates the pieces, adds them to the content
 * view and lays them out once; later layouts come through layoutSubviews. The creator label takes
 * its position from the duration label's frame, so the duration label has to be placed first.
 * accessibilityLabel joins whatever the labels show when it is asked.
 */
#include "screens/FeaturedTableViewCell.h"

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <algorithm>

namespace quill {
namespace {
// The layout, in points. The thumbnail fills 72 of the row's 90 points at 16:9.
constexpr double kMargin = 12;
constexpr double kThumbnailWidth = 128;
constexpr double kThumbnailHeight = 72;
constexpr double kThumbnailRadius = 6;
constexpr double kDetailButtonWidth = 44;
constexpr double kTitleTop = 7;
constexpr double kTitleHeight = 40; // two lines of the title font
// The lines stack within a 90 point row: the title ends at 7 + 40 = 47, the badge runs from 52 to
// 70 and the views line from 70 to 86.
constexpr double kBadgeTop = 52;
constexpr double kBadgeWidth = 46; // "120:00" and shorter
constexpr double kBadgeHeight = 18;
constexpr double kCreatorHeight = 22;
constexpr double kViewsTop = 70;
constexpr double kViewsHeight = 16;
// The creator's place relative to the duration label (see placeCreatorLabel).
constexpr double kCreatorGap = 10.0;
// Brings the taller creator label almost level with the badge: its top is 52 - 2.2 = 49.8 and its
// middle 60.8, against 61 for the badge.
constexpr double kCreatorRaise = 2.2;
} // namespace

FeaturedTableViewCell::FeaturedTableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier))
{
    videoImage_ = make<ImageView>();
    videoImage_->setContentMode(ImageView::ContentMode::AspectFill);
    videoImage_->setCornerRadius(kThumbnailRadius);
    videoImage_->setBackgroundColor(Color::secondarySystemBackground());
    videoImage_->setAccessibilityLabel("Thumbnail");

    // Dark spokes: they stay visible over the placeholder's light play symbol in either palette.
    loadingIndicator_ = make<ActivityIndicatorView>(ActivityIndicatorView::Style::Medium);
    loadingIndicator_->setColor(Color::rgb(44, 44, 50, 0.9));

    titleLabel_ = make<Label>();
    titleLabel_->setFont(Font::semibold(15));
    titleLabel_->setNumberOfLines(2);

    durationLabel_ = make<Label>();
    durationLabel_->setFont(Font::semibold(12));
    durationLabel_->setTextAlignment(TextAlignment::Center);
    durationLabel_->setBackgroundColor(Color::secondarySystemBackground());
    durationLabel_->setCornerRadius(4);

    creatorLabel_ = make<Label>();
    creatorLabel_->setFont(Font::system(13));
    creatorLabel_->setTextColor(Color::secondaryLabel());

    viewsLabel_ = make<Label>();
    viewsLabel_->setFont(Font::system(13));
    viewsLabel_->setTextColor(Color::secondaryLabel());

    detailButton_ = make<Button>(Button::Type::System);
    detailButton_->setImage(Image::imageNamed("info"));
    detailButton_->setAccessibilityLabel(kDetailButtonName);

    const auto& content = contentView();
    content->addSubview(videoImage_);
    content->addSubview(loadingIndicator_);
    content->addSubview(titleLabel_);
    content->addSubview(durationLabel_);
    content->addSubview(creatorLabel_);
    content->addSubview(viewsLabel_);
    content->addSubview(detailButton_);

    // Laid out once now, so that the first configuration places the creator from a laid-out
    // duration label whatever the cell's first size.
    durationLabel_->setFrame({kMargin + kThumbnailWidth + kMargin, kBadgeTop, kBadgeWidth, kBadgeHeight});
    creatorLabel_->setFrame({0, 0, 0, kCreatorHeight});
    // Inside a constructor this call runs this class's version, even for a derived cell. It must
    // come after detailButton_ is made, or it would return early.
    layoutSubviews();
}

FeaturedTableViewCell::~FeaturedTableViewCell() = default;

// Moves the label but keeps its width and height. With the badge at x 152 and 46 wide, the creator
// starts at 152 + 46 + 10 = 208.
void FeaturedTableViewCell::placeCreatorLabel()
{
    const Rect duration = durationLabel_->frame();
    const Rect creator = creatorLabel_->frame();
    creatorLabel_->setFrame({duration.x() + duration.width() + kCreatorGap, duration.y() - kCreatorRaise,
                             creator.width(), creator.height()});
}

void FeaturedTableViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    if (!detailButton_)
        return; // the base class lays out while this one is still being built
    const Rect content = contentView()->bounds();
    const double width = content.width();
    const double height = content.height();

    // A 90 point row leaves 9 points above and below the thumbnail; in a row lower than 72 it
    // starts at the top edge.
    const double thumbnailTop = std::max(0.0, (height - kThumbnailHeight) / 2);
    videoImage_->setFrame({kMargin, thumbnailTop, kThumbnailWidth, kThumbnailHeight});
    const Size spinner = loadingIndicator_->sizeThatFits({kThumbnailWidth, kThumbnailHeight});
    loadingIndicator_->setFrame({kMargin + (kThumbnailWidth - spinner.width) / 2,
                                 thumbnailTop + (kThumbnailHeight - spinner.height) / 2, spinner.width,
                                 spinner.height});

    const double buttonLeft = std::max(0.0, width - kDetailButtonWidth);
    detailButton_->setFrame({buttonLeft, 0, kDetailButtonWidth, height});

    // In a cell 390 points wide the button starts at 346 and the text at 152, which gives the
    // title 194; the creator gets 194 - 46 - 10 = 138 and so ends at 346 too. In a narrow cell the
    // widths stop at 0 instead of going negative.
    const double textLeft = kMargin + kThumbnailWidth + kMargin;
    const double textWidth = std::max(0.0, buttonLeft - textLeft);
    titleLabel_->setFrame({textLeft, kTitleTop, textWidth, kTitleHeight});
    durationLabel_->setFrame({textLeft, kBadgeTop, kBadgeWidth, kBadgeHeight});
    const double creatorWidth = std::max(0.0, textWidth - kBadgeWidth - kCreatorGap);
    const Rect creator = creatorLabel_->frame();
    creatorLabel_->setFrame({creator.x(), creator.y(), creatorWidth, kCreatorHeight});
    placeCreatorLabel();
    viewsLabel_->setFrame({textLeft, kViewsTop, textWidth, kViewsHeight});
}

// A label set on the cell itself wins. Otherwise the texts are joined as title, creator, duration,
// views; hidden or empty ones are skipped before the separator is added, so a row without a
// duration gets no doubled comma.
std::string FeaturedTableViewCell::accessibilityLabel() const
{
    std::string own = View::accessibilityLabel();
    if (!own.empty() || !titleLabel_)
        return own;
    std::string out;
    for (const Label* label : {titleLabel_.get(), creatorLabel_.get(), durationLabel_.get(), viewsLabel_.get()}) {
        if (label->isHidden() || label->text().empty())
            continue;
        if (!out.empty())
            out += ", ";
        out += label->text();
    }
    return out;
}

} // namespace quill
