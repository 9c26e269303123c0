/*
 * Latches the settings notification into one flag, which a read clears.
 */
#include "screens/InstanceChangeWatch.h"

#include "settings/InstanceSettings.h"

namespace quill {

// The callback captures this; changed_ is declared before observation_, so it is initialised
// before the observer exists.
InstanceChangeWatch::InstanceChangeWatch()
    : observation_(NotificationCenter::defaultCenter().addObserver(InstanceSettings::kDidChangeNotification, nullptr,
                                                                   [this](const Notification&) { changed_ = true; }))
{
}

bool InstanceChangeWatch::takeChange()
{
    const bool changed = changed_;
    changed_ = false;
    return changed;
}

} // namespace quill
