/*
 * Layers a JSON file over built-in defaults and writes the result back. Strings and lists live in
 * separate maps, so one key can be present in both; load fills them by the type of each member,
 * the getters each consult one map, and save merges both into a single object.
 */
#include "platform/foundation/Config.h"

#include "platform/foundation/files/AtomicFile.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"

#include <fstream>
#include <sstream>

namespace quill {

Config Config::load(const std::filesystem::path& file, Config defaults)
{
    Config config = std::move(defaults);
    // With an error code exists does not throw; a path that cannot be examined counts as missing,
    // and the defaults stand without a log line.
    std::error_code ec;
    if (!std::filesystem::exists(file, ec))
        return config;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Log::write("configuration file " + file.string() + " could not be read; using built-in values");
        return config;
    }
    std::ostringstream text;
    text << in.rdbuf();
    auto parsed = Json::parseValue(text.str());
    if (!parsed || !parsed->is_object()) {
        Log::write("configuration file " + file.string() + " is not a JSON object; using built-in values");
        return config;
    }
    for (const auto& [key, value] : parsed->get_object()) {
        if (value.is_string()) {
            // An empty string replaces the default too, and value() then reports nullopt, so a
            // file can switch a default off.
            config.values_[std::string(key)] = std::string(value.get_string());
        } else if (value.is_array()) {
            std::vector<std::string> list;
            for (const auto& element : value.get_array()) {
                if (element.is_string())
                    list.emplace_back(element.get_string());
                else
                    Log::write("configuration list " + std::string(key)
                               + " holds a value that is not a string; left out");
            }
            // The file's list replaces a default list whole, not element by element: ["a", 5]
            // gives just "a", and [] gives an empty list. A default string under the same key
            // stays in values_.
            config.lists_[std::string(key)] = std::move(list);
        } else {
            Log::write("configuration value " + std::string(key) + " is not a string; ignored");
        }
    }
    return config;
}

std::optional<std::string> Config::value(const std::string& key) const
{
    auto it = values_.find(key);
    if (it == values_.end() || it->second.empty())
        return std::nullopt;
    return it->second;
}

std::vector<std::string> Config::list(const std::string& key) const
{
    auto it = lists_.find(key);
    return it == lists_.end() ? std::vector<std::string>{} : it->second;
}

bool Config::save(const std::filesystem::path& file) const
{
    JsonObject obj;
    // Empty strings are written as well, so a default that was blanked out stays blank after the
    // next load.
    for (const auto& [k, v] : values_)
        obj[k] = v;
    for (const auto& [k, list] : lists_) {
        if (values_.count(k))
            continue; // one member per key in the file: a key holding a string keeps it
        JsonArray array;
        for (const auto& v : list)
            array.emplace_back(v);
        obj[k] = std::move(array);
    }
    std::string error;
    if (!AtomicFile::write(file, Json::serialize(obj) + "\n", &error)) {
        Log::write("configuration file could not be written: " + error);
        return false;
    }
    return true;
}

} // namespace quill
