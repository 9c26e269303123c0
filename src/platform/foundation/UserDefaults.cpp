#include "platform/foundation/UserDefaults.h"

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/ConfigDirectory.h"
#include "platform/foundation/Log.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace quill {
namespace {

std::filesystem::path& standardPath()
{
    static std::filesystem::path p;
    return p;
}

// An advisory lock on "<file>.lock", held for the object's lifetime. locked() is false when
// the lock file could not be opened or locked (error() says why): nothing may be written then.
class FileLock {
public:
    explicit FileLock(const std::filesystem::path& file)
    {
        std::error_code ec;
        std::filesystem::create_directories(file.parent_path(), ec);
        fd_ = ::open((file.string() + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ < 0) {
            error_ = errno;
            return;
        }
        int result;
        while ((result = ::flock(fd_, LOCK_EX)) != 0 && errno == EINTR) {
        }
        if (result != 0) {
            error_ = errno;
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~FileLock()
    {
        if (fd_ >= 0)
            ::close(fd_); // releases the lock
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool locked() const { return fd_ >= 0; }
    std::string error() const { return std::strerror(error_); }

private:
    int fd_ = -1;
    int error_ = 0;
};

} // namespace

UserDefaults::UserDefaults(std::filesystem::path file) : path_(std::move(file))
{
    if (path_.empty())
        return;
    std::lock_guard lock(mutex_);
    FileLock fileLock(path_);
    values_ = load(fileLock.locked()).value_or(JsonObject());
}

std::optional<std::filesystem::path> UserDefaults::defaultPath()
{
    auto folder = ConfigDirectory::path();
    if (!folder)
        return std::nullopt;
    return *folder / "defaults.json";
}

void UserDefaults::setStandardPath(const std::filesystem::path& file)
{
    standardPath() = file;
}

UserDefaults& UserDefaults::standardUserDefaults()
{
    static UserDefaults* store = [] {
        if (!standardPath().empty())
            return new UserDefaults(standardPath());
        auto path = defaultPath();
        if (!path)
            Log::write(std::string("settings store not available (") + ConfigDirectory::kMissingReason
                       + "): settings read as empty and are not saved");
        return new UserDefaults(path.value_or(std::filesystem::path()));
    }();
    return *store;
}

namespace {

// Reads the whole file. Absent file: an empty text. nullopt when the file exists but could
// not be read (permissions, I/O error, a folder in its place).
std::optional<std::string> readFile(const std::filesystem::path& path, int& err)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        err = errno;
        if (err == ENOTDIR) // a file in place of a folder on the path: no store there either
            err = ENOENT;
        return err == ENOENT ? std::optional<std::string>(std::string()) : std::nullopt;
    }
    std::string text;
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            err = errno;
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0)
            break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return text;
}

// A free name next to the file for keeping an unreadable copy: "<file>.corrupt-<time>[-n]".
std::filesystem::path asidePath(const std::filesystem::path& file)
{
    auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                     std::chrono::system_clock::now().time_since_epoch())
                     .count();
    std::filesystem::path base = file;
    base += ".corrupt-" + std::to_string(stamp);
    std::filesystem::path candidate = base;
    std::error_code ec;
    for (int n = 1; std::filesystem::exists(std::filesystem::symlink_status(candidate, ec)); ++n) {
        candidate = base;
        candidate += "-" + std::to_string(n);
    }
    return candidate;
}

} // namespace

std::optional<JsonObject> UserDefaults::load(bool locked) const
{
    int err = 0;
    std::optional<std::string> text = readFile(path_, err);
    if (!text) {
        Log::write("settings file " + path_.string() + " could not be read: " + std::strerror(err));
        return std::nullopt;
    }
    if (text->empty() && err == ENOENT)
        return JsonObject();
    auto parsed = Json::parseValue(*text);
    if (parsed && parsed->is_object())
        return std::move(parsed->get_object());

    if (!locked) // another process may be replacing it; leave the file as it is
        return JsonObject();
    // Keep the unreadable file for the user (moved, not copied: its bytes stay as they
    // were); start from an empty store. Runs under the file lock, so the name stays free.
    // A store that is a symbolic link keeps its link: the file it leads to is moved, and
    // the next write makes it anew.
    std::error_code ec;
    const std::filesystem::path file = AtomicFile::target(path_).value_or(path_);
    std::filesystem::path aside = asidePath(file);
    std::filesystem::rename(file, aside, ec);
    if (ec) {
        Log::write("settings file " + path_.string() + " is unreadable and could not be moved aside: " + ec.message());
        return std::nullopt; // never overwrite it
    }
    Log::write("settings file " + path_.string() + " is unreadable; kept as " + aside.string());
    return JsonObject();
}

