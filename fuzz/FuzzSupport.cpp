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
        return x == y || std::fabs(x - y) <= 1e-14 * std::max(std::fabs(x), std::fabs(y));
    }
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
        for (const auto& m : *object) {
            const JsonValue* v = other.if_contains(m.key());
            if (!v || !sameValue(m.value(), *v))
                return false;
        }
        return true;
    }
    return a == b;
}

const std::filesystem::path& privateDirectory()
{
    if (directory().empty()) {
        std::error_code ec;
        std::string pattern = (std::filesystem::temp_directory_path(ec) / "quill-fuzz-XXXXXX").string();
        if (ec || !::mkdtemp(pattern.data()))
            fail("no private temporary folder");
        directory() = pattern;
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
