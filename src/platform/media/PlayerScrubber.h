#pragma once

#include "platform/ui/View.h"

#include <functional>
#include <memory>

namespace quill {

// The player's position slider, in seconds from 0 to maximumValue(). Dragging the thumb
// (or the keyboard's arrows, or an assistive technology) reports each new position through
// the action; setValue() moves the thumb without reporting. Its accessible name is
// "Position". Main thread only.
class PlayerScrubber : public View {
public:
    using Action = std::function<void(double seconds)>;

    PlayerScrubber();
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
    explicit PlayerScrubber(std::shared_ptr<Impl> impl);
    std::shared_ptr<Impl> s;
};

} // namespace quill
