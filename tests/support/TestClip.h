#pragma once

#include <string>

namespace quill::test {

// A movie made with ffmpeg (a test picture and a tone, 160x120, mpeg4 in mp4 with the index
// first so that it plays while it arrives), with a key frame every keyFrameInterval frames
// (0: once a second). ok() is false, with the reason in problem(), when ffmpeg is missing
// or failed.
class TestClip {
public:
    TestClip(double seconds, int framesPerSecond, int keyFrameInterval = 0);

    bool ok() const { return !bytes_.empty(); }
    const std::string& bytes() const { return bytes_; }
    const std::string& problem() const { return problem_; }

private:
    std::string bytes_;
    std::string problem_;
};

} // namespace quill::test
