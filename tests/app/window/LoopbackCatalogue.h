#pragma once

#include "support/FakeServer.h"

#include <string>

namespace quill::test {

// A catalogue on 127.0.0.1 for the window tests: every service address of the configuration
// points at its server, which answers the trending list of either backend (empty unless
// given). The launched screens load from it, so nothing leaves the machine.
class LoopbackCatalogue {
public:
    explicit LoopbackCatalogue(const std::string& invidiousTrending = "[]",
                               const std::string& wevidiTrending = R"({"videos":[]})");
    ~LoopbackCatalogue();

    // This process's configuration (until destruction).
    void useInProcess();
    // Writes <configHome>/quill/config.json for a quill process run with
    // XDG_CONFIG_HOME=configHome. False when it cannot be written.
    bool writeConfig(const std::string& configHome) const;

    FakeServer server;
};

} // namespace quill::test
