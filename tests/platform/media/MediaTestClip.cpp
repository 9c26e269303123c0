/*
 * Makes the movie that the media tests play and serves it from a loopback server. The first call
 * of shared() builds the one instance; its constructor either registers both addresses or keeps
 * the reason why no clip could be made, in which case the server has no answers set up.
 */
#include "MediaTestClip.h"

#include "support/TestClip.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <random>

namespace quill {

MediaTestClip& MediaTestClip::shared()
{
    // Never deleted, so its server is not torn down by static destruction at exit.
    static MediaTestClip* clip = new MediaTestClip();
    return *clip;
}

MediaTestClip::MediaTestClip()
{
    test::TestClip clip(kDuration, 10, 5);
    if (!clip.ok()) {
        problem_ = clip.problem();
        return;
    }
    bytes_ = clip.bytes();
    server_.respond("/clip.mp4", FakeResponse::ok(bytes_, "video/mp4"));

    // A fixed seed gives the same bytes on every run.
    std::mt19937 random(7);
    std::string garbage(64 * 1024, '\0');
    for (char& c : garbage)
        c = static_cast<char>(random() & 0xff);
    server_.respond("/garbage.mp4", FakeResponse::ok(garbage, "video/mp4"));
}

std::string MediaTestClip::closedPortURL()
{
    // A port that was free a moment ago: bound, then closed again.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port, which getsockname then reads back.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    int port = 9;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    if (fd >= 0)
        ::close(fd);
    return "http://127.0.0.1:" + std::to_string(port) + "/clip.mp4";
}

} // namespace quill
