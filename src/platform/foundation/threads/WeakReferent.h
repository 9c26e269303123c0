#pragma once

#include <functional>
#include <vector>

namespace quill {

template <typename T>
class WeakLink;

// Base of an object that others point at without owning it (a delegate, a data source):
// the pointers are WeakLinks, and when this object dies every link to it becomes null and
// hears so. The links are cleared in this base's destructor, so a link must not be used
// from the derived destructors of the object it points at. The object and its links live
// on one thread (the main thread for the toolkit's delegates); a copy gets no links.
class WeakReferent {
protected:
    WeakReferent() = default;
    WeakReferent(const WeakReferent&) {}
    WeakReferent& operator=(const WeakReferent&) { return *this; }
    ~WeakReferent();

private:
    template <typename T>
    friend class WeakLink;

    struct Link {
        const void* link;
        std::function<void()> lost;
    };
    // False while this object is being destroyed: a link made then stays null.
    bool attach(const void* link, std::function<void()> lost);
    void detach(const void* link);

    std::vector<Link> links_;
    bool dying_ = false;
};

} // namespace quill
