// The subscriptions screen's rows: SubscriberTableViewController::rowFor over every element of
// the answer's "items" (and over the answer itself, as a record of the wrong shape). A row
// shows only the record's own texts or nothing: the title and the channel are the snippet's
// strings or "", the date line is the fixed text and a prefix of "publishedAt" of at most ten
// characters that cuts no character in two; the thumbnail is the record's first non-empty
// address of "medium", "high" and "default" (made absolute only by "https:" before "//") or
// none; only an http or https address with a host and without spaces is ever fetched, and
// one whose host is a plain name, after user information without a second '@', always is
// (two '@' are refused: readers disagree on which one ends the user information).

#include "FuzzSupport.h"

#include "platform/foundation/Json.h"
#include "screens/SubscriberTableViewController.h"

#include <algorithm>
#include <cctype>

using namespace quill;
using fuzz::check;

namespace {

// The string at the end of keys, read with the JSON library alone; "" when the path breaks.
std::string textAt(const JsonValue* value, std::initializer_list<const char*> keys)
{
    for (const char* key : keys) {
        const JsonObject* object = value ? value->if_object() : nullptr;
        value = object ? object->if_contains(key) : nullptr;
    }
    const auto* text = value ? value->if_string() : nullptr;
    return text ? std::string(*text) : std::string();
}

bool isContinuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

std::size_t characters(std::string_view text)
{
    std::size_t n = 0;
    for (char c : text)
        n += !isContinuation(c);
    return n;
}

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    return true;
}

// "scheme:" at the start: a letter, then letters, digits, '+', '-' or '.', then ':'.
bool hasScheme(std::string_view url)
{
    const auto colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(url[0])))
        return false;
    for (char c : url.substr(1, colon - 1))
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
            return false;
    return true;
}

bool holdsSpaceOrControl(std::string_view text)
{
    for (char c : text)
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f)
            return true;
    return false;
}

// The authority of an http or https address ("" when url is none), user information up to
// the last '@' cut.
std::string_view httpAuthority(std::string_view url)
{
    for (std::string_view scheme : {"http://", "https://"}) {
        if (startsWithIgnoringCase(url, scheme)) {
            const std::string_view rest = url.substr(scheme.size());
            std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
            if (const auto at = authority.rfind('@'); at != std::string_view::npos)
                authority = authority.substr(at + 1);
            return authority;
        }
    }
    return {};
}

// What may be fetched at most: an http or https address whose host part is not empty and
// that holds no space or control character.
bool mayBeFetched(std::string_view url)
{
    return !httpAuthority(url).empty() && !holdsSpaceOrControl(url);
}

// What must be fetched at least: such an address whose authority is a plain host name
// (letters, digits, '-', '.') with an optional port of up to five digits, after at most one
// '@'.
bool mustBeFetched(std::string_view url)
{
    if (!mayBeFetched(url))
        return false;
    const std::string_view afterScheme = url.substr(url.find("//") + 2);
    const std::string_view whole = afterScheme.substr(0, afterScheme.find_first_of("/?#"));
    if (std::count(whole.begin(), whole.end(), '@') > 1)
        return false;
    const std::string_view authority = httpAuthority(url);
    const auto colon = authority.find(':');
    const std::string_view host = authority.substr(0, colon);
    const std::string_view port = colon == std::string_view::npos ? std::string_view() : authority.substr(colon + 1);
    if (host.empty() || (colon != std::string_view::npos && (port.empty() || port.size() > 5)))
        return false;
    for (char c : host)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '.')
            return false;
    for (char c : port)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    return port.empty() || std::stoi(std::string(port)) <= 65535;
}

void checkRow(const JsonValue* item)
{
    const auto row = SubscriberTableViewController::rowFor(item);
    const JsonValue* snippet = item && item->is_object() ? item->get_object().if_contains("snippet") : nullptr;

    check(row.title == textAt(snippet, {"title"}), "the title is not the snippet's title text");
    check(row.channelID == textAt(snippet, {"resourceId", "channelId"}),
          "the channel is not the snippet's channel text");

    const std::string publishedAt = textAt(snippet, {"publishedAt"});
    const std::string_view prefix = SubscriberTableViewController::kSubscribedFormat;
    check(row.subscribed.starts_with(prefix), "the date line lost its fixed text");
    const std::string_view date = std::string_view(row.subscribed).substr(prefix.size());
    check(std::string_view(publishedAt).starts_with(date), "the date is not the start of publishedAt");
    check(characters(date) == std::min<std::size_t>(10, characters(publishedAt)),
          "the date is not the first ten characters of publishedAt");
    check(date.size() == publishedAt.size() || !isContinuation(publishedAt[date.size()]),
          "the date cuts a character in two");

    std::string address;
    for (const char* size : {"medium", "high", "default"})
        if (address.empty())
            address = textAt(snippet, {"thumbnails", size, "url"});
    if (row.thumbnail) {
        check(*row.thumbnail == address || (address.starts_with("//") && *row.thumbnail == "https:" + address),
              "the thumbnail is not the record's address");
        check(address.starts_with("//") || hasScheme(address), "a thumbnail without scheme or host was given one");
    } else {
        check(address.empty() || (address.starts_with('/') && !address.starts_with("//")) || !hasScheme(address),
              "an absolute thumbnail address was dropped");
    }
    check(!row.fetchesThumbnail || (row.thumbnail && mayBeFetched(*row.thumbnail)),
          "a thumbnail fetched that is not an http or https address with a host");
    check(row.fetchesThumbnail || !row.thumbnail || !mustBeFetched(*row.thumbnail),
          "a plain http or https thumbnail address not fetched");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::optional<JsonValue> answer = Json::parse(fuzz::text(data, size));
    checkRow(nullptr);
    if (!answer)
        return 0;
    checkRow(&*answer);
    const JsonValue* items = answer->is_object() ? answer->get_object().if_contains("items") : nullptr;
    if (const JsonArray* list = items ? items->if_array() : nullptr)
        for (const JsonValue& item : *list)
            checkRow(&item);
    // An array answer: its elements as records (the screen shows none, but the reader must
    // hold up all the same).
    if (const JsonArray* list = answer->if_array())
        for (const JsonValue& item : *list)
            checkRow(&item);
    return 0;
}
