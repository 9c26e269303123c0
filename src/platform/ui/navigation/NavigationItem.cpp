/*
 * Stores what a navigation bar shows for one controller; each setter here saves its value and then
 * calls notify(), even when the value is unchanged.
 */
#include "platform/ui/navigation/NavigationItem.h"

#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/MainThread.h"

namespace quill {

void NavigationItem::setTitle(std::string title)
{
    QUILL_ASSERT_MAIN_THREAD();
    title_ = std::move(title);
    notify();
}

void NavigationItem::setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item)
{
    QUILL_ASSERT_MAIN_THREAD();
    left_ = std::move(item);
    notify();
}

void NavigationItem::setRightBarButtonItem(std::shared_ptr<BarButtonItem> item)
{
    QUILL_ASSERT_MAIN_THREAD();
    right_ = std::move(item);
    notify();
}

void NavigationItem::setHidesBackButton(bool hides)
{
    hidesBackButton_ = hides;
    notify();
}

void NavigationItem::setBackButtonTitle(std::optional<std::string> title)
{
    backTitle_ = std::move(title);
    notify();
}

// Runs a copy of the handler, because the call may replace changed_, and a function object must
// not be destroyed while it runs.
void NavigationItem::notify()
{
    if (changed_) {
        auto handler = changed_;
        handler();
    }
}

} // namespace quill
