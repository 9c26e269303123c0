#pragma once

#include <string>

namespace quill {

// An error object: a domain and a code, optionally a human-readable description.
struct Error {
    std::string domain;
    long code = 0;
    std::string description;

    // "Error Domain=<domain> Code=<code>" plus the description when there is one.
    std::string text() const;
};

} // namespace quill
