#pragma once

#include "settings/Backend.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace quill {

// The settings start-up settles (apiEndpoint, backend, defRes), as one immutable value.
// AppDelegate::initialize() publishes it once per launch; the catalogue, the player and the
// screens read current() from any thread without a lock. A reader keeps the value it took
// for as long as it holds the pointer, whatever happens to the delegate meanwhile.
struct Settings {
    static constexpr const char* kInvidious = "invidious";
    static constexpr const char* kWevidi = "wevidi";

    // Their keys in the settings store.
    static constexpr const char* kApiEndpointKey = "apiEndpoint";
    static constexpr const char* kBackendKey = "backend";
    static constexpr const char* kDefResKey = "defRes";

    std::string apiEndpoint;
    std::string backend; // "invidious" or "wevidi" after start-up
    std::int32_t defRes = 0;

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
