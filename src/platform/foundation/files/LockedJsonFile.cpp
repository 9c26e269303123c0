#include "platform/foundation/files/LockedJsonFile.h"

#include "platform/foundation/files/AtomicFile.h"
#include "platform/foundation/files/FileLock.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/files/StoredFile.h"

#include <cerrno>
#include <cstring>

namespace quill {

LockedJsonFile::LockedJsonFile(std::filesystem::path file, std::string description, Shape shape)
    : path_(std::move(file)), description_(std::move(description)), shape_(std::move(shape))
{
}

std::optional<JsonValue> LockedJsonFile::load(bool locked) const
{
    int err = 0;
    std::optional<std::string> text = StoredFile::read(path_, err);
    if (!text) {
        Log::write(description_ + " " + path_.string() + " could not be read: " + std::strerror(err));
        return std::nullopt;
    }
    if (text->empty() && err == ENOENT)
        return JsonValue();
    std::optional<JsonValue> parsed = Json::parseValue(*text);
    if (parsed && !parsed->is_null() && shape_(*parsed))
        return parsed;
    if (!locked) // another process may be replacing it; leave the file as it is
        return JsonValue();
    // Kept for the user; a new document starts (never over a file that could not be moved).
    if (!StoredFile::moveAside(path_, description_))
        return std::nullopt;
    return JsonValue();
}

std::optional<JsonValue> LockedJsonFile::read() const
{
    std::lock_guard lock(mutex_);
    if (path_.empty())
        return JsonValue();
    FileLock fileLock(path_);
    return load(fileLock.locked());
}

bool LockedJsonFile::update(const Change& change)
{
    std::lock_guard lock(mutex_);
    if (path_.empty()) {
        Log::write(description_ + " not written: there is no folder for it");
        return false;
    }
    FileLock fileLock(path_);
    if (!fileLock.locked()) {
        // Without the lock another writer could interleave and one change would be lost.
        Log::write(description_ + " " + path_.string() + " not written: its lock file could not be opened: "
                   + fileLock.error());
        return false;
    }
    std::optional<JsonValue> current = load(true);
    if (!current) {
        Log::write(description_ + " " + path_.string() + " not written: its current contents could not be read");
        return false;
    }
    std::optional<JsonValue> changed = change(std::move(*current));
    if (!changed)
        return true;
    std::string text = Json::serialize(*changed);
    if (!Json::parseValue(text)) {
        // Text that is not UTF-8 would make the whole file unreadable, and the next read would
        // set everything in it aside.
        Log::write(description_ + " " + path_.string() + " not written: the new contents would not read back");
        return false;
    }
    std::string error;
    if (!AtomicFile::write(path_, text + "\n", &error)) {
        Log::write(description_ + " " + path_.string() + " could not be written: " + error);
        return false;
    }
    return true;
}

} // namespace quill
