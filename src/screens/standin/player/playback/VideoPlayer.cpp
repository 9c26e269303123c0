/*
 * Looks a video up by its identifier in high-priority background work and ignores the result; the
 * completion holds the view, so it stays alive until then.
 */
#include "playback/VideoPlayer.h"

#include "catalogue/KestrelUtils.h"
#include "platform/foundation/BackgroundWork.h"
#include "platform/ui/View.h"

namespace quill {

std::shared_ptr<VideoPlayer> VideoPlayer::create()
{
    return std::make_shared<VideoPlayer>();
}

void VideoPlayer::playVideo(const std::string& identifier, std::shared_ptr<View> view)
{
    BackgroundWork::run(
        DispatchQueue::Priority::High, [identifier] { return KestrelUtils::getVideoFor(identifier); },
        [view](auto) {});
}

} // namespace quill
