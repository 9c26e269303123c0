/*
 * Loads the process's configuration at first use and hands out references to it. One mutex guards
 * the path, the current value and the retired values; loadShared() and retireLocked() run with it
 * already held by their caller. setSharedPath() records the path and drops the current value, so
 * the next shared() reads the file, while setShared() installs a finished value at once.
 */
#include "settings/AppConfig.h"

#include "platform/foundation/files/ConfigDirectory.h"
#include "platform/foundation/Log.h"

#include <memory>
#include <mutex>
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

Config loadShared()
{
    // A path given to setSharedPath() wins over the default folder; an empty path counts as not
    // set.
    if (!sharedPath.empty())
        return Config::load(sharedPath, AppConfig::defaults());
    if (auto path = AppConfig::defaultPath())
        return Config::load(*path, AppConfig::defaults());
    Log::write(std::string("configuration file not read (") + ConfigDirectory::kMissingReason
               + "); using built-in values");
    return AppConfig::defaults();
}

} // namespace

Config AppConfig::defaults()
{
    return Config({
        {kDefaultApiEndpoint, QUILL_DEFAULT_API_ENDPOINT},
        {kFixedInvidiousBase, QUILL_FIXED_INVIDIOUS_BASE},
        {kWevidiEndpoint, QUILL_WEVIDI_ENDPOINT},
        {kOpenIdConfigurationUrl, QUILL_OPENID_CONFIGURATION_URL},
        {kDataApiBase, QUILL_DATA_API_BASE},
    });
}

std::optional<std::filesystem::path> AppConfig::defaultPath()
{
    auto folder = ConfigDirectory::path();
    if (!folder)
        return std::nullopt;
    return *folder / "config.json";
}

const Config& AppConfig::shared()
{
    std::lock_guard lock(sharedMutex);
    // Loading happens under the lock, so threads that arrive together wait for one load and share
    // its result.
    if (!sharedConfig)
        sharedConfig = std::make_shared<const Config>(loadShared());
    return *sharedConfig;
}

void AppConfig::setSharedPath(const std::filesystem::path& file)
{
    std::lock_guard lock(sharedMutex);
    sharedPath = file;
    retireLocked();
}

void AppConfig::setShared(Config config)
{
    std::lock_guard lock(sharedMutex);
    // Retire first: assigning over the last owner would destroy the value that earlier references
    // point to.
    retireLocked();
    sharedConfig = std::make_shared<const Config>(std::move(config));
}

} // namespace quill
