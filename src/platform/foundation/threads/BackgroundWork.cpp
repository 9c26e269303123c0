#include "platform/foundation/threads/BackgroundWork.h"

#include <atomic>

namespace quill {
namespace {
std::atomic<std::size_t> pendingJobs{0};
}

BackgroundWork::Job::Job()
{
    pendingJobs.fetch_add(1, std::memory_order_relaxed);
}

BackgroundWork::Job::~Job()
{
    pendingJobs.fetch_sub(1, std::memory_order_release);
}

std::size_t BackgroundWork::pendingCount()
{
    return pendingJobs.load(std::memory_order_acquire);
}

void BackgroundWork::start(DispatchQueue::Priority priority, std::shared_ptr<Job> job)
{
    // The worker's closure keeps only the job; the job's contents go on the main queue in
    // finishOnMain, so whichever thread drops the job last drops an empty one.
    DispatchQueue::global(priority).async([job = std::move(job)] {
        job->runInBackground();
        DispatchQueue::main().async([job] { job->finishOnMain(); });
    });
}

} // namespace quill
