/*
 * Plays a loopback HTTP peer that stays silent, trickles or floods, so that a client's time and
 * size limits can be tested. The constructor opens the listener and starts an acceptor thread,
 * which hands each accepted socket to a worker thread running serve(). The threads share one Impl:
 * atomic counters that the tests read, and a wake pipe that they poll beside their own socket.
 * Destruction writes one byte to that pipe, joins the acceptor, then the workers, and closes the
 * listener and the pipe last.
 */
#include "support/SlowServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace quill {

struct SlowServer::Impl {
    Options options;
    int listener = -1;
    int port = 0;
    // Nothing reads the byte back, so the pipe stays readable and a single write wakes all the
    // threads, however many there are.
    int wake[2] = {-1, -1}; // written at destruction: every thread's poll returns
    std::atomic<std::size_t> accepted{0};
    std::atomic<std::size_t> sent{0};
    std::thread acceptor;
    std::mutex mutex;
    std::vector<std::thread> workers; // guarded by mutex

    // Waits until fd is ready for events or the deadline passes; false when the server is
    // stopping or the peer is gone.
    bool waitFor(int fd, short events, std::chrono::milliseconds timeout)
    {
        pollfd fds[2] = {{fd, events, 0}, {wake[0], POLLIN, 0}};
        const int n = ::poll(fds, 2, static_cast<int>(timeout.count()));
        if (n < 0 || (fds[1].revents & POLLIN))
            return false;
        // POLLHUP alone still counts as ready: data that the peer sent before closing can be read,
        // and recv then reports the end with 0.
        return !(fds[0].revents & (POLLERR | POLLNVAL));
    }

    bool stopping()
    {
        pollfd fd{wake[0], POLLIN, 0};
        return ::poll(&fd, 1, 0) > 0;
    }

    bool sendAll(int fd, const char* data, std::size_t size)
    {
        while (size > 0) {
            if (!waitFor(fd, POLLOUT, std::chrono::milliseconds(-1)))
                return false;
            // Without MSG_NOSIGNAL, writing to a client that has closed would raise SIGPIPE and
            // end the whole test program. send may take fewer bytes than asked, hence the loop.
            const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            data += n;
            size -= static_cast<std::size_t>(n);
        }
        return true;
    }

    // Reads until the end of a request header (or the peer closes): true when one came.
    bool readRequest(int fd)
    {
        std::string received;
        char buffer[4096];
        // The whole text so far is searched, because the blank line can be split between two
        // reads, "\r\n" ending one and "\r\n" starting the next.
        while (received.find("\r\n\r\n") == std::string::npos) {
            if (!waitFor(fd, POLLIN, std::chrono::milliseconds(-1)))
                return false;
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                return false;
            received.append(buffer, static_cast<std::size_t>(n));
        }
        return true;
    }

    void serve(int fd)
    {
        switch (options.mode) {
        case Mode::Silent: {
            char buffer[4096];
            while (waitFor(fd, POLLIN, std::chrono::milliseconds(-1)) && ::recv(fd, buffer, sizeof buffer, 0) > 0) {
            }
            break;
        }
        case Mode::Trickle: {
            static const std::string header = "HTTP/1.1 200 OK\r\nContent-Length: 1000000\r\n\r\n";
            if (!readRequest(fd) || !sendAll(fd, header.data(), header.size()))
                break;
            for (;;) {
                pollfd fds[2] = {{fd, POLLIN, 0}, {wake[0], POLLIN, 0}};
                // The poll's timeout is the clock: 0 means that the interval passed quietly and
                // the next byte is due. Any other result ends the trickle, as a client that closes
                // makes its socket readable.
                if (::poll(fds, 2, static_cast<int>(options.interval.count())) != 0)
                    break; // stopping, or the client closed
                if (!sendAll(fd, "x", 1))
                    break;
                ++sent;
            }
            break;
        }
        case Mode::Flood: {
            std::string header = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n";
            if (options.announceLength)
                header += "Content-Length: " + std::to_string(options.floodBytes) + "\r\n";
            // When no length is announced, closing the connection is what marks the end of the
            // body.
            header += "Connection: close\r\n\r\n";
            if (!readRequest(fd) || !sendAll(fd, header.data(), header.size()))
                break;
            const std::string chunk(64 * 1024, 'f');
            std::size_t left = options.floodBytes;
            // With the default 100 MiB this makes 1600 rounds of 64 KiB. A last chunk may be
            // shorter, and a chunk is counted once it has been sent whole.
            while (left > 0 && !stopping()) {
                const std::size_t n = std::min(left, chunk.size());
                if (!sendAll(fd, chunk.data(), n))
                    break;
                sent += n;
                left -= n;
            }
            break;
        }
        }
        ::close(fd);
    }

    void acceptLoop()
    {
        for (;;) {
            if (!waitFor(listener, POLLIN, std::chrono::milliseconds(-1)))
                return;
            const int fd = ::accept(listener, nullptr, nullptr);
            if (fd < 0)
                continue;
            // Counted before the worker starts, so a test that sees body bytes also sees their
            // connection.
            ++accepted;
            std::lock_guard lock(mutex);
            workers.emplace_back([this, fd] { serve(fd); });
        }
    }
};

SlowServer::SlowServer(Options options) : impl_(std::make_unique<Impl>())
{
    impl_->options = options;
    if (::pipe(impl_->wake) != 0)
        throw std::runtime_error("slow server: no pipe");
    impl_->listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    // The port stays 0, which lets the kernel choose a free one; getsockname reads it back below.
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (impl_->listener < 0 || ::bind(impl_->listener, reinterpret_cast<sockaddr*>(&address), length) != 0
        || ::listen(impl_->listener, 16) != 0
        || ::getsockname(impl_->listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("slow server: cannot listen on 127.0.0.1");
    impl_->port = ntohs(address.sin_port);
    // Started last, since the thread uses the options, the pipe and the listener without a lock.
    impl_->acceptor = std::thread([impl = impl_.get()] { impl->acceptLoop(); });
}

SlowServer::~SlowServer()
{
    const char byte = 0;
    (void)!::write(impl_->wake[1], &byte, 1);
    // The acceptor is joined first, so that no worker can be added once the list has been taken.
    impl_->acceptor.join();
    std::vector<std::thread> workers;
    {
        std::lock_guard lock(impl_->mutex);
        workers.swap(impl_->workers);
    }
    for (auto& worker : workers)
        worker.join();
    ::close(impl_->listener);
    ::close(impl_->wake[0]);
    ::close(impl_->wake[1]);
}

std::string SlowServer::url(const std::string& path, const char* scheme) const
{
    return std::string(scheme) + "://127.0.0.1:" + std::to_string(impl_->port) + path;
}

std::size_t SlowServer::connections() const
{
    return impl_->accepted;
}

std::size_t SlowServer::bytesSent() const
{
    return impl_->sent;
}

} // namespace quill
