#pragma once

#include "platform/foundation/threads/WeakReferent.h"

#include <functional>
#include <utility>

namespace quill {

// A non-owning pointer to a WeakReferent that becomes null when its target dies, so a
// back-reference to a delegate or data source cannot dangle. The optional handler runs when
// the target dies while pointed at (from the target's destructor: it must not call the
// target). Same thread as the target; neither copyable nor movable (the target knows the
// link by address).
template <typename T>
class WeakLink {
public:
    WeakLink() = default;
    explicit WeakLink(std::function<void()> onLost) : onLost_(std::move(onLost)) {}
    WeakLink(const WeakLink&) = delete;
    WeakLink& operator=(const WeakLink&) = delete;
    ~WeakLink() { reset(nullptr); }

    T* get() const { return target_; }
    explicit operator bool() const { return target_ != nullptr; }
    T* operator->() const { return target_; }

    void reset(T* target)
    {
        if (target == target_)
            return;
        if (target_)
            referent(target_)->detach(this);
        target_ = nullptr;
        if (target && referent(target)->attach(this, [this] { lost(); }))
            target_ = target;
    }
    WeakLink& operator=(T* target)
    {
        reset(target);
        return *this;
    }

private:
    static WeakReferent* referent(T* target) { return target; }

    void lost()
    {
        target_ = nullptr;
        if (onLost_)
            onLost_();
    }

    T* target_ = nullptr;
    std::function<void()> onLost_;
};

} // namespace quill
