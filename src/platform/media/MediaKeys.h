#pragma once

namespace quill {

// The keyboard's media keys in the application's windows become remote-control events for
// the first responder while the application receives them: Play 100, Pause 101, Stop 102,
// Play/Pause 103, Next 104, Previous 105; holding Forward gives 108 on press and 109 on
// release, holding Rewind 106 and 107. Key repeats are ignored. Main thread.
class MediaKeys {
public:
    MediaKeys() = delete;

    // Starts listening (idempotent); needs the application object.
    static void install();
};

} // namespace quill
