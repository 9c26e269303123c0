/*
 * Puts a spinner and a caption into a root view and later quiets them. dismiss reaches them
 * through the weak references that addTo stored, so it does nothing if addTo never ran or the
 * views are gone.
 */
#include "screens/LoadingLook.h"

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Color.h"
#include "platform/ui/Label.h"

namespace quill {

void LoadingLook::addTo(View& root, const std::string& text)
{
    const Rect bounds = root.bounds();
    auto indicator = make<ActivityIndicatorView>(ActivityIndicatorView::Style::Large);
    // Half the 36-point width is taken off the middle. In a 390 by 844 root the spinner starts at
    // (177, 382) and ends at 418, 8 points above the caption's top at 426.
    indicator->setFrame({bounds.width() / 2 - 18, bounds.height() / 2 - 40, 36, 36});
    indicator->setAutoresizingMask(Autoresizing::FlexibleLeftMargin | Autoresizing::FlexibleRightMargin
                                   | Autoresizing::FlexibleTopMargin | Autoresizing::FlexibleBottomMargin);
    indicator->setAccessibilityLabel(text);
    indicator->startAnimating();
    root.addSubview(indicator);
    indicator_ = indicator;

    auto label = make<Label>(Rect{0, bounds.height() / 2 + 4, bounds.width(), 24});
    label->setText(text);
    label->setTextAlignment(TextAlignment::Center);
    label->setTextColor(Color::secondaryLabel());
    label->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleTopMargin
                               | Autoresizing::FlexibleBottomMargin);
    root.addSubview(label);
    label_ = label;
}

void LoadingLook::dismiss()
{
    if (auto indicator = indicator_.lock())
        indicator->stopAnimating();
    if (auto label = label_.lock())
        label->setHidden(true);
}

} // namespace quill
