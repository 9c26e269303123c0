#pragma once

#include "library/ImportedChannels.h"

#include <string_view>

namespace quill {

// The subscriptions.csv of a Google Takeout export: a header line ("Channel Id,Channel
// Url,Channel Title", in the account's language), then one channel per line in those three
// columns. The id column is taken; when it is empty the id comes from the address column.
// A line whose id is missing or is no channel id makes the whole file wrong. Class
// functions only; any thread.
class TakeoutSubscriptions {
public:
    TakeoutSubscriptions() = delete;

    static constexpr const char* kFormat = "Takeout CSV";

    static ImportedChannels read(std::string_view text);
};

} // namespace quill
