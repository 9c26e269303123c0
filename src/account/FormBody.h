#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quill {

// An application/x-www-form-urlencoded request body. Every name and value is encoded, so a
// value that came from a server (a device code, a refresh token) can never add a field.
// Class functions only; any thread.
class FormBody {
public:
    FormBody() = delete;

    static constexpr const char* kContentType = "application/x-www-form-urlencoded";

    // "name=value&name=value", in the given order.
    static std::string encode(const std::vector<std::pair<std::string, std::string>>& fields);
    // Letters, digits and "-._*" stay, a space becomes '+', every other byte "%XX".
    static std::string encodeComponent(std::string_view text);
};

} // namespace quill
