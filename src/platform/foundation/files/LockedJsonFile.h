#pragma once

#include "platform/foundation/Json.h"

#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

namespace quill {

// One JSON document kept in a file that several processes (and threads) may change, written
// as the settings store writes its file: every change re-reads the file under an advisory
// lock ("<file>.lock"), applies itself to what the file holds now, and replaces the file
// atomically (temporary file in the same folder, fsync, rename, mode 0600), so nothing
// another writer stored meanwhile is lost. A file that does not parse, or whose value the
// shape check refuses, is moved aside ("<file>.corrupt-<time>"), kept, and read as no
// document. A file that exists but cannot be read is never replaced. An empty path is a
// document without a file: it reads as none and refuses every change. Thread-safe.
class LockedJsonFile {
public:
    // True when a parsed value is a document of this file's shape.
    using Shape = std::function<bool(const JsonValue&)>;
    // description names the file in log lines ("history file").
    LockedJsonFile(std::filesystem::path file, std::string description, Shape shape);

    const std::filesystem::path& path() const { return path_; }

    // The document: a null value when there is none (no file, an empty path, or a file just
    // set aside); nullopt when the file exists but could not be read.
    std::optional<JsonValue> read() const;

    // Read-modify-write under the lock: change receives the document as the file holds it
    // now (null when none) and answers the new one, or nullopt when nothing is to change
    // (the file is then left as it is). change runs with the file locked: it must not use
    // this file. False (and a log line) when the file could not be read or written.
    using Change = std::function<std::optional<JsonValue>(JsonValue current)>;
    bool update(const Change& change);

private:
    // The document as the file holds it (see read); locked: the file lock is held, so an
    // unusable file may be moved aside. mutex_ held.
    std::optional<JsonValue> load(bool locked) const;

    std::filesystem::path path_;
    std::string description_;
    Shape shape_;
    mutable std::mutex mutex_;
};

} // namespace quill
