#pragma once

#include <string>
#include <string_view>

namespace quill {

// A port on 127.0.0.1 that refuses every connection: a socket bound to it that never
// listens, so the port stays taken (no other server gets it) while this object lives.
class RefusingPort {
public:
    RefusingPort();
    ~RefusingPort();
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;

    int port() const { return port_; }
    // "http://127.0.0.1:PORT" + path.
    std::string url(std::string_view path = {}) const;

private:
    int fd_ = -1;
    int port_ = 0;
};

} // namespace quill
