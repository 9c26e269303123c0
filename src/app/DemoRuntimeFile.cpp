/*
 * Lets processes of one user find each other's demo ports through small files named after process
 * ids. Publishing writes the port under the current pid, and the returned object removes that file
 * when it is destroyed. Lookup scans the same folder, uses the pid in each name to drop entries of
 * ended processes, and reads ports only from files that pass the ownership checks.
 */
#include "app/DemoRuntimeFile.h"

#include "platform/foundation/files/AtomicFile.h"
#include "platform/foundation/files/RuntimeDirectory.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <string>
#include <utility>

namespace quill {
namespace {

constexpr const char* kPrefix = "demo-";
constexpr const char* kSuffix = ".port";

// The whole of text as a number within [low, high], or nothing.
std::optional<long> numberIn(std::string_view text, long low, long high)
{
    long value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < low || value > high)
        return std::nullopt;
    return value;
}

// The port in file, when it is this user's own regular file that nobody else may change.
std::optional<long> portIn(const std::filesystem::path& file)
{
    // O_NOFOLLOW refuses a symbolic link, and O_NONBLOCK keeps the open from hanging on a FIFO
    // placed under this name. The checks below use the open descriptor, so they describe the very
    // file that is read.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    struct stat info {};
    char text[16] = {};
    ssize_t length = -1;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::getuid() && (info.st_mode & 022) == 0)
        length = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (length <= 0)
        return std::nullopt;
    std::string_view port(text, std::size_t(length));
    // The length is at least 1 here, so back() is valid. One newline is dropped: "8080\n" gives
    // 8080, while a second newline would make the number fail.
    if (port.back() == '\n')
        port.remove_suffix(1);
    return numberIn(port, 1, 65535);
}

} // namespace

std::unique_ptr<DemoRuntimeFile> DemoRuntimeFile::publish(int port)
{
    auto folder = RuntimeDirectory::path();
    if (!folder)
        return nullptr;
    auto file = *folder / (kPrefix + std::to_string(::getpid()) + kSuffix);
    if (!AtomicFile::write(file, std::to_string(port) + "\n"))
        return nullptr;
    return std::unique_ptr<DemoRuntimeFile>(new DemoRuntimeFile(std::move(file)));
}

DemoRuntimeFile::~DemoRuntimeFile()
{
    // The error_code overload keeps a failed removal, such as a file already gone, from throwing
    // out of the destructor.
    std::error_code error;
    std::filesystem::remove(file_, error);
}

std::vector<int> DemoRuntimeFile::runningPorts()
{
    auto folder = RuntimeDirectory::path();
    if (!folder)
        return {};
    struct Found {
        std::filesystem::file_time_type written;
        int port;
    };
    std::vector<Found> found;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(*folder, error)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with(kPrefix) || !name.ends_with(kSuffix))
            continue;
        const std::size_t prefix = std::char_traits<char>::length(kPrefix);
        const std::size_t suffix = std::char_traits<char>::length(kSuffix);
        // The prefix and suffix cannot overlap, so the length never underflows: "demo-123.port"
        // has 13 - 5 - 5 = 3 digits. The lower bound of 1 matters because kill treats 0 and
        // negative numbers as process groups.
        auto pid = numberIn(std::string_view(name).substr(prefix, name.size() - prefix - suffix), 1, 0x7fffffff);
        if (!pid)
            continue;
        // This user's demos can be signalled; a process that cannot is not one of them.
        if (::kill(pid_t(*pid), 0) != 0) {
            std::filesystem::remove(entry.path(), error); // its demo is gone
            continue;
        }
        if (auto port = portIn(entry.path()))
            found.push_back({entry.last_write_time(error), int(*port)});
    }
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.written > b.written; });
    std::vector<int> ports;
    // Going from newest to oldest, a port named by several files keeps only its most recent place.
    for (const Found& f : found)
        if (std::find(ports.begin(), ports.end(), f.port) == ports.end())
            ports.push_back(f.port);
    return ports;
}

} // namespace quill
