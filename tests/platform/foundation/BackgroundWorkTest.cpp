// Background-then-main work: the work runs on a worker, the result reaches the main queue,
// and what the closures captured is released on the main thread, never by the worker.
#include "platform/foundation/threads/BackgroundWork.h"
#include "platform/foundation/threads/RunLoop.h"
#include "support/ReleaseOnWorker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>

namespace quill {
namespace {

using test::Deaths;

// Stands for a captured cell or screen: records the thread its destructor runs on.
class Witness {
public:
    explicit Witness(std::shared_ptr<Deaths> deaths) : deaths_(std::move(deaths)) {}
    ~Witness() { ++(DispatchQueue::isMainThread() ? deaths_->onMain : deaths_->offMain); }
    Witness(const Witness&) = delete;
    Witness& operator=(const Witness&) = delete;

private:
    std::shared_ptr<Deaths> deaths_;
};

TEST(BackgroundWork, ResultReachesMainAndCapturesDieThere)
{
    using Priority = DispatchQueue::Priority;
    for (Priority priority : {Priority::High, Priority::Default, Priority::Low}) {
        auto deaths = std::make_shared<Deaths>();
        std::atomic<bool> workOnMain{true};
        bool doneOnMain = false;
        std::string result;
        // Move-only closures, each holding the only reference to its witness.
        BackgroundWork::run(
            priority,
            [w = std::make_unique<Witness>(deaths), &workOnMain] {
                workOnMain = DispatchQueue::isMainThread();
                return std::string("thumbnail");
            },
            [w = std::make_unique<Witness>(deaths), &doneOnMain, &result](std::string value) {
                doneOnMain = DispatchQueue::isMainThread();
                result = std::move(value);
            });
        ASSERT_TRUE(RunLoop::runUntil([&] { return deaths->total() == 2; }));
        EXPECT_FALSE(workOnMain);
        EXPECT_TRUE(doneOnMain);
        EXPECT_EQ(result, "thumbnail");
        EXPECT_EQ(deaths->onMain, 2) << "priority " << int(priority);
        EXPECT_EQ(deaths->offMain, 0) << "priority " << int(priority);
    }
}

TEST(BackgroundWork, WorkWithoutResultAndAResultHoldingAReference)
{
    auto deaths = std::make_shared<Deaths>();
    bool finished = false;
    BackgroundWork::run(DispatchQueue::Priority::Default, [] {}, [&] { finished = true; });
    ASSERT_TRUE(RunLoop::runUntil([&] { return finished; }));

    // A result made on the worker that holds something is let go on the main thread too.
    std::weak_ptr<Witness> seen;
    BackgroundWork::run(
        DispatchQueue::Priority::Default, [deaths] { return std::make_shared<Witness>(deaths); },
        [&seen](std::shared_ptr<Witness> w) { seen = w; });
    ASSERT_TRUE(RunLoop::runUntil([&] { return deaths->total() == 1; }));
    EXPECT_TRUE(seen.expired());
    EXPECT_EQ(deaths->onMain, 1);
}

} // namespace
} // namespace quill
