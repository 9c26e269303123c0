#include "platform/foundation/UserDefaults.h"

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Log.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace quill {
namespace {

std::filesystem::path& standardPath()
{
    static std::filesystem::path p;
    return p;
}

// An advisory lock on "<file>.lock", held for the object's lifetime.
class FileLock {
public:
    explicit FileLock(const std::filesystem::path& file)
    {
        std::error_code ec;
        std::filesystem::create_directories(file.parent_path(), ec);
        fd_ = ::open((file.string() + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ >= 0)
            ::flock(fd_, LOCK_EX);
    }
    ~FileLock()
    {
        if (fd_ >= 0)
            ::close(fd_); // releases the lock
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    int fd_ = -1;
};

} // namespace

UserDefaults::UserDefaults(std::filesystem::path file) : path_(std::move(file))
{
    std::lock_guard lock(mutex_);
    FileLock fileLock(path_);
    values_ = load();
}

std::filesystem::path UserDefaults::defaultPath()
{
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    std::filesystem::path base;
    if (xdg && *xdg)
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = std::filesystem::path(home) / ".config";
    else
        base = std::filesystem::temp_directory_path();
    return base / "quill" / "defaults.json";
}

void UserDefaults::setStandardPath(const std::filesystem::path& file)
{
    standardPath() = file;
}

UserDefaults& UserDefaults::standardUserDefaults()
{
    static UserDefaults* store =
        new UserDefaults(standardPath().empty() ? defaultPath() : standardPath());
    return *store;
}

JsonObject UserDefaults::load() const
{
    std::ifstream in(path_, std::ios::binary);
    if (!in)
        return {};
    std::ostringstream text;
    text << in.rdbuf();
    in.close();
    auto parsed = Json::parseValue(text.str());
    if (parsed && parsed->is_object())
        return parsed->get_object();

    // Keep the unreadable file for the user; start from an empty store.
    auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                     std::chrono::system_clock::now().time_since_epoch())
                     .count();
    std::filesystem::path aside = path_;
    aside += ".corrupt-" + std::to_string(stamp);
    std::error_code ec;
    std::filesystem::rename(path_, aside, ec);
    if (ec)
        Log::write("settings file " + path_.string() + " is unreadable and could not be moved aside: " + ec.message());
    else
        Log::write("settings file " + path_.string() + " is unreadable; kept as " + aside.string());
    return {};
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
    return update(key, &value);
}

bool UserDefaults::removeObjectForKey(const std::string& key)
{
    return update(key, nullptr);
}

bool UserDefaults::update(const std::string& key, const JsonValue* value)
{
    std::lock_guard lock(mutex_);
    FileLock fileLock(path_);
    JsonObject current = load(); // another process may have written since we read
    if (value)
        current[key] = *value;
    else
        current.erase(key);
    std::string error;
    if (!AtomicFile::write(path_, Json::serialize(current) + "\n", &error)) {
        Log::write("settings file " + path_.string() + " could not be written: " + error);
        return false;
    }
    values_ = std::move(current);
    return true;
}

void UserDefaults::synchronize()
{
    std::lock_guard lock(mutex_);
    FileLock fileLock(path_);
    values_ = load();
}

} // namespace quill
