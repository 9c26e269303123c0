/*
 * Lays the string members of a JSON file over the caller's defaults and can write the merged map
 * back out as one JSON object. Loading has no error result: whatever goes wrong with the file, the
 * caller gets a usable Config. Lookups read the single merged map, so they cannot tell a default
 * from a configured value.
 */
#include "platform/foundation/Config.h"

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"

#include <fstream>
#include <sstream>

namespace quill {

Config Config::load(const std::filesystem::path& file, Config defaults)
{
    Config config = std::move(defaults);
    std::error_code ec;
    // With an error_code the check does not throw; a path that cannot be examined counts as
    // missing, without a log line.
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
        if (value.is_string())
            config.values_[std::string(key)] = std::string(value.get_string());
        else
            Log::write("configuration value " + std::string(key) + " is not a string; ignored");
    }
    return config;
}

std::optional<std::string> Config::value(const std::string& key) const
{
    auto it = values_.find(key);
    // An empty string in the file still replaces the default in the map, so it switches that
    // default off.
    if (it == values_.end() || it->second.empty())
        return std::nullopt;
    return it->second;
}

bool Config::save(const std::filesystem::path& file) const
{
    JsonObject obj;
    for (const auto& [k, v] : values_)
        obj[k] = v;
    std::string error;
    if (!AtomicFile::write(file, Json::serialize(obj) + "\n", &error)) {
        Log::write("configuration file could not be written: " + error);
        return false;
    }
    return true;
}

} // namespace quill
