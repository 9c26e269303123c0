#pragma once

#include "platform/media/MediaEngine.h"

#include <memory>
#include <string>
#include <vector>

namespace quill {

// Loads the engine module on first use and makes engines from it. The module is looked for,
// in order, at $QUILL_MEDIA_ENGINE (a file), next to the running program, and in ../lib/quill
// from it (the installed layout); nowhere else: a path compiled in by the build could lie in
// a folder other local users can write to. The build puts the module next to the program;
// the tests name it in the variable. It stays loaded until the process ends. Main thread.
class MediaEngineLoader {
public:
    MediaEngineLoader() = delete;

    static constexpr const char* kEnvironmentVariable = "QUILL_MEDIA_ENGINE";
    static constexpr const char* kModuleFileName = "libquill_mpv_engine.so";

    // A new engine (not yet initialised), or nullptr with the reason in error.
    static std::unique_ptr<MediaEngine> createEngine(std::string* error = nullptr);
    // True once the module is loaded (it is loaded only when an engine is first asked for).
    static bool isLoaded();
    // The places looked at, in order.
    static std::vector<std::string> candidatePaths();
};

} // namespace quill
