#pragma once

#include "settings/Backend.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quill {

// The settings start-up settles (apiEndpoint with the instance list apiEndpoints, backend,
// defRes), as one immutable value. AppDelegate::initialize() publishes it at launch, and a
// change of the instance list publishes it again (ApiEndpoints::apply); the catalogue, the
// player and the screens read current() from any thread without a lock. A reader keeps the
// value it took for as long as it holds the pointer, whatever happens to the delegate
// meanwhile.
struct Settings {
    static constexpr const char* kInvidious = "invidious";
    static constexpr const char* kWevidi = "wevidi";

    // Their keys in the settings store.
    static constexpr const char* kApiEndpointKey = "apiEndpoint";
    static constexpr const char* kBackendKey = "backend";
    static constexpr const char* kDefResKey = "defRes";
    static constexpr const char* kApiEndpointsKey = "apiEndpoints";

    std::string apiEndpoint; // the first of apiEndpoints
    std::string backend;     // "invidious" or "wevidi" after start-up
    std::int32_t defRes = 0;
    // The Invidious API bases in the user's order; empty in a value published without a
    // list (then apiEndpoint alone is the list, see instances()).
    std::vector<std::string> apiEndpoints{};

    // apiEndpoints, or apiEndpoint alone when no list was published.
    std::vector<std::string> instances() const;

    // backend by exact comparison: "invidious", "wevidi", anything else Other.
    Backend selectedBackend() const { return backendNamed(backend); }
    static Backend backendNamed(std::string_view name);

    // The published value; before any publication an empty one (backend "": Other).
    // Never null. Any thread.
    static std::shared_ptr<const Settings> current();
    // Replaces the published value as a whole (launch; tests). Any thread.
    static void publish(Settings settings);
};

} // namespace quill
