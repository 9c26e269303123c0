/*
 * Keeps cells for reuse in one stack per identifier. dequeue() moves a cell from its stack to
 * dequeued_, and returnUnused() later empties dequeued_, sending back what was not shown; with an
 * empty stack the registered prototype makes a cell.
 */
#include "platform/ui/table/TableCellPool.h"

#include "platform/ui/table/TableViewCell.h"

namespace quill {

void TableCellPool::registerPrototype(const std::string& identifier, Factory factory)
{
    prototypes_[identifier] = std::move(factory);
}

std::shared_ptr<TableViewCell> TableCellPool::dequeue(const std::string& identifier)
{
    auto pooled = pooled_.find(identifier);
    if (pooled != pooled_.end() && !pooled->second.empty()) {
        // The most recently returned cell goes first; the local copy keeps it alive once
        // pop_back() drops the pool's reference.
        auto cell = pooled->second.back();
        pooled->second.pop_back();
        cell->prepareForReuse();
        dequeued_.push_back(cell);
        return cell;
    }
    auto prototype = prototypes_.find(identifier);
    if (prototype == prototypes_.end() || !prototype->second)
        return nullptr;
    return prototype->second(identifier);
}

void TableCellPool::returnUnused(const std::shared_ptr<TableViewCell>& used)
{
    // The used cell leaves the pool altogether, since dequeued_ is cleared below; with a null used
    // all of them go back.
    for (auto& d : dequeued_)
        if (d != used)
            pooled_[d->reuseIdentifier()].push_back(d);
    dequeued_.clear();
}

void TableCellPool::put(std::shared_ptr<TableViewCell> cell)
{
    auto& list = pooled_[cell->reuseIdentifier()];
    list.push_back(std::move(cell));
}

void TableCellPool::remove(const std::shared_ptr<TableViewCell>& cell)
{
    for (auto& [id, list] : pooled_)
        std::erase(list, cell);
}

void TableCellPool::forEach(const std::function<void(TableViewCell&)>& f) const
{
    for (const auto& [id, list] : pooled_)
        for (const auto& c : list)
            f(*c);
    for (const auto& c : dequeued_)
        f(*c);
}

std::size_t TableCellPool::size() const
{
    std::size_t n = dequeued_.size();
    for (const auto& [id, list] : pooled_)
        n += list.size();
    return n;
}

} // namespace quill
