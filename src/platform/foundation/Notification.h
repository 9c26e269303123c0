#pragma once

#include <any>
#include <map>
#include <string>

namespace quill {

// A posted notification: its name, its sender (compared by identity, may be null) and
// user information by key.
struct Notification {
    std::string name;
    const void* object = nullptr;
    std::map<std::string, std::any> userInfo;

    // The user-info value under key when it holds a T, otherwise nullptr.
    template <typename T>
    const T* info(const std::string& key) const
    {
        auto it = userInfo.find(key);
        return it == userInfo.end() ? nullptr : std::any_cast<T>(&it->second);
    }
};

} // namespace quill
