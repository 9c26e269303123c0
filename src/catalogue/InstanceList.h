#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace quill {

class UserDefaults;

// One ordered list of Invidious instances (their API bases) and the instance asked first:
// the one that answered last. The list itself is read anew at every use from where it is
// configured, so a new list applies to the next request; when it differs from the list seen
// at the previous use, the remembered instance is forgotten and the list is asked from its
// top again. The instance that answered is remembered for the run and, when a store is set
// and the list has more than one entry, in the settings store (a list of one never writes).
// Thread-safe; shared by the catalogue (any thread) and the screens.
class InstanceList {
public:
    // The catalogue's instances: the published settings' instances(); remembered under
    // InstanceSettings::kPreferredApiEndpointKey.
    static InstanceList& catalogue();
    // The stored lists' fixed instances: InstanceSettings::fixedInvidiousBases() of the shared
    // configuration; remembered under InstanceSettings::kPreferredFixedInvidiousBaseKey.
    static InstanceList& storedLists();

    // The settings store that keeps the remembered instances (the launch hands the standard
    // store); nullptr keeps them for the run only. Both lists read it again at their next use.
    static void setStore(UserDefaults* store);

    using Source = std::function<std::vector<std::string>()>;
    InstanceList(Source source, std::string storeKey);
    InstanceList(const InstanceList&) = delete;
    InstanceList& operator=(const InstanceList&) = delete;

    // The list as configured now, in its order.
    std::vector<std::string> bases() const;
    // The order to ask in: the remembered instance first (when it is in the list), then the
    // ones after it down the list, wrapping around to the top; each instance once.
    std::vector<std::string> askingOrder();
    // The instance asked first now ("" for an empty list).
    std::string preferred();
    // base answered: it is asked first from now on.
    void answered(const std::string& base);

private:
    // mutex_ held: takes in the current list, forgetting the remembered instance when the
    // list changed since the last use; reads the store once.
    void refreshLocked(const std::vector<std::string>& bases, bool& forget);
    void forgetStored();

    Source source_;
    std::string storeKey_;
    std::mutex mutex_;
    std::vector<std::string> seen_;
    std::optional<std::string> remembered_; // nullopt: not read from the store yet
    unsigned storeGeneration_ = 0;
};

} // namespace quill
