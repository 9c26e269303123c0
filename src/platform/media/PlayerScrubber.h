#pragma once

#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>

namespace quill {

// A slider of the player: the position in seconds from 0 to maximumValue() ("Position"),
// or the volume from 0 to 1 ("Volume"). Dragging the thumb, a click on the track (the thumb
// jumps there), the keyboard's arrows or an assistive technology report each new value
// through the action; setValue() moves the thumb without reporting. Main thread only.
class PlayerScrubber : public View {
public:
    using Action = std::function<void(double seconds)>;

    explicit PlayerScrubber(const std::string& accessibleName = "Position");
    ~PlayerScrubber() override;

    double value() const;
    void setValue(double seconds);
    double maximumValue() const;
    void setMaximumValue(double seconds);
    bool isEnabled() const;
    void setEnabled(bool enabled);
    // While the user holds the thumb (the player leaves it where the user put it).
    bool isTracking() const;
    void setAction(Action action);

    // Programmatic twin of dragging the thumb to a position and letting go.
    void scrubTo(double seconds);

    struct Impl;

private:
    PlayerScrubber(std::shared_ptr<Impl> impl, const std::string& accessibleName);
    std::shared_ptr<Impl> s;
};

} // namespace quill
