// The typed values of `quill defaults write`: input is one byte choosing the type, then the
// command-line text. A value that is accepted has its type's kind and survives the store's
// round trip (written to a defaults.json in a private temporary folder, read back equal).

#include "FuzzSupport.h"

#include "app/DefaultsValue.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/UserDefaults.h"

#include <charconv>
#include <cmath>
#include <string>

using namespace quill;
using fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    using Type = DefaultsValue::Type;
    constexpr Type kTypes[] = {Type::String, Type::Integer, Type::Float, Type::Boolean, Type::Json};
    const Type type = kTypes[data[0] % 5];
    const std::string_view text = fuzz::text(data + 1, size - 1);

    auto value = DefaultsValue::parse(text, type);
    switch (type) {
    case Type::String:
        check(value && value->is_string() && value->get_string() == text, "a string value is not the text");
        break;
    case Type::Integer:
        if (value) {
            check(value->is_int64(), "an integer value is not an integer");
            check(*DefaultsValue::parse(std::to_string(value->get_int64()), type) == *value,
                  "an integer value does not read back from its digits");
        }
        break;
    case Type::Float:
        if (value) {
            check(value->is_double() && std::isfinite(value->get_double()), "a float value is not a finite number");
            char digits[64];
            auto end = std::to_chars(digits, digits + sizeof digits, value->get_double()).ptr;
            auto again = DefaultsValue::parse(std::string_view(digits, static_cast<std::size_t>(end - digits)), type);
            check(again && *again == *value, "a float value does not read back from its shortest form");
        }
        break;
    case Type::Boolean:
        if (value)
            check(value->is_bool(), "a Boolean value is not a Boolean");
        break;
    case Type::Json:
        check(value.has_value() == Json::parseValue(text).has_value(), "JSON accepted differently from the parser");
        break;
    }
    if (value) {
        // `quill defaults write` stores the value; the store refuses only what would not read
        // back as its file (text that is not UTF-8, nesting the file takes past the reader's
        // limit), and what it keeps reads back as written.
        fuzz::clearPrivateDirectory();
        const std::filesystem::path file = fuzz::privateDirectory() / "defaults.json";
        JsonObject asFile;
        asFile["key"] = *value;
        const bool readable = Json::parseValue(Json::serialize(asFile)).has_value();
        check(UserDefaults(file).setObject("key", *value) == readable, "the store refused a value it can keep");
        auto stored = UserDefaults(file).objectForKey("key");
        check(stored.has_value() == readable, "a stored value is missing, or a refused one present");
        if (stored)
            check(fuzz::sameValue(*stored, *value), "a value reads back from the store as another value");
    }
    return 0;
}
