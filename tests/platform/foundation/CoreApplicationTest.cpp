// The event-loop owner of windowless processes, under a program that already has an
// application object (the test main's): it uses that one and leaves it in place. (The
// quill binary's query tests cover the case where it makes its own.)
#include "platform/foundation/CoreApplication.h"
#include "platform/foundation/threads/DispatchQueue.h"
#include "platform/foundation/threads/RunLoop.h"

#include <gtest/gtest.h>

namespace quill {
namespace {

TEST(CoreApplication, UsesAnExistingApplicationObjectAndLeavesItInPlace)
{
    bool ran = false;
    {
        CoreApplication loop;
        EXPECT_FALSE(loop.ownsEventLoop());
        DispatchQueue::main().async([&] { ran = true; });
    }
    // The main queue still runs once the object is gone.
    EXPECT_TRUE(RunLoop::runUntil([&] { return ran; }));
}

} // namespace
} // namespace quill
