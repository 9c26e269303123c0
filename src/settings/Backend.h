#pragma once

namespace quill {

// The catalogue the `backend` setting selects. Other stands for any name but the two (the
// facade then asks nobody; record readers use the Invidious keys, as every use site that
// compares with "wevidi" does).
enum class Backend { Invidious, Wevidi, Other };

} // namespace quill
