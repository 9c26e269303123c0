#pragma once

#include "platform/foundation/Json.h"

#include <optional>
#include <string>
#include <vector>

namespace quill {

class Config;
class UserDefaults;

// The settings of the Invidious instance lists: the catalogue's list ("apiEndpoints" with its
// first entry "apiEndpoint" in the settings store) and the stored lists' fixed instances
// ("fixedInvidiousBases" with "fixedInvidiousBase" in the configuration). Either key of a pair
// written alone implies the other: a single address is a list of one, and a list makes its
// first entry the single address. Class functions only.
class InstanceSettings {
public:
    InstanceSettings() = delete;

    // Settings store keys: the list, and the instances that answered last (see InstanceList).
    static constexpr const char* kApiEndpointsKey = "apiEndpoints";
    static constexpr const char* kPreferredApiEndpointKey = "preferredApiEndpoint";
    static constexpr const char* kPreferredFixedInvidiousBaseKey = "preferredFixedInvidiousBase";
    // Configuration key of the stored lists' instances.
    static constexpr const char* kFixedInvidiousBasesKey = "fixedInvidiousBases";

    // Posted (on the main thread, sender nullptr) by apply() once the new list is published.
    static constexpr const char* kDidChangeNotification = "QuillInstancesDidChange";

    // single first (when given), then the entries of list in order, each address once.
    static std::vector<std::string> combine(std::optional<std::string> single, const std::vector<std::string>& list);

    // The catalogue's list as the store holds it: "apiEndpoint" first when it is a string,
    // then the strings of "apiEndpoints" (an array; anything else counts as absent); with
    // neither, fallback alone. A stored empty "apiEndpoint" is kept as the empty address.
    static std::vector<std::string> storedApiEndpoints(const UserDefaults& store, const std::string& fallback);
    // Stores a non-empty list: "apiEndpoint" = its first entry, "apiEndpoints" = the list when
    // it has more than one entry (a list of one removes "apiEndpoints", so the store reads as
    // a single address does). False, with a log line, when a write failed or list is empty.
    static bool storeApiEndpoints(UserDefaults& store, const std::vector<std::string>& list);
    // Main thread. Stores list, publishes the settings again with it (apiEndpoint = its first
    // entry, apiEndpoints = list, the rest unchanged) and posts kDidChangeNotification. False,
    // and nothing published, when the store was not written.
    static bool apply(UserDefaults& store, const std::vector<std::string>& list);

    // The stored lists' instances in config: "fixedInvidiousBases", with "fixedInvidiousBase"
    // first when the file wrote it too (a value other than the built-in one); without a
    // list, "fixedInvidiousBase" alone; empty when there is neither.
    static std::vector<std::string> fixedInvidiousBases(const Config& config);
};

} // namespace quill
