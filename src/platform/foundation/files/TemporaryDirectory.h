#pragma once

#include <string>

namespace quill {

// A private folder for a process's own files: made by mkdtemp (mode 0700, a name nobody
// can predict), removed with everything in it when the object goes. Not copyable.
class TemporaryDirectory {
public:
    // Makes PARENT/PREFIX-XXXXXX; an empty parent means $TMPDIR, or /tmp.
    explicit TemporaryDirectory(const std::string& prefix = "quill", const std::string& parent = {});
    ~TemporaryDirectory();
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

    // False when the folder could not be made; path() is then empty.
    bool isValid() const { return !path_.empty(); }
    const std::string& path() const { return path_; }
    // path() + "/" + name.
    std::string filePath(const std::string& name) const;

private:
    std::string path_;
};

} // namespace quill
