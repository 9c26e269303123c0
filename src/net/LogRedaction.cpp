/*
 * Copies the text from left to right, writing the marker for the longest secret found at each
 * position.
 */
#include "net/LogRedaction.h"

namespace quill {

std::string LogRedaction::redacted(std::string_view text, const std::vector<std::string>& secrets)
{
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t matched = 0;
        // An empty secret can never exceed matched, so a match always moves pos forward.
        for (const auto& secret : secrets)
            if (secret.size() > matched && text.substr(pos, secret.size()) == secret)
                matched = secret.size();
        if (matched > 0) {
            out += kRedacted;
            pos += matched;
        } else {
            out += text[pos++];
        }
    }
    return out;
}

} // namespace quill
