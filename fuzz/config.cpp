// The configuration file with any contents (written to a private temporary folder): the
// string members of an object override the built-in values, everything else is ignored, and
// a saved configuration loads back with the same values.

#include "FuzzSupport.h"

#include "platform/foundation/Config.h"
#include "platform/foundation/Json.h"
#include "settings/AppConfig.h"

#include <fstream>
#include <map>
#include <optional>
#include <string>

using namespace quill;
using fuzz::check;

// The expected result is worked out from the text with Json::parseValue alone, before Config is
// asked, so the loader is compared with a second reading of the same bytes rather than with
// itself.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::clearPrivateDirectory();
    const std::filesystem::path file = fuzz::privateDirectory() / "config.json";
    const std::string_view text = fuzz::text(data, size);
    {
        // The block ends the stream's life, so its buffer is flushed and the file closed before
        // Config::load opens it. Binary mode keeps the input's line ends as they are.
        std::ofstream out(file, std::ios::binary);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        check(static_cast<bool>(out), "the input file could not be written");
    }

    const Config defaults = AppConfig::defaults();
    // An entry holding nullopt is still checked: the configuration must then give no value for
    // that key.
    std::map<std::string, std::optional<std::string>> expected;
    for (const char* key : {AppConfig::kDefaultApiEndpoint, AppConfig::kFixedInvidiousBase, AppConfig::kWevidiEndpoint,
                            AppConfig::kWevidiKey, AppConfig::kWevidiUserId, AppConfig::kOauthClientId,
                            AppConfig::kOauthClientSecret, AppConfig::kOpenIdConfigurationUrl, AppConfig::kDataApiBase})
        expected[key] = defaults.value(key);
    auto parsed = Json::parseValue(text);
    // Text that does not parse, or parses to a list or scalar, leaves the map at the defaults.
    if (parsed && parsed->is_object()) {
        for (const auto& [key, value] : parsed->get_object()) {
            std::string k(key);
            // An empty string removes the value, even a built-in one. A member of another type
            // changes nothing: a known key keeps its default, while an unknown one, such as "x" in
            // {"x": 5}, must read as absent.
            if (value.is_string())
                expected[k] = value.get_string().empty() ? std::nullopt : std::optional<std::string>(value.get_string());
            else if (!expected.count(k))
                expected[k] = std::nullopt;
        }
    }

    const Config config = Config::load(file, defaults);
    for (const auto& [key, value] : expected)
        check(config.value(key) == value, "a configuration value differs from the file and the defaults");

    const std::filesystem::path saved = fuzz::privateDirectory() / "saved.json";
    check(config.save(saved), "the configuration could not be saved");
    // No defaults are passed here, unlike the first load, so this call does not supply a value
    // that save left out.
    const Config reloaded = Config::load(saved);
    for (const auto& [key, value] : expected)
        check(reloaded.value(key) == value, "a saved configuration loads back with another value");
    return 0;
}
