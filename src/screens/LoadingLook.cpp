/*
 * Builds three subviews once and then only switches their state: addTo must come first, after
 * which fail, restart and dismiss may follow one another as loads end and begin. The root view
 * owns the subviews, so every later call locks a weak reference and skips what is gone.
 */
#include "screens/LoadingLook.h"

#include "platform/ui/controls/ActivityIndicatorView.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/controls/Label.h"

#include <algorithm>

namespace quill {
namespace {
constexpr double kCaptionHeight = 24;
constexpr double kTextMargin = 16;
constexpr double kButtonGap = 12;
constexpr double kButtonWidth = 120;
constexpr double kButtonHeight = 36;
} // namespace

void LoadingLook::addTo(View& root, const std::string& text)
{
    // Kept because fail overwrites the caption, and restart has to put this text back.
    loadingText_ = text;
    const Rect bounds = root.bounds();
    const unsigned centred = Autoresizing::FlexibleLeftMargin | Autoresizing::FlexibleRightMargin
        | Autoresizing::FlexibleTopMargin | Autoresizing::FlexibleBottomMargin;
    auto indicator = make<ActivityIndicatorView>(ActivityIndicatorView::Style::Large);
    // The spinner ends 4 points above the middle and the caption starts 4 below it, leaving a gap
    // of 8. In a 390 by 844 root the spinner is at x 177, y 382 and the caption at y 426.
    indicator->setFrame({bounds.width() / 2 - 18, bounds.height() / 2 - 40, 36, 36});
    indicator->setAutoresizingMask(centred);
    indicator->setAccessibilityLabel(text);
    indicator->startAnimating();
    root.addSubview(indicator);
    indicator_ = indicator;

    auto label = make<Label>(Rect{kTextMargin, bounds.height() / 2 + 4, bounds.width() - 2 * kTextMargin, kCaptionHeight});
    label->setText(text);
    label->setTextAlignment(TextAlignment::Center);
    label->setTextColor(Color::secondaryLabel());
    label->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleTopMargin
                               | Autoresizing::FlexibleBottomMargin);
    root.addSubview(label);
    label_ = label;

    auto button = make<Button>(Button::Type::Filled);
    button->setAutoresizingMask(centred);
    button->setHidden(true);
    root.addSubview(button);
    button_ = button;
}

void LoadingLook::dismiss()
{
    if (auto indicator = indicator_.lock())
        indicator->stopAnimating();
    if (auto label = label_.lock())
        label->setHidden(true);
    if (auto button = button_.lock())
        button->setHidden(true);
}

void LoadingLook::fail(const std::string& text, const std::string& buttonTitle, std::function<void()> action)
{
    if (auto indicator = indicator_.lock()) {
        indicator->stopAnimating();
        indicator->setHidden(true);
    }
    auto label = label_.lock();
    auto button = button_.lock();
    if (!label || !button)
        return;
    label->setText(text);
    // Zero lifts the line limit and has to be set before sizeThatFits, or the measured height
    // would be that of a single line.
    label->setNumberOfLines(0);
    const Rect caption = label->frame();
    // A short text keeps at least the one-line height, so the button never moves up into the
    // caption's usual place.
    const double height = std::max(kCaptionHeight, label->sizeThatFits({caption.width(), 1000}).height);
    label->setFrame({caption.x(), caption.y(), caption.width(), height});
    label->setHidden(false);

    button->setTitle(buttonTitle);
    button->setAction([action = std::move(action)](Button&) { action(); });
    const double centre = caption.x() + caption.width() / 2;
    // Placed from the caption's current frame, so it follows a resized root. With a caption at x
    // 16, y 426, 358 wide and 24 high, the centre is 195 and the button lands at x 135, y 462.
    button->setFrame({centre - kButtonWidth / 2, caption.y() + height + kButtonGap, kButtonWidth, kButtonHeight});
    button->setHidden(false);
}

void LoadingLook::restart()
{
    if (auto indicator = indicator_.lock()) {
        indicator->setHidden(false);
        indicator->startAnimating();
    }
    if (auto label = label_.lock()) {
        label->setText(loadingText_);
        label->setNumberOfLines(1);
        const Rect caption = label->frame();
        // A long failure text may have made the caption taller; the one-line height returns with
        // the loading text.
        label->setFrame({caption.x(), caption.y(), caption.width(), kCaptionHeight});
        label->setHidden(false);
    }
    if (auto button = button_.lock())
        button->setHidden(true);
}

} // namespace quill
