/*
 * Formats an error as one line of text, quoting the description if present.
 */
#include "platform/foundation/Error.h"

namespace quill {

std::string Error::text() const
{
    std::string s = "Error Domain=" + domain + " Code=" + std::to_string(code);
    if (!description.empty())
        s += " \"" + description + "\"";
    return s;
}

} // namespace quill
