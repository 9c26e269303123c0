#include "platform/foundation/threads/WeakReferent.h"

#include <algorithm>
#include <utility>

namespace quill {

WeakReferent::~WeakReferent()
{
    dying_ = true;
    // A link's handler may drop other links to this object: those are skipped.
    while (!links_.empty()) {
        std::function<void()> lost = std::move(links_.front().lost);
        links_.erase(links_.begin());
        if (lost)
            lost();
    }
}

bool WeakReferent::attach(const void* link, std::function<void()> lost)
{
    if (dying_)
        return false;
    links_.push_back({link, std::move(lost)});
    return true;
}

void WeakReferent::detach(const void* link)
{
    auto it = std::find_if(links_.begin(), links_.end(), [link](const Link& l) { return l.link == link; });
    if (it != links_.end())
        links_.erase(it);
}

} // namespace quill
