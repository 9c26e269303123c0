#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quill {

// Configuration values: a map of strings, and of lists of strings, built from defaults the
// caller hands in and overridden by a file (one JSON object whose members are strings or
// arrays of strings). The keys and their defaults belong to the application (AppConfig).
// Immutable once built; safe to read from any thread.
class Config {
public:
    using Values = std::map<std::string, std::string>;

    Config() = default;
    explicit Config(Values defaults) : values_(std::move(defaults)) {}
    // defaults overridden by the string members of the file, and by its arrays of strings as
    // lists (an element that is no string is left out, with a log line); a missing or
    // malformed file leaves the defaults (a malformed one is reported in the log).
    static Config load(const std::filesystem::path& file, Config defaults = {});

    // The value, or nullopt when it has none (no default, not configured, or empty).
    std::optional<std::string> value(const std::string& key) const;
    void setValue(const std::string& key, std::string value) { values_[key] = std::move(value); }
    // The list under key, in the file's order; empty when there is none.
    std::vector<std::string> list(const std::string& key) const;
    void setList(const std::string& key, std::vector<std::string> list) { lists_[key] = std::move(list); }

    // Writes the values and lists to a file with mode 0600, atomically; a key that holds
    // both (an array in the file under a key with a default string) is written as its string.
    bool save(const std::filesystem::path& file) const;

private:
    Values values_;
    std::map<std::string, std::vector<std::string>> lists_;
};

} // namespace quill
