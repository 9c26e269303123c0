#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace quill {

// The sample clips: a few seconds of a test picture with a tone, in two qualities, made once
// with ffmpeg into a cache folder and reused by later runs. Without ffmpeg there are none and
// the catalogue offers no streams. Main or any single thread; make() blocks while ffmpeg runs.
class DemoClips {
public:
    struct Quality {
        std::string file;  // "360p.mp4"
        std::string label; // "360p"
        int width;
        int height;
    };

    // The qualities, lowest first.
    static const std::vector<Quality>& qualities();

    // $XDG_CACHE_HOME/quill/demo, or ~/.cache/quill/demo; empty when neither is known.
    static std::filesystem::path defaultFolder();

    // Makes every missing clip in folder (created when needed). True when all exist afterwards.
    // Each clip is written under a temporary name and renamed, so a half-made file is never
    // taken for a clip.
    static bool make(const std::filesystem::path& folder);
    // True when every clip exists in folder.
    static bool present(const std::filesystem::path& folder);
};

} // namespace quill
