#pragma once

#include <filesystem>
#include <ostream>
#include <string>

namespace CLI {
class App;
}

namespace quill {

class DemoServer;

// `quill demo-services [--port N] [--data DIR]`: the sample services alone on 127.0.0.1,
// until interrupted (SIGINT or SIGTERM). `quill demo-services approve CODE [--port N]`:
// completes a device sign-in on services already running: on port N, or without --port on
// the demos this user runs (found through DemoRuntimeFile) and on the default port. Main
// thread.
class DemoServicesCommand {
public:
    // Registers "demo-services" under parent (which must outlive this object).
    explicit DemoServicesCommand(CLI::App& parent);

    bool isSelected() const;
    // After parsing: serves until interrupted and returns 0, or 1 when the port cannot be
    // bound; `approve`: 0 approved, 1 no such pending code or nothing answered.
    int run(std::ostream& out, std::ostream& err) const;

    // The lines that tell a person where everything is and how to sign in.
    static void printAddresses(const DemoServer& services, std::ostream& out);

    static constexpr const char* kCommand = "demo-services";

private:
    int approve(std::ostream& out, std::ostream& err) const;

    CLI::App* command_ = nullptr;
    CLI::App* approve_ = nullptr;
    int port_;
    std::string data_;
    std::string code_;
};

} // namespace quill
