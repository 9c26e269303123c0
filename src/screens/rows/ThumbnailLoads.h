#pragma once

#include "platform/ui/Geometry.h"

#include <functional>
#include <memory>
#include <string>

namespace quill {

class Image;

// The thumbnail loads in flight, one per address: a row configured while its picture is
// already on the way (asked for ahead of the layout, or by another row) waits for that load
// instead of starting its own. A picture that came goes into the application's thumbnail
// cache when one of those waiting keeps it (a row that shows it, a list that asked ahead).
//
// Threads: load and every call of done run on the main thread; the load and decoding run on
// the background global queue (VideoRow::loadThumbnail). What a done captures is released
// on the main thread once the load has ended.
class ThumbnailLoads {
public:
    ThumbnailLoads() = delete;

    // Hears the picture, or nullptr when none came; answers whether it is to be kept.
    using Done = std::function<bool(const std::shared_ptr<Image>&)>;

    // Starts loading url, decoded for frame points at scale pixels per point, unless it is
    // loading already (then the first load's frame and scale hold); done hears it once it
    // has arrived, then the picture goes into the cache if any done kept it.
    static void load(const std::string& url, Size frame, double scale, Done done);
};

} // namespace quill
