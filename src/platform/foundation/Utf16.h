#pragma once

#include <cstddef>
#include <string_view>

namespace quill {

// Measures UTF-8 text the way the toolkit's strings count it: in UTF-16 code units.
// Class functions only; any thread.
class Utf16 {
public:
    Utf16() = delete;

    // The number of UTF-16 code units of the text: 1 for a character of the Basic
    // Multilingual Plane, 2 for one above it (a surrogate pair, as most emoji).
    // Invalid UTF-8 counts as it would display once decoded: each byte that does not belong
    // to a well-formed sequence (a stray continuation byte, a truncated or overlong
    // sequence, an encoded surrogate, a value above U+10FFFF) is one unit, as one
    // replacement character each.
    static std::size_t length(std::string_view utf8);
};

} // namespace quill
