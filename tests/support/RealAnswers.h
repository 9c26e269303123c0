#pragma once

#include <string>
#include <string_view>

namespace quill::test {

// The recorded real answers kept in tests/support/real-answers (README.md there says what
// each is). Any thread.
class RealAnswers {
public:
    RealAnswers() = delete;

    // The file's bytes; throws std::runtime_error when it cannot be read.
    static std::string text(std::string_view name);
};

} // namespace quill::test
