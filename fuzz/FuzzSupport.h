#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/foundation/Json.h"

// What every fuzz target shares. A target's LLVMFuzzerTestOneInput runs in one thread,
// under libFuzzer or under ReplayMain (the test run's replay of kept inputs).
namespace quill::fuzz {

// A broken property: writes what to stderr and aborts, which libFuzzer reports as a finding
// (and the replay as a failed test).
[[noreturn]] void fail(const char* what);
inline void check(bool ok, const char* what)
{
    if (!ok)
        fail(what);
}

inline std::string_view text(const std::uint8_t* data, std::size_t size)
{
    return {reinterpret_cast<const char*>(data), size};
}

// a and b equal, where two doubles may also differ in their last digits: the JSON library's
// parser (Boost 1.81) is not correctly rounded, so a number written in its shortest form can
// read back a few units in the last place away.
bool sameValue(const JsonValue& a, const JsonValue& b);

// The fields of an application/x-www-form-urlencoded body read strictly, as a server would
// split it: '&' between fields, the first '=' between name and value, '+' a space, "%XX" a
// byte (upper-case hex). Nothing when a field has no '=' or a '%' is not followed by two
// such digits. The empty body holds no field.
using FormFields = std::vector<std::pair<std::string, std::string>>;
std::optional<FormFields> decodeForm(std::string_view body);

// A folder of this process's own under the temporary folder, created at the first call and
// removed at exit. Targets that read files write their inputs here and nowhere else.
const std::filesystem::path& privateDirectory();
// Removes everything inside privateDirectory() (what the previous input left).
void clearPrivateDirectory();

} // namespace quill::fuzz
