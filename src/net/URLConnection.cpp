#include "net/URLConnection.h"

namespace quill {

std::optional<std::string> URLConnection::sendSynchronousRequest(const URLRequest&,
                                                                 std::optional<URLResponse>*,
                                                                 std::optional<Error>*)
{
    return std::nullopt; // replaced by the libcurl transport
}

} // namespace quill
