#pragma once

// Stand-in with the agreed interface, until the real player session lands: it looks the
// video up (so the request reaches the catalogue) and presents nothing.
#include <memory>
#include <string>

namespace quill {

class View;

class VideoPlayer : public std::enable_shared_from_this<VideoPlayer> {
public:
    static std::shared_ptr<VideoPlayer> create();
    void playVideo(const std::string& identifier, std::shared_ptr<View> view);
};

} // namespace quill
