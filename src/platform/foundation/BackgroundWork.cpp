#include "platform/foundation/BackgroundWork.h"

namespace quill {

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
