/*
 * Sends each message to stderr through spdlog and then to the registered observers, on the thread
 * that called write. One process-wide state, created on first use, holds the logger, the observers
 * with their mutex, and the quiet flag.
 */
#include "platform/foundation/Log.h"

#include <spdlog/logger.h>
#include <spdlog/sinks/stdout_sinks.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>

namespace quill {
namespace {

struct LogState {
    std::shared_ptr<spdlog::logger> logger;
    std::mutex observersMutex;
    std::map<int, Log::Observer> observers;
    int nextToken = 1;
    std::atomic<bool> quiet{false};

    LogState()
    {
        auto sink = std::make_shared<spdlog::sinks::stderr_sink_mt>();
        logger = std::make_shared<spdlog::logger>("quill", sink);
        logger->set_pattern("%Y-%m-%d %H:%M:%S.%e quill[%P:%t] %v");
        logger->set_level(spdlog::level::info);
        logger->flush_on(spdlog::level::info);
    }
};

LogState& state()
{
    static LogState* s = new LogState; // never destroyed: logging may run during exit
    return *s;
}

} // namespace

void Log::write(std::string_view message)
{
    LogState& s = state();
    // Quiet silences stderr only; observers still get the message.
    if (!s.quiet.load(std::memory_order_relaxed))
        s.logger->info("{}", message);
    std::lock_guard lock(s.observersMutex);
    if (s.observers.empty())
        return;
    const std::string text(message);
    // Observers run in order of registration with the mutex held, so an observer must not call
    // write, addObserver or removeObserver: the mutex is not recursive.
    for (auto& [token, observer] : s.observers)
        observer(text);
}

int Log::addObserver(Observer observer)
{
    LogState& s = state();
    std::lock_guard lock(s.observersMutex);
    // Tokens start at 1 and are not reused after removal.
    int token = s.nextToken++;
    s.observers.emplace(token, std::move(observer));
    return token;
}

void Log::removeObserver(int token)
{
    LogState& s = state();
    std::lock_guard lock(s.observersMutex);
    s.observers.erase(token);
}

void Log::setQuiet(bool quiet)
{
    state().quiet.store(quiet);
}

} // namespace quill
