#include "screens/SubscriberTableViewCell.h"

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <algorithm>

namespace quill {
namespace {
// The layout, in points: a 63-point square thumbnail in the 79-point row.
constexpr double kMargin = 12;
constexpr double kThumbnailSide = 63;
constexpr double kDetailButtonWidth = 44;
// The title spans 14 to 38 and the date 42 to 60, which leaves a 4-point gap between them.
constexpr double kTitleTop = 14;
constexpr double kTitleHeight = 24;
constexpr double kSubscribedTop = 42;
constexpr double kSubscribedHeight = 18;
} // namespace

SubscriberTableViewCell::SubscriberTableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier))
{
    thumbImage_ = make<ImageView>();
    thumbImage_->setContentMode(ImageView::ContentMode::AspectFill);
    thumbImage_->setCornerRadius(kThumbnailSide / 2);
    thumbImage_->setBackgroundColor(Color::secondarySystemBackground());
    thumbImage_->setAccessibilityLabel("Channel thumbnail");

    loadingIndicator_ = make<ActivityIndicatorView>(ActivityIndicatorView::Style::Medium);
    loadingIndicator_->setColor(Color::rgb(44, 44, 50, 0.9));

    titleLabel_ = make<Label>();
    titleLabel_->setFont(Font::semibold(16));

    subscribedLabel_ = make<Label>();
    subscribedLabel_->setFont(Font::system(13));
    subscribedLabel_->setTextColor(Color::secondaryLabel());

    detailButton_ = make<Button>(Button::Type::System);
    detailButton_->setImage(Image::imageNamed("info"));
    detailButton_->setAccessibilityLabel(kDetailButtonName);

    const auto& content = contentView();
    content->addSubview(thumbImage_);
    content->addSubview(loadingIndicator_);
    content->addSubview(titleLabel_);
    content->addSubview(subscribedLabel_);
    content->addSubview(detailButton_);
    layoutSubviews();
}

SubscriberTableViewCell::~SubscriberTableViewCell() = default;

void SubscriberTableViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    if (!detailButton_)
        return; // the base class lays out while this one is still being built
    const Rect content = contentView()->bounds();
    const double width = content.width();
    const double height = content.height();

    const double top = std::max(0.0, (height - kThumbnailSide) / 2);
    thumbImage_->setFrame({kMargin, top, kThumbnailSide, kThumbnailSide});
    const Size spinner = loadingIndicator_->sizeThatFits({kThumbnailSide, kThumbnailSide});
    loadingIndicator_->setFrame({kMargin + (kThumbnailSide - spinner.width) / 2,
                                 top + (kThumbnailSide - spinner.height) / 2, spinner.width, spinner.height});

    const double buttonLeft = std::max(0.0, width - kDetailButtonWidth);
    detailButton_->setFrame({buttonLeft, 0, kDetailButtonWidth, height});
    const double textLeft = kMargin + kThumbnailSide + kMargin;
    const double textWidth = std::max(0.0, buttonLeft - textLeft);
    titleLabel_->setFrame({textLeft, kTitleTop, textWidth, kTitleHeight});
    subscribedLabel_->setFrame({textLeft, kSubscribedTop, textWidth, kSubscribedHeight});
}

std::string SubscriberTableViewCell::accessibilityLabel() const
{
    std::string own = View::accessibilityLabel();
    if (!own.empty() || !titleLabel_)
        return own;
    std::string out;
    for (const Label* label : {titleLabel_.get(), subscribedLabel_.get()}) {
        if (label->isHidden() || label->text().empty())
            continue;
        if (!out.empty())
            out += ", ";
        out += label->text();
    }
    return out;
}

} // namespace quill
