#pragma once

#include <string>

namespace quill::test {

// A movie made with ffmpeg (a test picture and a tone, 160x120, mpeg4 in mp4 with the index
// first so that it plays while it arrives), with a key frame every keyFrameInterval frames
// (0: once a second); or only its picture, or only its sound (aac in mp4), as the separate
// streams of a catalogue are. ok() is false, with the reason in problem(), when ffmpeg is
// missing or failed.
class TestClip {
public:
    enum class Tracks { Both, PictureOnly, SoundOnly };

    TestClip(double seconds, int framesPerSecond, int keyFrameInterval = 0, Tracks tracks = Tracks::Both);

    bool ok() const { return !bytes_.empty(); }
    const std::string& bytes() const { return bytes_; }
    const std::string& problem() const { return problem_; }

private:
    std::string bytes_;
    std::string problem_;
};

} // namespace quill::test
