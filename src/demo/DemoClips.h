#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace quill {

// The sample clips: half a minute of a test picture with a tone, in the shapes a catalogue
// offers them — streams with picture and sound in two qualities, pictures-only streams in
// three, and the sound alone (mp4 and WebM) — made once with ffmpeg into a cache folder and
// reused by later runs. Without ffmpeg there are none and the catalogue offers no streams.
// Main or any single thread; make() blocks while ffmpeg runs.
class DemoClips {
public:
    static constexpr int kSeconds = 30;

    enum class Kind {
        Muxed,       // picture and sound
        PictureOnly, // picture without sound
        Sound,       // sound only
    };
    struct Clip {
        std::string file;  // "360p.mp4"
        std::string label; // "360p"; the sound's codec for Sound ("aac", "opus")
        int width;         // 0 for Sound
        int height;
        Kind kind;
    };

    // Every clip, in the order they are made: the muxed ones lowest first, then the
    // pictures-only ones lowest first, then the sound.
    static const std::vector<Clip>& clips();
    // The clips of one kind, in that order.
    static std::vector<Clip> clips(Kind kind);

    // $XDG_CACHE_HOME/quill/demo, or ~/.cache/quill/demo; empty when neither is known.
    static std::filesystem::path defaultFolder();

    // Makes every missing clip in folder (created when needed). True when all exist afterwards.
    // Each clip is written under a temporary name and renamed, so a half-made file is never
    // taken for a clip; clips of an earlier, shorter set are made again.
    static bool make(const std::filesystem::path& folder);
    // True when every clip of this set exists in folder.
    static bool present(const std::filesystem::path& folder);
};

} // namespace quill
