#pragma once

#include "platform/foundation/Json.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

namespace quill {

// The settings store: one JSON object in a file ($XDG_CONFIG_HOME/quill/defaults.json by
// default). Values keep their JSON type (the number 0 and the string "0" differ).
// Every write re-reads the file under an advisory lock, changes only the named key, and
// replaces the file atomically (temporary file in the same folder, fsync, rename, mode 0600).
// A file that does not parse (or is not an object) is moved aside, kept, and read as empty.
// A file that exists but cannot be read is never replaced: writes fail until it can be; so do
// writes when the lock file cannot be opened. An empty path is a store without a file: it
// reads as empty and refuses every write.
// Thread-safe.
class UserDefaults {
public:
    explicit UserDefaults(std::filesystem::path file);

    // The process's store. Its path is defaultPath() unless setStandardPath() chose another
    // before the first use (the demo uses a temporary store).
    static UserDefaults& standardUserDefaults();
    static void setStandardPath(const std::filesystem::path& file);
    // defaults.json in the configuration folder (ConfigDirectory); nullopt when there is none.
    // Without a path the standard store reads as empty and every write fails with a log line.
    static std::optional<std::filesystem::path> defaultPath();

    const std::filesystem::path& path() const { return path_; }

    // Typed reads: a value of another type reads as absent.
    std::optional<JsonValue> objectForKey(const std::string& key) const;
    std::optional<std::string> stringForKey(const std::string& key) const;
    // The platform's integer value of numbers, strings and Booleans (Json::integerValue);
    // absent or another type reads as 0.
    std::int64_t integerForKey(const std::string& key) const;
    // true for the Boolean true and for non-zero numbers; absent or another type: false.
    bool boolForKey(const std::string& key) const;
    // The whole store as one JSON object.
    JsonObject dictionaryRepresentation() const;

    // Writes return false (and log why) when the file could not be written, or when the key
    // or a text in the value is not UTF-8 (the file would not read back); the file is then
    // left as it was.
    bool setObject(const std::string& key, const JsonValue& value);
    bool setBool(const std::string& key, bool value) { return setObject(key, JsonValue(value)); }
    bool setInteger(const std::string& key, std::int64_t value) { return setObject(key, JsonValue(value)); }
    bool setString(const std::string& key, const std::string& value) { return setObject(key, JsonValue(value)); }
    bool removeObjectForKey(const std::string& key);
    // Read-modify-write of one key under the file lock: change receives the key's value as
    // the file holds it now (nullptr when absent) and answers the new value, or nullopt to
    // remove the key. Nothing another writer stores meanwhile is lost. change runs with the
    // store locked: it must not use this store. False (and a log line) when not written.
    using Change = std::function<std::optional<JsonValue>(const JsonValue* current)>;
    bool updateObjectForKey(const std::string& key, const Change& change);

    // Reads the file again (changes made by another process).
    void synchronize();

private:
    // The file's object; empty when there is no file or it did not parse (then moved aside,
    // only when locked); nullopt when it exists but could not be read or moved aside.
    // mutex_ held, and the file lock when locked.
    std::optional<JsonObject> load(bool locked) const;
    bool update(const std::string& key, const Change& change);

    std::filesystem::path path_;
    mutable std::mutex mutex_;
    JsonObject values_;
};

} // namespace quill
