/*
 * Builds the views the list rows have in common, places them and works out the text column that is
 * left. The constructor only creates the views; they join the content view when a subclass calls
 * addRowSubviews with its own labels. Each layout then refreshes the column's left edge and width,
 * which subclasses read afterwards.
 */
#include "screens/rows/ThumbnailTableViewCell.h"

#include "platform/ui/controls/ActivityIndicatorView.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Image.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"

#include <algorithm>

namespace quill {
namespace {
constexpr double kMargin = 12;
constexpr double kDetailButtonWidth = 44;
} // namespace

ThumbnailTableViewCell::ThumbnailTableViewCell(TableViewCellStyle style, std::string reuseIdentifier,
                                               Size thumbnail, const std::string& detailButtonName)
    : TableViewCell(style, std::move(reuseIdentifier)), thumbnailSize_(thumbnail)
{
    thumbnail_ = make<ImageView>();
    thumbnail_->setContentMode(ImageView::ContentMode::AspectFill);
    loadingIndicator_ = make<ActivityIndicatorView>(ActivityIndicatorView::Style::Medium);
    titleLabel_ = make<Label>();
    detailButton_ = make<Button>(Button::Type::System);
    detailButton_->setImage(Image::imageNamed("info"));
    detailButton_->setAccessibilityLabel(detailButtonName);
}

ThumbnailTableViewCell::~ThumbnailTableViewCell() = default;

void ThumbnailTableViewCell::addRowSubviews(std::initializer_list<std::shared_ptr<View>> texts)
{
    const auto& content = contentView();
    content->addSubview(thumbnail_);
    // Added after the thumbnail so that it draws on top of it.
    content->addSubview(loadingIndicator_);
    content->addSubview(titleLabel_);
    for (const std::shared_ptr<View>& text : texts)
        content->addSubview(text);
    content->addSubview(detailButton_);
}

void ThumbnailTableViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    // The button is the last view the constructor creates, so once it exists the others do too.
    if (!detailButton_)
        return; // the base class lays out while this one is still being built
    const Rect content = contentView()->bounds();
    const double width = content.width();
    const double height = content.height();
    const double side = thumbnailSize_.width;
    const double tall = thumbnailSize_.height;

    // A 72-point thumbnail in 90 points of height starts at 9; in a content view lower than the
    // thumbnail it starts at 0 instead of above the edge.
    const double top = std::max(0.0, (height - tall) / 2);
    thumbnail_->setFrame({kMargin, top, side, tall});
    const Size spinner = loadingIndicator_->sizeThatFits(thumbnailSize_);
    loadingIndicator_->setFrame({kMargin + (side - spinner.width) / 2, top + (tall - spinner.height) / 2,
                                 spinner.width, spinner.height});

    const double buttonLeft = std::max(0.0, width - kDetailButtonWidth);
    detailButton_->setFrame({buttonLeft, 0, kDetailButtonWidth, height});
    // With a 128-point thumbnail and 375 points of content, the column starts at 12 + 128 + 12 =
    // 152 and the button at 331, leaving 179 for text. In a very narrow row the width stops at 0.
    textLeft_ = kMargin + side + kMargin;
    textWidth_ = std::max(0.0, buttonLeft - textLeft_);
}

std::string ThumbnailTableViewCell::accessibilityLabelFrom(std::initializer_list<const Label*> labels) const
{
    // The qualified call bypasses the subclass override, which itself calls this method and would
    // otherwise recurse without end.
    std::string own = View::accessibilityLabel();
    if (!own.empty())
        return own;
    std::string out;
    for (const Label* label : labels) {
        if (!label || label->isHidden() || label->text().empty())
            continue;
        // The separator depends on what has been written so far, so a skipped label leaves no
        // stray comma: "A", "" and "B" give "A, B".
        if (!out.empty())
            out += ", ";
        out += label->text();
    }
    return out;
}

} // namespace quill