std::optional<JsonValue> UserDefaults::objectForKey(const std::string& key) const
{
    std::lock_guard lock(mutex_);
    if (const JsonValue* v = values_.if_contains(key))
        return *v;
    return std::nullopt;
}

std::optional<std::string> UserDefaults::stringForKey(const std::string& key) const
{
    std::lock_guard lock(mutex_);
    const JsonValue* v = values_.if_contains(key);
    if (v && v->is_string())
        return std::string(v->get_string());
    return std::nullopt;
}

std::int64_t UserDefaults::integerForKey(const std::string& key) const
{
    std::lock_guard lock(mutex_);
    return Json::integerValue(values_.if_contains(key));
}

bool UserDefaults::boolForKey(const std::string& key) const
{
    std::lock_guard lock(mutex_);
    const JsonValue* v = values_.if_contains(key);
    if (!v)
        return false;
    if (v->is_bool())
        return v->get_bool();
    if (v->is_number())
        return v->to_number<double>() != 0.0;
    return false;
}

JsonObject UserDefaults::dictionaryRepresentation() const
{
    std::lock_guard lock(mutex_);
    return values_;
}

bool UserDefaults::setObject(const std::string& key, const JsonValue& value)
{
    return update(key, [&](const JsonValue*) { return std::optional<JsonValue>(value); });
}

bool UserDefaults::removeObjectForKey(const std::string& key)
{
    return update(key, [](const JsonValue*) { return std::optional<JsonValue>(); });
}

bool UserDefaults::updateObjectForKey(const std::string& key, const Change& change)
{
    return update(key, change);
}

bool UserDefaults::update(const std::string& key, const Change& change)
{
    std::lock_guard lock(mutex_);
    if (path_.empty()) {
        Log::write(std::string("settings not written (") + ConfigDirectory::kMissingReason + ")");
        return false;
    }
    FileLock fileLock(path_);
    if (!fileLock.locked()) {
        // Without the lock another writer could interleave and one change would be lost.
        Log::write("settings file " + path_.string() + " not written: its lock file could not be opened: "
                   + fileLock.error());
        return false;
    }
    // Another process or instance may have written since we read: change only this key.
    std::optional<JsonObject> loaded = load(true);
    if (!loaded) {
        // Writing now would replace a store we could not read with this one key.
        Log::write("settings file " + path_.string() + " not written: its current contents could not be read");
        return false;
    }
    JsonObject current = std::move(*loaded);
    const JsonValue* stored = current.if_contains(key);
    const std::optional<JsonValue> changed = change(stored);
    const JsonValue* value = changed ? &*changed : nullptr;
    const bool unchanged = value ? stored && stored->kind() == value->kind() && *stored == *value : !stored;
    if (unchanged && std::filesystem::exists(path_)) {
        // Nothing to write (launch sets the same flag every time; a write costs an fsync).
        values_ = std::move(current);
        return true;
    }
    if (value)
        current[key] = *value;
    else
        current.erase(key);
    std::string text = Json::serialize(current);
    if (!Json::parseValue(text)) {
        // Text that is not UTF-8 (in the key or the value), or a value nested as deeply as the
        // reader allows (the file adds a level), would make the whole file unreadable, and the
        // next load would set every setting aside.
        Log::write("settings file " + path_.string()
                   + " not written: the key or value would not read back (text that is not UTF-8, or nested too deeply)");
        return false;
    }
    std::string error;
    if (!AtomicFile::write(path_, text + "\n", &error)) {
        Log::write("settings file " + path_.string() + " could not be written: " + error);
        return false;
    }
    values_ = std::move(current);
    return true;
}

void UserDefaults::synchronize()
{
    std::lock_guard lock(mutex_);
    if (path_.empty())
        return;
    FileLock fileLock(path_);
    if (auto loaded = load(fileLock.locked()))
        values_ = std::move(*loaded);
}

} // namespace quill
