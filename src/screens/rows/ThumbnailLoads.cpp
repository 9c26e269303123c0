#include "screens/rows/ThumbnailLoads.h"

#include "context/ApplicationContext.h"
#include "platform/foundation/threads/BackgroundWork.h"
#include "platform/ui/controls/Image.h"
#include "platform/ui/MainThread.h"
#include "screens/rows/VideoRow.h"

#include <unordered_map>
#include <utility>
#include <vector>

namespace quill {
namespace {

// Who waits for each address in flight. Main thread only.
std::unordered_map<std::string, std::vector<ThumbnailLoads::Done>>& waiting()
{
    static auto* loads = new std::unordered_map<std::string, std::vector<ThumbnailLoads::Done>>;
    return *loads;
}

} // namespace

void ThumbnailLoads::load(const std::string& url, Size frame, double scale, Done done)
{
    QUILL_ASSERT_MAIN_THREAD();
    auto [entry, first] = waiting().try_emplace(url);
    entry->second.push_back(std::move(done));
    if (!first)
        return; // joined the load on the way
    BackgroundWork::run(
        DispatchQueue::Priority::Background, [url, frame, scale] { return VideoRow::loadThumbnail(url, frame, scale); },
        [url](std::shared_ptr<Image> image) {
            std::vector<Done> waiters;
            if (auto node = waiting().extract(url))
                waiters = std::move(node.mapped());
            bool kept = false;
            for (Done& each : waiters)
                kept |= each(image);
            if (image && kept)
                if (ApplicationContext* context = ApplicationContext::shared(); context && context->videoImageCache())
                    context->videoImageCache()->setObject(image, url);
            // The waiters go here, on the main thread, with whatever each one holds.
        });
}

} // namespace quill
