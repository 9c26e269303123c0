/*
 * Turns one command-line text into a JSON value of a requested type, or into nullopt when it does
 * not fit. The entry point clears the caller's overflow flag, then hands the text to the parser
 * for its type. Number parsers must consume the whole text, so trailing characters or spaces
 * reject it.
 */
#include "app/DefaultsValue.h"

#include <algorithm>
#include <charconv>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <string>

namespace quill {
namespace {

std::string_view withoutPlus(std::string_view text)
{
    // from_chars takes no '+'; a sign must still be followed by the number itself.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-' && text[1] != '+')
        text.remove_prefix(1);
    return text;
}

std::optional<JsonValue> parseInteger(std::string_view text, bool* tooLarge)
{
    text = withoutPlus(text);
    std::int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) {
        // On overflow from_chars still moves end past all the digits, so "99999999999999999999"
        // sets the flag while the same digits followed by "x" do not.
        if (tooLarge)
            *tooLarge = !text.empty() && ec == std::errc::result_out_of_range && end == text.data() + text.size();
        return std::nullopt;
    }
    return JsonValue(value);
}

std::optional<JsonValue> parseFloat(std::string_view text)
{
    text = withoutPlus(text);
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars accepts "inf" and "nan", which JSON numbers cannot express, so the finite check
    // rejects them.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return JsonValue(value);
}

std::optional<JsonValue> parseBoolean(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower == "true" || lower == "yes" || lower == "1")
        return JsonValue(true);
    if (lower == "false" || lower == "no" || lower == "0")
        return JsonValue(false);
    return std::nullopt;
}

} // namespace

std::optional<JsonValue> DefaultsValue::parse(std::string_view text, Type type, bool* tooLarge)
{
    if (tooLarge)
        *tooLarge = false;
    switch (type) {
    case Type::Integer:
        return parseInteger(text, tooLarge);
    case Type::Float:
        return parseFloat(text);
    case Type::Boolean:
        return parseBoolean(text);
    case Type::Json:
        return Json::parseValue(text);
    case Type::String:
        break;
    }
    // Text is stored unparsed here, so "12" stays a string and an empty text is valid.
    return JsonValue(boost::json::string(text));
}

} // namespace quill
