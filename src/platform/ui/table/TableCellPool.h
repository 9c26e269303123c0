#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace quill {

class TableViewCell;

// Toolkit-internal: a table's cells that show no row, by reuse identifier, and the
// prototypes that make new ones. A cell handed out by dequeue() counts as dequeued until the
// table learns which cell the data source used (returnUnused). Main thread.
class TableCellPool {
public:
    using Factory = std::function<std::shared_ptr<TableViewCell>(const std::string& identifier)>;

    void registerPrototype(const std::string& identifier, Factory factory);
    // A pooled cell (prepared for reuse, now dequeued) or a new one from the prototype;
    // nullptr when neither exists.
    std::shared_ptr<TableViewCell> dequeue(const std::string& identifier);
    // Dequeued cells other than used go back to the pool.
    void returnUnused(const std::shared_ptr<TableViewCell>& used);
    // Keeps a cell for reuse under its identifier (not empty).
    void put(std::shared_ptr<TableViewCell> cell);
    // Takes a cell out of the pool (it shows a row again).
    void remove(const std::shared_ptr<TableViewCell>& cell);

    // Pooled and dequeued cells.
    void forEach(const std::function<void(TableViewCell&)>& f) const;
    std::size_t size() const;

private:
    std::unordered_map<std::string, Factory> prototypes_;
    std::unordered_map<std::string, std::vector<std::shared_ptr<TableViewCell>>> pooled_;
    std::vector<std::shared_ptr<TableViewCell>> dequeued_; // handed out, not yet shown
};

} // namespace quill
