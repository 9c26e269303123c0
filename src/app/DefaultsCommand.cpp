/*
 * Implements reading, writing and deleting single keys of the settings store from the command
 * line. The constructor declares the subcommands and binds their arguments to members, which the
 * parser fills; run() then sends control to the subcommand that was parsed. Values go through
 * DefaultsValue::parse() with the type chosen by a flag before they reach the store. Status 2
 * means bad usage, 1 an absent key or a failed write, and 0 success.
 */
#include "app/DefaultsCommand.h"

#include "app/DefaultsValue.h"
#include "platform/foundation/files/ConfigDirectory.h"
#include "platform/foundation/UserDefaults.h"
#include "settings/Settings.h"

#include <CLI/CLI.hpp>

#include <cstdint>
#include <limits>

namespace quill {

// The parser keeps references to key_, value_ and the flags, so this object must stay in place
// until parsing is done. The three subcommands can share key_ because at most one of them is
// accepted.
DefaultsCommand::DefaultsCommand(CLI::App& parent)
{
    defaults_ = parent.add_subcommand("defaults", "Read and change the settings store");
    // Zero is allowed so that a bare "quill defaults" gets through the parser and is answered by
    // run() with its own message.
    defaults_->require_subcommand(0, 1);
    const auto store = UserDefaults::defaultPath();
    defaults_->footer("The store: " + (store ? store->string() : std::string("none (") + ConfigDirectory::kMissingReason + ")")
                      + " (one JSON object). Values keep their type: --int 0 and --string 0 differ.");

    read_ = defaults_->add_subcommand("read", "Print the whole store, or the JSON value of KEY");
    read_->add_option("KEY", key_, "The key to print");

    write_ = defaults_->add_subcommand("write", "Store VALUE under KEY (other keys are left as they are)");
    write_->add_option("KEY", key_, "The key to write")->required();
    write_->add_option("VALUE", value_, "The value; use -- before a value that begins with '-'")->required();
    auto* asInt = write_->add_flag("--int", asInt_, "VALUE is a whole number");
    auto* asFloat = write_->add_flag("--float", asFloat_, "VALUE is a decimal number");
    auto* asBool = write_->add_flag("--bool", asBool_, "VALUE is true/false, yes/no or 1/0");
    auto* asString = write_->add_flag("--string", asString_, "VALUE is text (the default)");
    auto* asJson = write_->add_flag("--json", asJson_, "VALUE is any JSON value");
    // Any two type flags together are a parse error: "--int --bool" is refused before run() is
    // reached.
    CLI::Option* types[] = {asInt, asFloat, asBool, asString, asJson};
    for (CLI::Option* a : types)
        for (CLI::Option* b : types)
            if (a != b)
                a->excludes(b);

    delete_ = defaults_->add_subcommand("delete", "Remove KEY from the store");
    delete_->add_option("KEY", key_, "The key to remove")->required();
}

bool DefaultsCommand::isSelected() const
{
    return defaults_->parsed();
}

int DefaultsCommand::run(UserDefaults& defaults, std::ostream& out, std::ostream& err) const
{
    if (read_->parsed())
        return read(defaults, out, err);
    if (write_->parsed())
        return write(defaults, err);
    if (delete_->parsed())
        return remove(defaults, err);
    err << "quill: defaults needs one of read, write, delete (see quill defaults --help)\n";
    return 2;
}

int DefaultsCommand::read(UserDefaults& defaults, std::ostream& out, std::ostream& err) const
{
    // Asks whether KEY was given, not whether key_ is empty: an explicit "" is looked up as a key
    // and does not print the whole store.
    if (read_->count("KEY") == 0) {
        out << Json::serialize(defaults.dictionaryRepresentation()) << '\n';
        return 0;
    }
    auto value = defaults.objectForKey(key_);
    if (!value) {
        err << "quill: the key \"" << key_ << "\" is not in the settings store\n";
        return 1;
    }
    // Printed as JSON, so the type stays visible: the text 0 appears as "0" in quotes, the number
    // as a bare 0.
    out << Json::serialize(*value) << '\n';
    return 0;
}

int DefaultsCommand::write(UserDefaults& defaults, std::ostream& err) const
{
    using Type = DefaultsValue::Type;
    // At most one flag is set, so the order of these tests does not matter; with none set, the
    // value is text.
    Type type = asInt_ ? Type::Integer
        : asFloat_     ? Type::Float
        : asBool_      ? Type::Boolean
        : asJson_      ? Type::Json
                       : Type::String;
    // Indexed below by the numeric value of type, so the entries must stay in the order of the
    // enumerators of DefaultsValue::Type.
    static constexpr const char* kTypeNames[] = {"text", "a whole number", "a decimal number",
                                                 "true/false, yes/no or 1/0", "JSON"};
    bool tooLarge = false;
    auto value = DefaultsValue::parse(value_, type, &tooLarge);
    // Tested before the general failure, which would otherwise say that a number with too many
    // digits is not a whole number.
    if (!value && tooLarge) {
        err << "quill: " << value_ << " is too large to store as a whole number (from "
            << std::numeric_limits<std::int64_t>::min() << " to " << std::numeric_limits<std::int64_t>::max() << ")\n";
        return 2;
    }
    if (!value) {
        err << "quill: \"" << value_ << "\" is not " << kTypeNames[static_cast<int>(type)] << '\n';
        return 2;
    }
    // The launch reads defRes as a 32-bit number: a larger one would come back as another.
    if (key_ == Settings::kDefResKey && value->is_int64()
        && (value->as_int64() < std::numeric_limits<std::int32_t>::min()
            || value->as_int64() > std::numeric_limits<std::int32_t>::max())) {
        // For example, 2147483648 fits the 64-bit store, but the launch casts it to 32 bits and
        // would get -2147483648. The test looks at the parsed value, so a whole number given with
        // --json is held to the same range.
        err << "quill: " << value_ << " is too large to store for " << key_ << " (a whole number from "
            << std::numeric_limits<std::int32_t>::min() << " to " << std::numeric_limits<std::int32_t>::max() << ")\n";
        return 2;
    }
    // The usage checks are done by now, so a failure here concerns the store itself and returns 1,
    // not 2.
    if (!defaults.setObject(key_, *value)) {
        err << "quill: the settings store " << defaults.path().string() << " could not be written\n";
        return 1;
    }
    return 0;
}

int DefaultsCommand::remove(UserDefaults& defaults, std::ostream& err) const
{
    // Looked up first so that an absent key gets its own message, apart from a store that cannot
    // be written; both return 1.
    if (!defaults.objectForKey(key_)) {
        err << "quill: the key \"" << key_ << "\" is not in the settings store\n";
        return 1;
    }
    if (!defaults.removeObjectForKey(key_)) {
        err << "quill: the settings store " << defaults.path().string() << " could not be written\n";
        return 1;
    }
    return 0;
}

} // namespace quill
