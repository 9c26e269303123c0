#pragma once

#include "platform/foundation/Json.h"

#include <optional>
#include <string_view>

namespace quill {

// The typed value of `quill defaults write`: the text of the command line turned into the
// JSON value to store. Class functions only.
class DefaultsValue {
public:
    DefaultsValue() = delete;

    enum class Type { String, Integer, Float, Boolean, Json };

    // nullopt when the text does not fit the type:
    // Integer — a whole 64-bit decimal number ("-3", "+7"); nothing else around it. A whole
    // number outside that range sets *tooLarge (when given).
    // Float — a finite decimal number ("2.5", "-1e3").
    // Boolean — true/false, yes/no, 1/0 (any letter case).
    // String — always the text itself. Json — any JSON value, scalars included.
    static std::optional<JsonValue> parse(std::string_view text, Type type, bool* tooLarge = nullptr);
};

} // namespace quill
