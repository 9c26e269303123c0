#include "platform/foundation/Config.h"

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"

#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <vector>

namespace quill {
namespace {

std::mutex sharedMutex;
std::filesystem::path sharedPath;
std::shared_ptr<const Config> sharedConfig;
// Configurations replaced by setShared/setSharedPath: shared() hands out references, so a
// replaced one stays alive for the rest of the process (replacements are rare: tests, demo).
std::vector<std::shared_ptr<const Config>> retiredConfigs;

void retireLocked()
{
    if (sharedConfig)
        retiredConfigs.push_back(std::move(sharedConfig));
    sharedConfig.reset();
}

} // namespace

Config::Config()
{
    values_[kDefaultApiEndpoint] = QUILL_DEFAULT_API_ENDPOINT;
    values_[kFixedInvidiousBase] = QUILL_FIXED_INVIDIOUS_BASE;
    values_[kWevidiEndpoint] = QUILL_WEVIDI_ENDPOINT;
    values_[kOpenIdConfigurationUrl] = QUILL_OPENID_CONFIGURATION_URL;
    values_[kDataApiBase] = QUILL_DATA_API_BASE;
}

Config Config::load(const std::filesystem::path& file)
{
    Config config;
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
        if (value.is_string())
            config.values_[std::string(key)] = std::string(value.get_string());
        else
            Log::write("configuration value " + std::string(key) + " is not a string; ignored");
    }
    return config;
}

std::filesystem::path Config::defaultPath()
{
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && *xdg)
        return std::filesystem::path(xdg) / "quill" / "config.json";
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && *home ? home : ".") / ".config" / "quill" / "config.json";
}

const Config& Config::shared()
{
    std::lock_guard lock(sharedMutex);
    if (!sharedConfig)
        sharedConfig = std::make_shared<const Config>(
            load(sharedPath.empty() ? defaultPath() : sharedPath));
    return *sharedConfig;
}

void Config::setSharedPath(const std::filesystem::path& file)
{
    std::lock_guard lock(sharedMutex);
    sharedPath = file;
    retireLocked();
}

void Config::setShared(Config config)
{
    std::lock_guard lock(sharedMutex);
    retireLocked();
    sharedConfig = std::make_shared<const Config>(std::move(config));
}

std::optional<std::string> Config::value(const std::string& key) const
{
    auto it = values_.find(key);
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
