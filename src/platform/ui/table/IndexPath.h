#pragma once

#include <compare>
#include <cstddef>
#include <functional>
#include <string>

namespace quill {

// A row's place in a table: section, then row within the section.
struct IndexPath {
    // "No particular row": scrollToRowAtIndexPath with this row targets the top of the
    // section, which is a valid target even for an empty section.
    static constexpr int kNotFound = 2147483647;

    int section = 0;
    int row = 0;

    static constexpr IndexPath indexPathForRow(int row, int section) { return {section, row}; }

    // "row R of section S", for log lines.
    std::string description() const
    {
        return "row " + std::to_string(row) + " of section " + std::to_string(section);
    }

    friend constexpr bool operator==(const IndexPath&, const IndexPath&) = default;
    friend constexpr auto operator<=>(const IndexPath&, const IndexPath&) = default;
};

} // namespace quill

template <>
struct std::hash<quill::IndexPath> {
    std::size_t operator()(const quill::IndexPath& p) const noexcept
    {
        return std::hash<long long>()((static_cast<long long>(p.section) << 32) ^
                                      static_cast<unsigned>(p.row));
    }
};
