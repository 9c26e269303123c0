#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace quill {

// Replaces a file's contents atomically: a private temporary file in the same folder
// (mode 0600), written, fsync'd, then renamed over the target; the folder is fsync'd too.
// Readers see the old or the new contents, never a mix; on failure the old file is untouched
// and no temporary file is left behind.
class AtomicFile {
public:
    AtomicFile() = delete;
    static bool write(const std::filesystem::path& file, std::string_view contents,
                      std::string* error = nullptr);
};

} // namespace quill
