#pragma once

#include <cstddef>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace quill {

// An in-memory object cache keyed by string, safe to use from any thread. Without a
// total cost limit (0, the default) nothing is evicted; with one, the least recently used
// entries go first once the summed cost of the entries exceeds it (the entry just set is
// kept even when its own cost exceeds the limit, until a newer one replaces it).
// An object set without a cost costs what the cost function says (0 without one), so a
// cache bounded by, say, decoded size stays bounded whoever fills it.
template <typename Value>
class Cache {
public:
    // Called under the cache's lock: it must not use the cache.
    using CostFunction = std::function<std::size_t(const Value&)>;

    void setCostFunction(CostFunction cost)
    {
        std::lock_guard lock(mutex_);
        costFunction_ = std::move(cost);
    }

    void setObject(std::shared_ptr<Value> value, const std::string& key)
    {
        std::lock_guard lock(mutex_);
        const std::size_t cost = value && costFunction_ ? costFunction_(*value) : 0;
        setLocked(std::move(value), key, cost);
    }

    std::shared_ptr<Value> objectForKey(const std::string& key)
    {
        std::lock_guard lock(mutex_);
        auto it = index_.find(key);
        if (it == index_.end())
            return nullptr;
        order_.splice(order_.end(), order_, it->second); // now most recently used
        return it->second->value;
    }

    void setObject(std::shared_ptr<Value> value, const std::string& key, std::size_t cost)
    {
        std::lock_guard lock(mutex_);
        setLocked(std::move(value), key, cost);
    }


    void removeObjectForKey(const std::string& key)
    {
        std::lock_guard lock(mutex_);
        eraseLocked(key);
    }

    void removeAllObjects()
    {
        std::lock_guard lock(mutex_);
        order_.clear();
        index_.clear();
        totalCost_ = 0;
    }

    void setTotalCostLimit(std::size_t limit)
    {
        std::lock_guard lock(mutex_);
        totalCostLimit_ = limit;
        evictLocked();
    }

    std::size_t totalCost() const
    {
        std::lock_guard lock(mutex_);
        return totalCost_;
    }

    std::size_t count() const
    {
        std::lock_guard lock(mutex_);
        return index_.size();
    }

private:
    struct Entry {
        std::string key;
        std::shared_ptr<Value> value;
        std::size_t cost;
    };

    void setLocked(std::shared_ptr<Value> value, const std::string& key, std::size_t cost)
    {
        eraseLocked(key);
        if (!value)
            return;
        order_.push_back({key, std::move(value), cost});
        index_[key] = std::prev(order_.end());
        totalCost_ += cost;
        evictLocked();
    }

    void eraseLocked(const std::string& key)
    {
        auto it = index_.find(key);
        if (it == index_.end())
            return;
        totalCost_ -= it->second->cost;
        order_.erase(it->second);
        index_.erase(it);
    }

    void evictLocked()
    {
        while (totalCostLimit_ > 0 && totalCost_ > totalCostLimit_ && order_.size() > 1) {
            totalCost_ -= order_.front().cost;
            index_.erase(order_.front().key);
            order_.pop_front();
        }
    }

    mutable std::mutex mutex_;
    std::list<Entry> order_; // least recently used first
    std::unordered_map<std::string, typename std::list<Entry>::iterator> index_;
    std::size_t totalCost_ = 0;
    std::size_t totalCostLimit_ = 0;
    CostFunction costFunction_;
};

} // namespace quill
