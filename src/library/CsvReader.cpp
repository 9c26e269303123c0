/*
 * Splits the text in one pass, character by character, with quoted and afterQuote as the state and
 * blank marking a record not yet begun. Commas close a field, line ends close a record through
 * endRecord(), and the first malformed quote gives up everything read so far.
 */
#include "library/CsvReader.h"

namespace quill {

std::optional<std::vector<CsvReader::Record>> CsvReader::records(std::string_view text, Problem* problem)
{
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    auto fail = [&](long line, std::string message) -> std::optional<std::vector<Record>> {
        if (problem)
            *problem = {line, std::move(message)};
        return std::nullopt;
    };

    std::vector<Record> records;
    Record record;
    std::string field;
    long line = 1;
    bool quoted = false;      // inside a quoted field
    bool afterQuote = false;  // a quoted field has closed; only a separator may follow
    bool blank = true;        // nothing seen on this record yet
    long quoteLine = 0;

    auto endRecord = [&] {
        if (!blank) {
            // The last field has no comma after it, so it is added here: a line "a," gives two
            // fields, the second empty.
            record.fields.push_back(std::move(field));
            records.push_back(std::move(record));
        }
        record = Record{};
        field.clear();
        afterQuote = false;
        blank = true;
    };

    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"') {
                // A doubled quote stands for one: "a""b" yields a"b.
                if (i + 1 < text.size() && text[i + 1] == '"') {
                    field += '"';
                    ++i;
                } else {
                    quoted = false;
                    afterQuote = true;
                }
            } else {
                // Line ends inside quotes are data but still count, so later records report their
                // true line.
                if (c == '\n')
                    ++line;
                field += c;
            }
            continue;
        }
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue; // the LF ends the record
        if (c == '\n' || c == '\r') {
            endRecord();
            ++line;
            continue;
        }
        if (blank)
            record.line = line;
        blank = false;
        if (c == ',') {
            record.fields.push_back(std::move(field));
            field.clear();
            afterQuote = false;
            continue;
        }
        if (afterQuote)
            return fail(line, "text after a closing quote");
        // A quote is special only at the start of a field; in 5"x it is plain text.
        if (c == '"' && field.empty()) {
            quoted = true;
            quoteLine = line;
            continue;
        }
        field += c;
    }
    if (quoted)
        return fail(quoteLine, "a quoted field is never closed");
    // Closes a last record that has no line end; after a line end blank is still true and nothing
    // is added.
    endRecord();
    return records;
}

} // namespace quill
