/*
 * Builds alerts, tracks the ones on screen and passes their appearance to an exchangeable
 * presenter. An alert enters the shown list in show() and leaves it in
 * dismissWithClickedButtonIndex(), which tells the presenter first and the delegate second. The
 * list's shared pointers keep an alert alive while it is up, even when its creator drops it.
 */
#include "platform/ui/alerts/AlertView.h"

#include <algorithm>
#include <cstdio>

namespace quill {
namespace {

class StderrPresenter : public AlertView::Presenter {
public:
    void present(AlertView& alert) override
    {
        std::string line = "Alert: \"" + alert.title() + "\" \"" + alert.message() + "\" buttons:";
        for (const auto& b : alert.buttonTitles())
            line += " [" + b + "]";
        line += "\n";
        std::fputs(line.c_str(), stderr);
        std::fflush(stderr);
    }
    void dismiss(AlertView&, bool) override {}
};

StderrPresenter stderrLines;
// Not null at any time, since setPresenter() swaps nullptr for the stderr one; show and dismiss
// therefore call it unchecked.
AlertView::Presenter* presenter = &stderrLines;
std::vector<std::shared_ptr<AlertView>> shown; // main thread only

} // namespace

std::shared_ptr<AlertView> AlertView::create(std::string title, std::string message,
                                             AlertViewDelegate* delegate,
                                             std::optional<std::string> cancelButtonTitle,
                                             std::vector<std::string> otherButtonTitles)
{
    std::shared_ptr<AlertView> a(new AlertView);
    a->title_ = std::move(title);
    a->message_ = std::move(message);
    a->delegate_.reset(delegate);
    a->hasCancel_ = cancelButtonTitle.has_value();
    // With cancel "No" and other "Yes", "No" is 0 and "Yes" is 1; without a cancel title "Yes" is
    // 0 and cancelButtonIndex() gives -1.
    if (cancelButtonTitle)
        a->buttons_.push_back(std::move(*cancelButtonTitle));
    for (auto& b : otherButtonTitles)
        a->buttons_.push_back(std::move(b));
    return a;
}

void AlertView::show()
{
    if (visible_)
        return;
    visible_ = true;
    shown.push_back(shared_from_this());
    presenter->present(*this);
}

void AlertView::dismissWithClickedButtonIndex(int buttonIndex, bool animated)
{
    if (!visible_)
        return;
    auto self = shared_from_this(); // keep alive through the delegate call
    // Cleared before the callbacks, so a second dismissal from inside them returns at the check
    // above.
    visible_ = false;
    std::erase(shown, self);
    presenter->dismiss(*this, animated);
    if (delegate_)
        delegate_->clickedButtonAtIndex(*this, buttonIndex);
    presentation.reset();
}

std::vector<std::shared_ptr<AlertView>> AlertView::visibleAlerts()
{
    return shown;
}

AlertView::Presenter& AlertView::stderrPresenter()
{
    return stderrLines;
}

void AlertView::setPresenter(Presenter* p)
{
    presenter = p ? p : &stderrLines;
}

} // namespace quill
