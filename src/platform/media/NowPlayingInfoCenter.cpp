/*
 * Keeps the process-wide record of what is playing and announces each change to observers.
 */
#include "platform/media/NowPlayingInfoCenter.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/media/MprisService.h"

namespace quill {

NowPlayingInfoCenter& NowPlayingInfoCenter::defaultCenter()
{
    static NowPlayingInfoCenter* center = new NowPlayingInfoCenter(); // lives as long as the process
    return *center;
}

void NowPlayingInfoCenter::setNowPlayingInfo(std::optional<NowPlayingInfo> info)
{
    // Stored before the post, because observers run inside post() and may read the new value
    // through nowPlayingInfo().
    info_ = std::move(info);
    MprisService::shared().install();
    NotificationCenter::defaultCenter().post(kNowPlayingInfoDidChangeNotification, this);
}

} // namespace quill
