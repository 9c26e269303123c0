#pragma once

#include "platform/foundation/files/LockedJsonFile.h"
#include "platform/foundation/NotificationCenter.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace quill {

// A list of entries kept as a JSON list in a LockedJsonFile: a file whose value is not a list
// of entries that all read (Entry::fromJson) has another shape, and is moved aside. Every
// change that writes posts notification with sender on the changing thread. Entry: a value
// type with `JsonValue toJson() const` and `static std::optional<Entry> fromJson(const JsonValue&)`.
// Thread-safe.
template <class Entry>
class StoredEntryList {
public:
    StoredEntryList(std::filesystem::path file, std::string description, const char* notification, const void* sender)
        : file_(std::move(file), std::move(description), isList), notification_(notification), sender_(sender)
    {
    }

    const std::filesystem::path& path() const { return file_.path(); }

    // The entries; empty when there are none or the file could not be read.
    std::vector<Entry> read() const
    {
        const std::optional<JsonValue> document = file_.read();
        return document ? entriesIn(*document) : std::vector<Entry>();
    }

    // edit changes the list as the file holds it now and answers whether there is anything
    // to write. False when the file could not be read or written.
    bool change(const std::function<bool(std::vector<Entry>&)>& edit)
    {
        bool changed = false;
        const bool written = file_.update([&](JsonValue current) -> std::optional<JsonValue> {
            std::vector<Entry> entries = entriesIn(current);
            if (!edit(entries))
                return std::nullopt;
            changed = true;
            JsonArray list;
            list.reserve(entries.size());
            for (const Entry& entry : entries)
                list.push_back(entry.toJson());
            return JsonValue(std::move(list));
        });
        if (written && changed)
            NotificationCenter::defaultCenter().post(notification_, sender_);
        return written;
    }

private:
    static bool isList(const JsonValue& value)
    {
        return value.is_array() && std::all_of(value.get_array().begin(), value.get_array().end(), [](const JsonValue& entry) {
                   return Entry::fromJson(entry).has_value();
               });
    }
    static std::vector<Entry> entriesIn(const JsonValue& document)
    {
        std::vector<Entry> entries;
        if (document.is_array())
            for (const JsonValue& value : document.get_array())
                if (auto entry = Entry::fromJson(value))
                    entries.push_back(std::move(*entry));
        return entries;
    }

    LockedJsonFile file_;
    std::string notification_;
    const void* sender_;
};

} // namespace quill
