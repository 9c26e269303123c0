#include "playback/VideoRecordBatch.h"

#include "platform/foundation/threads/BackgroundWork.h"
#include "platform/foundation/threads/OperationQueue.h"
#include "playback/DirectPlayback.h"

#include <utility>

namespace quill {

VideoRecordBatch::Records VideoRecordBatch::resolveNow(const std::vector<std::string>& ids)
{
    Records records(ids.size());
    OperationQueue requests;
    requests.setMaxConcurrentOperationCount(kConcurrentRequests);
    // Each operation writes its own element only; the wait below orders those writes before
    // the records are read.
    for (std::size_t i = 0; i < ids.size(); ++i)
        requests.addOperation([&ids, &records, i] { records[i] = DirectPlayback::getVideoJSON(ids[i]); });
    requests.waitUntilAllOperationsAreFinished();
    return records;
}

void VideoRecordBatch::resolve(std::vector<std::string> ids, std::function<void(Records)> done)
{
    BackgroundWork::run(DispatchQueue::Priority::Default, [ids = std::move(ids)] { return resolveNow(ids); },
                        std::move(done));
}

} // namespace quill
