/*
 * Holds the published settings in one atomic shared pointer, which publish() swaps and current()
 * copies.
 */
#include "settings/Settings.h"

#include <atomic>

namespace quill {
namespace {

// Never destroyed: pool threads may still read after main() returns.
std::atomic<std::shared_ptr<const Settings>>& published()
{
    // The pointer starts with a default Settings, so a read before the first publication still
    // gets a value.
    static auto* value = new std::atomic<std::shared_ptr<const Settings>>(std::make_shared<const Settings>());
    return *value;
}

} // namespace

Backend Settings::backendNamed(std::string_view name)
{
    if (name == kInvidious)
        return Backend::Invidious;
    if (name == kWevidi)
        return Backend::Wevidi;
    return Backend::Other;
}

std::vector<std::string> Settings::instances() const
{
    // With both fields empty the result is one empty address, not an empty list.
    if (apiEndpoints.empty())
        return {apiEndpoint};
    return apiEndpoints;
}

std::shared_ptr<const Settings> Settings::current()
{
    return published().load(std::memory_order_acquire);
}

void Settings::publish(Settings settings)
{
    published().store(std::make_shared<const Settings>(std::move(settings)), std::memory_order_release);
}

} // namespace quill
