/*
 * Turns typed text into a tidied address or a 32-bit number, or into nullopt when it has the wrong
 * form. Both entry points trim first and then refuse leftover characters instead of cutting them
 * off. Parsing works on views into the caller's text, and an address is copied only once accepted.
 */
#include "screens/SettingsInput.h"

#include <cctype>
#include <charconv>

namespace quill {
namespace {

std::string_view trimmed(std::string_view text)
{
    // The cast is needed because std::isspace is undefined for negative values, which bytes above
    // 127 can be as plain char.
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

// Only text is lowered, so prefix must be given in lower case.
bool startsWithIgnoringCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    return true;
}

// Five digits can still be too many: "65536" parses and then fails the range test. The end test
// refuses "80a", and an unsigned from_chars accepts no sign.
bool validPort(std::string_view port)
{
    if (port.empty() || port.size() > 5)
        return false;
    unsigned value = 0;
    auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), value);
    return error == std::errc() && end == port.data() + port.size() && value >= 1 && value <= 65535;
}

} // namespace

std::optional<std::string> SettingsInput::apiEndpoint(std::string_view text)
{
    text = trimmed(text);
    std::size_t schemeEnd = 0;
    if (startsWithIgnoringCase(text, "https://"))
        schemeEnd = 8;
    else if (startsWithIgnoringCase(text, "http://"))
        schemeEnd = 7;
    else
        return std::nullopt;
    for (char c : text)
        if (std::isspace(static_cast<unsigned char>(c)) || std::iscntrl(static_cast<unsigned char>(c)))
            return std::nullopt;

    const std::size_t authorityEnd = text.find_first_of("/?#", schemeEnd);
    std::string_view authority = text.substr(schemeEnd, authorityEnd - schemeEnd);
    if (authority.find('@') != std::string_view::npos)
        return std::nullopt; // no credentials in a setting kept in a plain file
    std::string_view host = authority;
    if (host.starts_with('[')) { // an IPv6 literal
        const std::size_t close = host.find(']');
        if (close == std::string_view::npos || close == 1)
            return std::nullopt;
        std::string_view rest = host.substr(close + 1);
        if (!rest.empty() && (!rest.starts_with(':') || !validPort(rest.substr(1))))
            return std::nullopt;
    } else if (const std::size_t colon = host.rfind(':'); colon != std::string_view::npos) {
        if (!validPort(host.substr(colon + 1)))
            return std::nullopt;
        host = host.substr(0, colon);
        if (host.empty())
            return std::nullopt;
    }
    if (host.empty())
        return std::nullopt;

    std::string address(text);
    while (address.size() > schemeEnd + authority.size() && address.back() == '/')
        address.pop_back();
    return address;
}

std::optional<std::int32_t> SettingsInput::defRes(std::string_view text, bool* tooLarge)
{
    if (tooLarge)
        *tooLarge = false;
    text = trimmed(text);
    // from_chars reads a minus but no plus, so the plus is removed by hand. The test below then
    // refuses "+-5" and "++5".
    const bool plus = text.starts_with('+');
    if (plus)
        text.remove_prefix(1);
    if (text.empty() || (plus && (text.starts_with('-') || text.starts_with('+'))))
        return std::nullopt;
    std::int32_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Tested before the range error: from_chars consumes all digits even on overflow, so
    // "99999999999" sets *tooLarge while "99999999999x" is simply no number.
    if (end != text.data() + text.size())
        return std::nullopt;
    if (error == std::errc::result_out_of_range && tooLarge)
        *tooLarge = true;
    if (error != std::errc())
        return std::nullopt;
    return value;
}

} // namespace quill
