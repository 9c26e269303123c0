#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quill {

// Comma-separated values as spreadsheets and exports write them (RFC 4180): fields split
// by commas, records by line ends (CRLF or LF); a field in double quotes may hold commas,
// line ends and doubled quotes. A leading UTF-8 byte-order mark is dropped. Class functions
// only; any thread.
class CsvReader {
public:
    CsvReader() = delete;

    struct Record {
        long line = 0; // where the record starts, from 1
        std::vector<std::string> fields;
    };
    struct Problem {
        long line = 0;
        std::string message;
    };

    // Every record, blank lines left out. nullopt when the text is not well-formed: a quoted
    // field that is never closed, or text after a closing quote (problem says where).
    static std::optional<std::vector<Record>> records(std::string_view text, Problem* problem = nullptr);
};

} // namespace quill
