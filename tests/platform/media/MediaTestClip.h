#pragma once

#include "support/FakeServer.h"

#include <string>

namespace quill {

// A two-second movie (160x120, 10 frames a second, a tone) made with ffmpeg once per test
// program, served by a loopback server at /clip.mp4, next to /garbage.mp4 (bytes that are
// no movie). available() is false (with the reason in problem()) when ffmpeg failed.
class MediaTestClip {
public:
    static MediaTestClip& shared();

    bool available() const { return !bytes_.empty(); }
    const std::string& problem() const { return problem_; }
    FakeServer& server() { return server_; }
    const std::string& bytes() const { return bytes_; }
    std::string clipURL() const { return server_.url("/clip.mp4"); }
    std::string garbageURL() const { return server_.url("/garbage.mp4"); }
    // An http address on loopback where nothing listens.
    static std::string closedPortURL();

    static constexpr double kDuration = 2.0;

private:
    MediaTestClip();
    FakeServer server_;
    std::string bytes_;
    std::string problem_;
};

} // namespace quill
