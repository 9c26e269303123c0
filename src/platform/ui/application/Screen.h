#pragma once

#include "platform/ui/Geometry.h"

#include <optional>

namespace quill {

// A display the application's windows can open on: a plain value, read when asked.
// Main thread only; needs the window side's application object (ApplicationMain, or a
// test's own) to see any screen.
class Screen {
public:
    // The desktop's main screen; nothing when there is none (no application object yet,
    // or no screen attached).
    static std::optional<Screen> mainScreen();

    // The part of the screen windows may use (without panels and docks), in points.
    Size availableSize() const { return availableSize_; }

private:
    explicit Screen(Size availableSize) : availableSize_(availableSize) {}

    Size availableSize_;
};

} // namespace quill
