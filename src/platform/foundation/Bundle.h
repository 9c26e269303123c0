#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace quill {

// The program's resources that follow the user's language; for now the texts of the
// interface. A bundle holds one translation table (key -> text) for the locale it was loaded
// for. The main bundle is the running program's: it has no translations until the
// application installs some (setMainBundle), so that every lookup answers the key itself.
// A bundle is immutable; mainBundle() and localizedString() may be used from any thread.
class Bundle {
public:
    // A bundle without translations.
    Bundle() = default;

    // The translations for a locale name ("de_DE", "pt_BR.UTF-8", "fr"): the first of
    // folder/<language>_<TERRITORY>.json and folder/<language>.json that exists, one JSON
    // object of strings. No such file (or the "C"/"POSIX" locale): no translations. An
    // unreadable or malformed file, or a value that is not a string, is reported in the log
    // and ignored.
    static Bundle load(const std::filesystem::path& folder, std::string_view localeName);
    // The same for the process's current locale (the system's unless the application chose
    // another).
    static Bundle load(const std::filesystem::path& folder);

    // The process's main bundle. The reference stays valid for the whole process, even
    // after a replacement.
    static const Bundle& mainBundle();
    static void setMainBundle(Bundle bundle);

    // The translation of key; the key itself when the bundle has none (or an empty one).
    std::string localizedString(std::string_view key) const;
    // The locale name of the file the translations came from ("de_DE" or "de"); empty
    // when there are none.
    const std::string& localization() const { return localization_; }

private:
    std::string localization_;
    std::map<std::string, std::string, std::less<>> strings_;
};

} // namespace quill
