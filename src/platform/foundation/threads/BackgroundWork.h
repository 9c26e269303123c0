#pragma once

#include "platform/foundation/threads/DispatchQueue.h"

#include <concepts>
#include <cstddef>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace quill {

// Work that leaves the main thread and comes back with its result: work() runs on the global
// queue of the given priority, then onMain(result) runs on the main queue (onMain() when work
// returns nothing).
//
// Lifetimes: the two closures, everything they capture (a cell, a table, a screen) and the
// result are released on the main queue once onMain has returned, never on the worker, so
// a worker never drops the last reference of a toolkit object. The closures may be
// move-only. Without an event loop (no application object: the process is exiting) onMain
// does not run and all of it is released on the worker where the work ended.
//
// work must not throw, like all queue work. run may be called from any thread.
class BackgroundWork {
public:
    BackgroundWork() = delete;

    template <class Work, class Done>
        requires std::invocable<Work&>
    static void run(DispatchQueue::Priority priority, Work work, Done onMain);

    // Jobs started and not yet released (running, or waiting for the main queue). Any thread.
    static std::size_t pendingCount();

private:
    class Job {
    public:
        Job();
        virtual ~Job();
        Job(const Job&) = delete;
        Job& operator=(const Job&) = delete;
        virtual void runInBackground() = 0;
        // Calls onMain, then releases the closures and the result.
        virtual void finishOnMain() = 0;
    };
    template <class Work, class Done>
    class TypedJob;

    static void start(DispatchQueue::Priority priority, std::shared_ptr<Job> job);
};

template <class Work, class Done>
class BackgroundWork::TypedJob final : public Job {
public:
    using Result = std::invoke_result_t<Work&>;

    TypedJob(Work work, Done onMain) : work_(std::move(work)), onMain_(std::move(onMain)) {}

    void runInBackground() override
    {
        if constexpr (std::is_void_v<Result>)
            (*work_)();
        else
            result_.emplace((*work_)());
    }

    void finishOnMain() override
    {
        if constexpr (std::is_void_v<Result>)
            (*onMain_)();
        else
            (*onMain_)(std::move(*result_));
        onMain_.reset();
        work_.reset();
        result_.reset();
    }

private:
    struct Nothing {};
    std::optional<Work> work_;
    std::optional<Done> onMain_;
    std::optional<std::conditional_t<std::is_void_v<Result>, Nothing, Result>> result_;
};

template <class Work, class Done>
    requires std::invocable<Work&>
void BackgroundWork::run(DispatchQueue::Priority priority, Work work, Done onMain)
{
    start(priority, std::make_shared<TypedJob<Work, Done>>(std::move(work), std::move(onMain)));
}

} // namespace quill
