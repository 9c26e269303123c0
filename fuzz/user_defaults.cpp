// The settings store's load of a defaults.json with any contents (written to a private
// temporary folder, nowhere else): an object is read as it is; anything else is moved aside
// byte for byte and read as empty; every typed read follows the stored value; a write after
// the load keeps what was read and reads back the same from a fresh store.

#include "FuzzSupport.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/UserDefaults.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace quill;
using fuzz::check;

namespace {

const char* const kWrittenKey = "fuzz.written";

std::string contents(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<std::filesystem::path> asideFiles(const std::filesystem::path& file)
{
    std::vector<std::filesystem::path> found;
    const std::string prefix = file.filename().string() + ".corrupt-";
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path()))
        if (entry.path().filename().string().rfind(prefix, 0) == 0)
            found.push_back(entry.path());
    return found;
}

void checkReads(const UserDefaults& store, const JsonObject& expected)
{
    check(store.dictionaryRepresentation() == expected, "the store holds other values than the file");
    int n = 0;
    for (const auto& [key, value] : expected) {
        if (++n > 64)
            break;
        const std::string k(key);
        auto object = store.objectForKey(k);
        check(object && *object == value, "objectForKey reads another value");
        auto s = store.stringForKey(k);
        check(s.has_value() == value.is_string(), "stringForKey present for a value that is not a string");
        if (s)
            check(*s == std::string_view(value.get_string()), "stringForKey reads another text");
        check(store.integerForKey(k) == Json::integerValue(value), "integerForKey differs from the integer value");
        const bool expectedBool = value.is_bool() ? value.get_bool()
                                                  : value.is_number() && value.to_number<double>() != 0.0;
        check(store.boolForKey(k) == expectedBool, "boolForKey reads another truth");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::clearPrivateDirectory();
    const std::filesystem::path file = fuzz::privateDirectory() / "defaults.json";
    const std::string_view text = fuzz::text(data, size);
    {
        std::ofstream out(file, std::ios::binary);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        check(static_cast<bool>(out), "the input file could not be written");
    }

    auto parsed = Json::parseValue(text);
    const bool isObject = parsed && parsed->is_object();
    const JsonObject expected = isObject ? parsed->get_object() : JsonObject();

    UserDefaults store(file);
    checkReads(store, expected);
    if (isObject) {
        check(asideFiles(file).empty(), "a readable file was moved aside");
        check(contents(file) == text, "a readable file was changed by reading it");
    } else {
        // Never lost: the unreadable file is kept with its bytes as they were.
        auto aside = asideFiles(file);
        check(aside.size() == 1, "an unreadable file was not moved aside once");
        check(contents(aside.front()) == text, "the file moved aside lost bytes");
        check(!std::filesystem::exists(file), "an unreadable file stayed in place");
    }

    // A loaded file holds parsed text only, which is UTF-8: the write must succeed.
    check(store.setInteger(kWrittenKey, 7), "a write to a loaded store failed");
    JsonObject afterWrite = expected;
    afterWrite[kWrittenKey] = 7;
    check(store.dictionaryRepresentation() == afterWrite, "a write changed other values");
    UserDefaults fresh(file);
    check(fuzz::sameValue(fresh.dictionaryRepresentation(), afterWrite),
          "a fresh store reads another file than was written");
    return 0;
}
