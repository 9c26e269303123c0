#pragma once

namespace quill {

// The alert a catalogue client shows after its second failed attempt: "Oops!" with a single
// "Ok" button that only dismisses it. Class functions only.
class ServerErrorAlert {
public:
    ServerErrorAlert() = delete;

    static constexpr const char* kTitle = "Oops!";
    static constexpr const char* kMessage = "The server could not be contacted! Try again or try another server.";
    static constexpr const char* kCancelButtonTitle = "Ok";

    // Any thread, returns at once. On the main thread the alert is shown now; on any other
    // thread it is handed to the main queue and appears when that queue runs.
    static void show();
};

} // namespace quill
