#pragma once

#include "demo/DemoServer.h"

#include <memory>
#include <string>
#include <vector>

namespace quill {

// Loads the demo services module on first use and makes services from it. The module is
// looked for, in order, at $QUILL_DEMO_SERVICES (a file), next to the running program, and in
// ../lib/quill from it (the installed layout); nowhere else: a path compiled in by the build
// could lie in a folder other local users can write to. The build puts the module next to
// the program. It stays loaded until the process ends. Any thread.
class DemoServicesLoader {
public:
    DemoServicesLoader() = delete;

    static constexpr const char* kEnvironmentVariable = "QUILL_DEMO_SERVICES";
    static constexpr const char* kModuleFileName = "libquill_demo_services.so";

    // New services (running, or with the reason they are not in problem()), or nullptr with
    // the reason the module cannot be loaded in error.
    static std::unique_ptr<DemoServer> create(const DemoServer::Options& options, std::string* error = nullptr);
    // Approves a user code on services running on port: the HTTP status (200 approved, 404
    // no such pending code), 0 when nothing answered there, or -1 (the reason in error) when
    // the module cannot be loaded.
    static int approveOnPort(int port, const std::string& userCode, std::string* error = nullptr);
    // True once the module is loaded (it is loaded only when first needed).
    static bool isLoaded();
    // The places looked at, in order.
    static std::vector<std::string> candidatePaths();
};

} // namespace quill
