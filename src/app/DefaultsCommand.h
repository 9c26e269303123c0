#pragma once

#include <ostream>
#include <string>

namespace CLI {
class App;
}

namespace quill {

class UserDefaults;

// `quill defaults read [KEY] | write KEY VALUE [--int|--float|--bool|--string|--json] |
// delete KEY`: the settings store from the command line. Writes change only the named key.
class DefaultsCommand {
public:
    // Registers "defaults" and its subcommands under parent (which must outlive this object).
    explicit DefaultsCommand(CLI::App& parent);

    bool isSelected() const;
    // After parsing: 0 done; 1 absent key or the store could not be written; 2 a VALUE that
    // does not fit its type, or no action named. Results on out, messages on err, one line each.
    int run(UserDefaults& defaults, std::ostream& out, std::ostream& err) const;

private:
    int read(UserDefaults& defaults, std::ostream& out, std::ostream& err) const;
    int write(UserDefaults& defaults, std::ostream& err) const;
    int remove(UserDefaults& defaults, std::ostream& err) const;

    CLI::App* defaults_ = nullptr;
    CLI::App* read_ = nullptr;
    CLI::App* write_ = nullptr;
    CLI::App* delete_ = nullptr;
    std::string key_;
    std::string value_;
    bool asInt_ = false;
    bool asFloat_ = false;
    bool asBool_ = false;
    bool asString_ = false;
    bool asJson_ = false;
};

} // namespace quill
