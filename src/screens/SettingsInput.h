#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quill {

// The checks of what a user types into the Settings screen, before anything is stored.
// Class functions only; any thread.
class SettingsInput {
public:
    SettingsInput() = delete;

    // A catalogue address: "http" or "https" (any case), "://", a host, an optional port
    // of 1 to 65535 and an optional path; no spaces or control characters inside. Spaces
    // around it are dropped, and so are slashes at the end of the path (queries are joined
    // to it with one). nullopt when it is no such address.
    static std::optional<std::string> apiEndpoint(std::string_view text);
    // A stream preference: a whole number in the 32-bit range, an optional sign, spaces
    // around it allowed. nullopt for anything else ("1.5", "two", "", out of range); then
    // *tooLarge (when given) says whether it was a whole number outside that range.
    static std::optional<std::int32_t> defRes(std::string_view text, bool* tooLarge = nullptr);
};

} // namespace quill
