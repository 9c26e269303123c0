/*
 * Stores a tab's title, image, enabled state and badge, and tells the one registered handler after
 * a change.
 */
#include "platform/ui/navigation/TabBarItem.h"

#include "platform/ui/MainThread.h"

namespace quill {

void TabBarItem::setTitle(std::string title)
{
    QUILL_ASSERT_MAIN_THREAD();
    title_ = std::move(title);
    notify();
}

void TabBarItem::setImage(std::shared_ptr<Image> image)
{
    QUILL_ASSERT_MAIN_THREAD();
    image_ = std::move(image);
    notify();
}

void TabBarItem::setEnabled(bool enabled)
{
    QUILL_ASSERT_MAIN_THREAD();
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    notify();
}

void TabBarItem::setBadgeValue(std::string badge)
{
    badge_ = std::move(badge);
    notify();
}

void TabBarItem::notify()
{
    if (changed_) {
        // Calling a copy keeps the function alive if the handler replaces or clears changed_ while
        // it runs.
        auto handler = changed_;
        handler();
    }
}

} // namespace quill
