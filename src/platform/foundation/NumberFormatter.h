#pragma once

#include <cstdint>
#include <string>

namespace quill {

// Number formatting in the current locale (the process's default locale: the system's
// unless the application chose another). Class functions only.
class NumberFormatter {
public:
    NumberFormatter() = delete;

    // The decimal style: the integer with the locale's group separators, always grouped
    // (the C/POSIX locale groups with ","): 1234567 -> "1,234,567" (English), "1.234.567"
    // (German). UTF-8. Main thread, or any thread while the default locale is not changed.
    static std::string localizedDecimal(std::int64_t value);
};

} // namespace quill
