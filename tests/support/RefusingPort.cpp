/*
 * Reserves a loopback port by binding a socket without listening on it, and builds URLs that lead
 * there.
 */
#include "support/RefusingPort.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace quill {

RefusingPort::RefusingPort()
{
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The port in the address is still 0, which asks the system for a free one; getsockname() then
    // reports its choice.
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        // A throwing constructor skips the destructor, so the socket is closed here.
        if (fd_ >= 0)
            ::close(fd_);
        throw std::runtime_error("no loopback port to refuse connections on");
    }
    port_ = ntohs(address.sin_port);
}

RefusingPort::~RefusingPort()
{
    ::close(fd_);
}

std::string RefusingPort::url(std::string_view path) const
{
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

} // namespace quill
