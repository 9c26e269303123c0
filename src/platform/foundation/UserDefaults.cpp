#include "platform/foundation/UserDefaults.h"

#include "platform/foundation/files/AtomicFile.h"
#include "platform/foundation/files/ConfigDirectory.h"
#include "platform/foundation/files/FileLock.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/files/StoredFile.h"

#include <cerrno>
#include <cstring>

namespace quill {
namespace {

std::filesystem::path& standardPath()
{
    static std::filesystem::path p;
    return p;
}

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

std::optional<JsonObject> UserDefaults::load(bool locked) const
{
    int err = 0;
    std::optional<std::string> text = StoredFile::read(path_, err);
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
    // Keep the unreadable file for the user; start from an empty store (never overwrite a
    // file that could not be moved).
    if (!StoredFile::moveAside(path_, "settings file"))
        return std::nullopt;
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
