/*
 * Helpers for fuzz targets: a comparison of JSON trees, a strict form decoder and one temporary
 * folder per process. The comparison and the decoder keep no state and report a mismatch or
 * malformed input through their result, leaving the caller to decide whether that breaks a
 * property. The folder's path is shared state: it stays empty until the first request creates the
 * folder, and the removal at exit reads the same path.
 */
#include "FuzzSupport.h"

#include "platform/foundation/Log.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace quill::fuzz {
namespace {

// The readers log every malformed input; millions of lines would only slow the run.
const bool quiet = [] {
    Log::setQuiet(true);
    return true;
}();

std::filesystem::path& directory()
{
    static std::filesystem::path path;
    return path;
}

void removeDirectory()
{
    // This runs as an exit handler, where an escaping exception would terminate the process, so
    // errors go into ec.
    std::error_code ec;
    if (!directory().empty())
        std::filesystem::remove_all(directory(), ec);
}

} // namespace

void fail(const char* what)
{
    std::fprintf(stderr, "fuzz property broken: %s\n", what);
    std::abort();
}

bool sameValue(const JsonValue& a, const JsonValue& b)
{
    if (a.is_double() && b.is_double()) {
        const double x = a.get_double();
        const double y = b.get_double();
        // The equality test comes first because equal infinities subtract to NaN. The tolerance is
        // relative: near 1000 it is about 1e-11.
        return x == y || std::fabs(x - y) <= 1e-14 * std::max(std::fabs(x), std::fabs(y));
    }
    // An integer 1 and a double 1.0 differ here; only two doubles get the tolerance.
    if (a.kind() != b.kind())
        return false;
    if (const auto* list = a.if_array()) {
        const auto& other = b.get_array();
        if (list->size() != other.size())
            return false;
        for (std::size_t i = 0; i < list->size(); ++i)
            if (!sameValue((*list)[i], other[i]))
                return false;
        return true;
    }
    if (const auto* object = a.if_object()) {
        const auto& other = b.get_object();
        if (object->size() != other.size())
            return false;
        // Keys are unique within an object, so equal sizes plus every key of a found in b means
        // the same key set, in whatever order.
        for (const auto& m : *object) {
            const JsonValue* v = other.if_contains(m.key());
            if (!v || !sameValue(m.value(), *v))
                return false;
        }
        return true;
    }
    return a == b;
}

namespace {

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::optional<std::string> decodeComponent(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%') {
            // Both digits must lie inside text: "%4" fails, while "%41" gives 4 * 16 + 1 = 65,
            // 'A'.
            if (i + 2 >= text.size())
                return std::nullopt;
            const int high = hexDigit(text[i + 1]);
            const int low = hexDigit(text[i + 2]);
            if (high < 0 || low < 0)
                return std::nullopt;
            out += char(high * 16 + low);
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

} // namespace

std::optional<FormFields> decodeForm(std::string_view body)
{
    FormFields fields;
    if (body.empty())
        return fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = body.find('&', start);
        // Splitting precedes decoding, so an encoded "%26" stays inside its value. "a=1&" is
        // refused, as its last field is empty and has no '='.
        const std::string_view pair = body.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        const std::size_t eq = pair.find('=');
        if (eq == std::string_view::npos)
            return std::nullopt;
        auto name = decodeComponent(pair.substr(0, eq));
        auto value = decodeComponent(pair.substr(eq + 1));
        if (!name || !value)
            return std::nullopt;
        fields.emplace_back(std::move(*name), std::move(*value));
        if (end == std::string_view::npos)
            return fields;
        start = end + 1;
    }
}

const std::filesystem::path& privateDirectory()
{
    if (directory().empty()) {
        std::error_code ec;
        std::string pattern = (std::filesystem::temp_directory_path(ec) / "quill-fuzz-XXXXXX").string();
        if (ec || !::mkdtemp(pattern.data()))
            fail("no private temporary folder");
        directory() = pattern;
        // Registered after the static path was constructed, so the handler runs before that path
        // is destroyed.
        std::atexit(removeDirectory);
    }
    return directory();
}

void clearPrivateDirectory()
{
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(privateDirectory(), ec))
        std::filesystem::remove_all(entry.path(), ec);
}

} // namespace quill::fuzz
