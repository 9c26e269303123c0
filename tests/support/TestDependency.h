#pragma once

#include <gtest/gtest.h>

namespace quill {

// What becomes of a test whose dependency (ffmpeg, a session bus, Xvfb, pyatspi...) is
// missing. Locally it is skipped: not every machine has every tool. In CI (the environment
// variable CI set, to anything but "", "0" or "false") it fails: a broken set-up must turn
// the run red, never leave it green with tests quietly skipped.
class TestDependency {
public:
    TestDependency() = delete;

    static bool skippingAllowed();
    // kSkip locally, kFatalFailure in CI.
    static ::testing::TestPartResult::Type outcome();
    // The opening of the message, saying which of the two it is.
    static const char* summary();
};

} // namespace quill

// In a test body or SetUp: when `available` is false, skips the test (locally) or fails it
// (in CI), with the streamed reason, and returns:
//     QUILL_SKIP_OR_FAIL_WITHOUT(clip.available()) << clip.problem();
#define QUILL_SKIP_OR_FAIL_WITHOUT(available)                                                      \
    switch (0)                                                                                     \
    case 0:                                                                                        \
    default:                                                                                       \
        if (available) {                                                                           \
        } else                                                                                     \
            return GTEST_MESSAGE_AT_(__FILE__, __LINE__, ::quill::TestDependency::summary(),       \
                                     ::quill::TestDependency::outcome())
