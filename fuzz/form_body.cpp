// FormBody's application/x-www-form-urlencoded encoding. The input is a list of fields, each
// name and value a length byte and that many bytes (cut short at the end). The body must
// decode, as a server splits it, back to exactly those fields in order: a name or value can
// never add, split or merge a field. Only letters, digits, "-._*+%" and the delimiters appear.

#include "FuzzSupport.h"

#include "account/FormBody.h"

#include <algorithm>

using namespace quill;
using fuzz::check;

namespace {

std::string chunk(std::string_view& input)
{
    if (input.empty())
        return {};
    const std::size_t length = std::min<std::size_t>(static_cast<unsigned char>(input.front()), input.size() - 1);
    std::string out(input.substr(1, length));
    input.remove_prefix(1 + length);
    return out;
}

bool plain(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
           || c == '_' || c == '*' || c == '+' || c == '%';
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view whole = fuzz::text(data, size);

    // The whole input as one value.
    const std::string component = FormBody::encodeComponent(whole);
    for (unsigned char c : component)
        check(plain(c), "a component holds a delimiter or another character");
    const auto single = fuzz::decodeForm("v=" + component);
    check(single && single->size() == 1 && (*single)[0].second == whole, "a component does not decode to its text");

    fuzz::FormFields fields;
    for (std::string_view input = whole; !input.empty();) {
        std::string name = chunk(input);
        fields.emplace_back(std::move(name), chunk(input));
    }
    const std::string body = FormBody::encode(fields);
    std::size_t delimiters = 0;
    for (unsigned char c : body) {
        check(plain(c) || c == '&' || c == '=', "the body holds a character outside the form's set");
        delimiters += c == '&' || c == '=';
    }
    check(delimiters == (fields.empty() ? 0 : 2 * fields.size() - 1), "a field brought its own delimiter");
    const auto decoded = fuzz::decodeForm(body);
    check(decoded && *decoded == fields, "the body does not decode to the given fields");
    return 0;
}
