#pragma once

#include <concepts>
#include <memory>
#include <utility>

namespace quill {

class Responder;

// How toolkit objects are made and destroyed. Every view and view controller (anything
// derived from Responder: cells, tables, containers, the player's controller and view…) is
// made with make<T>(…) below and held by the std::shared_ptr it returns.
//
// Destruction: the object is destroyed on the main thread wherever its last reference is
// dropped. Dropped on the main thread, it goes at once; dropped on another thread (a worker
// whose closure held a cell or a screen), the deletion is handed to the main queue and runs
// from the event loop. At process exit, when there is no application object (so no event
// loop) any more, or when the application goes with the deletion still queued, the object
// is deleted in place instead, on whichever thread that is: never leaked, never left for a
// loop that will not run. Its native widget is then left to the process's end (see ~View).
//
// Misuse is caught in debug builds: a toolkit object made any other way (std::make_shared,
// new, on the stack or as a member) fails an assertion in its constructor, and one destroyed
// off the main thread while the application lives fails one in its destructor.
class ToolkitObject {
public:
    ToolkitObject() = delete;

    // The deleter installed by make<T>().
    struct Deleter {
        void operator()(Responder* object) const;
    };

    // True when the pointer was made by make<T>() (it then releases on the main thread).
    template <class T>
    static bool isManaged(const std::shared_ptr<T>& object)
    {
        return std::get_deleter<Deleter>(object) != nullptr;
    }

    // For make<T>() only: marks the toolkit object constructed next on this thread as made
    // by the factory, for the constructor's check.
    class Scope {
    public:
        Scope();
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        int saved_;
    };

private:
    friend class Responder;
    // Called by Responder's constructor: true when the object being made comes from make<T>().
    static bool claimConstruction();
};

// Makes a toolkit object (main thread only, like every toolkit call).
template <class T, class... Args>
    requires std::derived_from<T, Responder>
std::shared_ptr<T> make(Args&&... args)
{
    ToolkitObject::Scope scope;
    return std::shared_ptr<T>(new T(std::forward<Args>(args)...), ToolkitObject::Deleter{});
}

} // namespace quill
