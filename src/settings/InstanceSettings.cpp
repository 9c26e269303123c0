/*
 * Turns the two ways of writing an instance setting, one address or a list, into a single ordered
 * list without duplicates. Reading from the store and from the configuration both end in
 * combine(). A change goes through apply(), which writes the store, publishes the settings and
 * then notifies, stopping if the write fails.
 */
#include "settings/InstanceSettings.h"

#include "platform/foundation/Config.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "settings/AppConfig.h"
#include "settings/Settings.h"

#include <algorithm>

namespace quill {

std::vector<std::string> InstanceSettings::combine(std::optional<std::string> single,
                                                   const std::vector<std::string>& list)
{
    std::vector<std::string> result;
    auto add = [&result](const std::string& base) {
        // The first occurrence keeps its place: "a" with the list b, a, b gives a, b.
        if (std::find(result.begin(), result.end(), base) == result.end())
            result.push_back(base);
    };
    if (single)
        add(*single);
    for (const auto& base : list)
        add(base);
    return result;
}

std::vector<std::string> InstanceSettings::storedApiEndpoints(const UserDefaults& store, const std::string& fallback)
{
    std::vector<std::string> list;
    if (auto stored = store.objectForKey(kApiEndpointsKey); stored && stored->is_array()) {
        for (const auto& entry : stored->get_array())
            if (entry.is_string())
                list.emplace_back(entry.get_string());
    }
    std::optional<std::string> single = store.stringForKey(Settings::kApiEndpointKey);
    // The fallback must not go in front of a stored list, so it is used when both keys bring
    // nothing.
    if (!single && list.empty())
        single = fallback;
    return combine(std::move(single), list);
}

bool InstanceSettings::storeApiEndpoints(UserDefaults& store, const std::vector<std::string>& list)
{
    if (list.empty()) {
        Log::write("an empty instance list is not stored");
        return false;
    }
    bool written = list.size() == 1 ? store.removeObjectForKey(kApiEndpointsKey)
                                    : store.setObject(kApiEndpointsKey, JsonArray(list.begin(), list.end()));
    // When the write of the list key fails, the single address is left untouched.
    return written && store.setString(Settings::kApiEndpointKey, list.front());
}

bool InstanceSettings::apply(UserDefaults& store, const std::vector<std::string>& list)
{
    if (!storeApiEndpoints(store, list))
        return false;
    // Work on a copy, because published values are immutable; backend and defRes carry over.
    Settings settings = *Settings::current();
    settings.apiEndpoint = list.front();
    settings.apiEndpoints = list;
    Settings::publish(std::move(settings));
    Log::write("instances in use now: " + std::to_string(list.size()));
    // Observers that read Settings::current() now already get the new list.
    NotificationCenter::defaultCenter().post(kDidChangeNotification);
    return true;
}

std::vector<std::string> InstanceSettings::fixedInvidiousBases(const Config& config)
{
    const std::vector<std::string> list = config.list(kFixedInvidiousBasesKey);
    std::optional<std::string> single = config.value(AppConfig::kFixedInvidiousBase);
    // A list written alone makes its first entry the fixed instance: the built-in single
    // address does not push in before it.
    if (!list.empty() && single == AppConfig::defaults().value(AppConfig::kFixedInvidiousBase))
        single.reset();
    // With b, c as the list, a file address a gives a, b, c, while the built-in address gives b,
    // c.
    return combine(std::move(single), list);
}

} // namespace quill
