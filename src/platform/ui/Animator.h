#pragma once

// Toolkit-internal: short animations on the main loop. With animations off (View::
// setAnimationsEnabled(false)) the last step and the completion run at once.

#include <functional>

class QObject;

namespace quill {

class Animator {
public:
    Animator() = delete;
    // step(t) with t from 0 to 1 (eased), then done(). The animation stops early, without
    // done(), when owner is destroyed.
    static void run(QObject* owner, int milliseconds, std::function<void(double)> step,
                    std::function<void()> done = {});
};

} // namespace quill
