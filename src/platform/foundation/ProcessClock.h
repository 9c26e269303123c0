#pragma once

// Header-only on purpose: the launch benchmark's minimal Qt program uses it without linking
// any of our libraries.
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <unistd.h>

namespace quill {

// The launch clock shared by quill's first-frame probe and the benchmark's reference program.
class ProcessClock {
public:
    ProcessClock() = delete;

    // Milliseconds since the process started: from QUILL_LAUNCH_T0_NS (wall-clock nanoseconds
    // taken by a launcher right before exec) when given, else from the kernel's start time.
    static double millisecondsSinceStart()
    {
        using namespace std::chrono;
        if (const char* t0 = std::getenv("QUILL_LAUNCH_T0_NS")) {
            auto now = duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
            return double(now - std::atoll(t0)) / 1e6;
        }
        std::ifstream stat("/proc/self/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        auto close = text.rfind(')');
        std::istringstream rest(close == std::string::npos ? std::string() : text.substr(close + 2));
        std::string field;
        for (int i = 3; i <= 22 && rest >> field; ++i) {
        }
        double startTicks = std::atof(field.c_str());
        std::ifstream uptimeFile("/proc/uptime");
        double uptime = 0;
        uptimeFile >> uptime;
        return (uptime - startTicks / double(sysconf(_SC_CLK_TCK))) * 1000.0;
    }
};

} // namespace quill
