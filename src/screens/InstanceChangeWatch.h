#pragma once

#include "platform/foundation/NotificationCenter.h"

namespace quill {

// Notes changes of the instance list (InstanceSettings::kDidChangeNotification) for a screen
// that loaded its content from an instance: the screen asks takeChange() when it is about to
// be shown and reloads its content when there was one. Main thread only; it neither moves
// nor copies (the observation refers to it).
class InstanceChangeWatch {
public:
    InstanceChangeWatch();
    InstanceChangeWatch(const InstanceChangeWatch&) = delete;
    InstanceChangeWatch& operator=(const InstanceChangeWatch&) = delete;

    // True once after the list changed (any number of times) since the watch began or since
    // the last call that answered true.
    bool takeChange();

private:
    bool changed_ = false;
    NotificationCenter::Observation observation_;
};

} // namespace quill
