/*
 * Loads translations for a locale from JSON files and looks them up by key. Loading tries the full
 * locale name, then the part before its separator, and takes the first file holding a JSON object.
 * One process-wide bundle sits behind a mutex, starts empty on first use and can be replaced while
 * earlier references stay valid.
 */
#include "platform/foundation/Bundle.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"

#include <QLocale>

#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <vector>

namespace quill {
namespace {

std::mutex mainMutex;
std::shared_ptr<const Bundle> mainInstance;
// Bundles replaced by setMainBundle: mainBundle() hands out references, so a replaced one
// stays alive for the rest of the process (replacements are rare: launch, tests).
std::vector<std::shared_ptr<const Bundle>> retiredBundles;

// "pt_BR.UTF-8@euro" -> {"pt_BR", "pt"}; "de" -> {"de"}; "C", "POSIX" and "" -> {}.
std::vector<std::string> candidateNames(std::string_view localeName)
{
    // With no "." or "@" the search gives npos, and substr then keeps the whole name.
    std::string_view name = localeName.substr(0, localeName.find_first_of(".@"));
    if (name.empty() || name == "C" || name == "POSIX")
        return {};
    std::vector<std::string> names{std::string(name)};
    auto separator = name.find_first_of("_-");
    if (separator != std::string_view::npos && separator > 0)
        names.emplace_back(name.substr(0, separator));
    return names;
}

std::optional<std::string> readFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    // An empty file sets the fail bit on text, not the bad bit on in, so it gives an empty string,
    // not nullopt.
    if (in.bad())
        return std::nullopt;
    return text.str();
}

} // namespace

Bundle Bundle::load(const std::filesystem::path& folder, std::string_view localeName)
{
    Bundle bundle;
    for (const std::string& name : candidateNames(localeName)) {
        std::filesystem::path file = folder / (name + ".json");
        std::error_code ec;
        if (!std::filesystem::is_regular_file(file, ec))
            continue;
        auto text = readFile(file);
        std::optional<JsonValue> parsed = text ? Json::parseValue(*text) : std::nullopt;
        // A bad file does not end the search: a broken "pt_BR.json" still lets "pt.json" be used.
        if (!parsed || !parsed->is_object()) {
            Log::write("translations file " + file.string() + " is not a readable JSON object; ignored");
            continue;
        }
        bundle.localization_ = name;
        for (const auto& [key, value] : parsed->get_object()) {
            if (value.is_string())
                bundle.strings_.emplace(std::string(key), std::string(value.get_string()));
            else
                Log::write("translation of " + std::string(key) + " in " + file.string() + " is not a string; ignored");
        }
        // Files are not merged: once "pt_BR.json" loads, a key it lacks is not sought in
        // "pt.json".
        return bundle;
    }
    return bundle;
}

Bundle Bundle::load(const std::filesystem::path& folder)
{
    return load(folder, QLocale().name().toStdString());
}

const Bundle& Bundle::mainBundle()
{
    std::lock_guard lock(mainMutex);
    if (!mainInstance)
        mainInstance = std::make_shared<const Bundle>();
    return *mainInstance;
}

void Bundle::setMainBundle(Bundle bundle)
{
    std::lock_guard lock(mainMutex);
    // Moving the pointer keeps the Bundle at the same address, so references from mainBundle()
    // still hold.
    if (mainInstance)
        retiredBundles.push_back(std::move(mainInstance));
    mainInstance = std::make_shared<const Bundle>(std::move(bundle));
}

std::string Bundle::localizedString(std::string_view key) const
{
    // An empty translation counts as missing, so the caller gets the key back in both cases.
    auto it = strings_.find(key);
    if (it == strings_.end() || it->second.empty())
        return std::string(key);
    return it->second;
}

} // namespace quill
