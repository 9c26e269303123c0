/*
 * Registers a log observer on construction, collects each line it is given under a mutex, and
 * removes the observer on destruction.
 */
#pragma once

#include "platform/foundation/Log.h"

#include <mutex>
#include <string>
#include <vector>

namespace quill::test {

// The log lines written while it lives, from any thread.
class LogCapture {
public:
    LogCapture()
        : token_(Log::addObserver([this](const std::string& line) {
              std::lock_guard lock(mutex_);
              lines_.push_back(line);
          }))
    {
    }
    ~LogCapture() { Log::removeObserver(token_); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines() const
    {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    // True when some line holds part.
    bool contains(const std::string& part) const
    {
        // Searches a copy, so the mutex is not held during the search.
        for (const auto& line : lines())
            if (line.find(part) != std::string::npos)
                return true;
        return false;
    }

private:
    // The mutex and the lines come before the token, so both exist when the observer is
    // registered.
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
    int token_;
};

} // namespace quill::test
