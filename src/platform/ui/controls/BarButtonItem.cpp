/*
 * Keeps a bar button's title, enabled state and action, and tells the one registered listener when
 * the title or the enabled state changes.
 */
#include "platform/ui/controls/BarButtonItem.h"

#include "platform/ui/MainThread.h"

namespace quill {

BarButtonItem::BarButtonItem(std::string title, Action action)
    : title_(std::move(title)), action_(std::move(action))
{
}

BarButtonItem::BarButtonItem(SystemItem item, Action action)
    : title_(titleForSystemItem(item)), systemItem_(item), action_(std::move(action))
{
}

void BarButtonItem::setTitle(std::string title)
{
    QUILL_ASSERT_MAIN_THREAD();
    title_ = std::move(title);
    notify();
}

void BarButtonItem::setEnabled(bool enabled)
{
    QUILL_ASSERT_MAIN_THREAD();
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    notify();
}

bool BarButtonItem::press()
{
    QUILL_ASSERT_MAIN_THREAD();
    if (!enabled_ || !action_)
        return false;
    auto self = weak_from_this().lock(); // the action may drop the last other reference
    // Run from a copy, so that an action which calls setAction does not destroy the function it is
    // running in.
    auto action = action_;
    action(*this);
    return true;
}

void BarButtonItem::notify()
{
    if (changed_) {
        // Copied for the same reason: the listener may set another handler while this one runs.
        auto handler = changed_;
        handler();
    }
}

std::string BarButtonItem::titleForSystemItem(SystemItem item)
{
    switch (item) {
    case SystemItem::Done: return "Done";
    case SystemItem::Cancel: return "Cancel";
    case SystemItem::Edit: return "Edit";
    case SystemItem::Save: return "Save";
    case SystemItem::Add: return "Add";
    case SystemItem::Refresh: return "Refresh";
    case SystemItem::Search: return "Search";
    case SystemItem::Action: return "Share";
    case SystemItem::Trash: return "Delete";
    case SystemItem::Play: return "Play";
    case SystemItem::Pause: return "Pause";
    }
    // Reached only by a value outside the enum; without a default case, compilers can warn when a
    // new item lacks a title.
    return {};
}

} // namespace quill
