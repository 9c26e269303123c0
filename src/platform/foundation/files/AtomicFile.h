#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quill {

// Replaces a file's contents atomically: a private temporary file in the same folder
// (mode 0600), written, fsync'd, then renamed over the target; the folder is fsync'd too.
// Readers see the old or the new contents, never a mix; on failure the old file is untouched
// and no temporary file is left behind.
// A file that is a symbolic link (a dotfile manager's) stays one: the write replaces the
// file the link leads to, in that file's folder.
class AtomicFile {
public:
    AtomicFile() = delete;
    static bool write(const std::filesystem::path& file, std::string_view contents,
                      std::string* error = nullptr);

    // The file that file names once its symbolic links (a chain of them, relative ones
    // taken from their own folder) are followed; it need not exist. file itself when it is
    // no link; nullopt (error set) when the links loop or cannot be read.
    static std::optional<std::filesystem::path> target(const std::filesystem::path& file,
                                                       std::string* error = nullptr);
};

} // namespace quill
