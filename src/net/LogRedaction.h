#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quill {

// What log lines make of the secrets a request carries (keys, tokens): they never appear.
class LogRedaction {
public:
    LogRedaction() = delete;

    static constexpr std::string_view kRedacted = "<redacted>";

    // text with each occurrence of a non-empty secret replaced by kRedacted, in one pass
    // from left to right: the longest secret wins where several start at one place, so a
    // short secret inside a longer one cannot leave the rest of the longer one standing,
    // and the replacement itself is never searched again.
    static std::string redacted(std::string_view text, const std::vector<std::string>& secrets);
};

} // namespace quill
