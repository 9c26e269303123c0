/*
 * Creates the sample video files by running ffmpeg once for each missing quality, and reports
 * whether they are on disk. The list of qualities drives both the making and the checking, so an
 * added entry is handled by both. Failures come back as false, with file system errors taken
 * through error codes instead of exceptions.
 */
#include "demo/DemoClips.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <system_error>

// POSIX leaves this declaration to the program. Passing it on gives the child the same
// environment.
extern char** environ;

namespace quill {
namespace {

constexpr int kSeconds = 4;

// Runs argv[0] (looked up in PATH) with stdin, stdout and stderr on /dev/null; true when it
// exits with status 0.
bool runQuietly(const std::vector<std::string>& arguments)
{
    // These pointers refer to the caller's strings, which outlive the spawn. The list must not be
    // empty, as its first entry names the program.
    std::vector<char*> argv;
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (int fd = 0; fd <= 2; ++fd)
        posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
    pid_t pid = 0;
    // Returns an error number instead of setting errno. A program that cannot be started may also
    // show up as a child that exits with 127, which the final status test turns into false.
    int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return false;
    int status = 0;
    // A signal can interrupt the wait, so EINTR means trying again; giving up there would leave
    // the child unreaped.
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

// The order matters beyond this class: DemoRecords pairs clip addresses with these entries by
// position.
const std::vector<DemoClips::Quality>& DemoClips::qualities()
{
    static const std::vector<Quality> list = {
        {"360p.mp4", "360p", 640, 360},
        {"720p.mp4", "720p", 1280, 720},
    };
    return list;
}

std::filesystem::path DemoClips::defaultFolder()
{
    // Only an absolute path counts; an unset, empty or relative value falls through to HOME.
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && *cache == '/')
        return std::filesystem::path(cache) / "quill" / "demo";
    if (const char* home = std::getenv("HOME"); home && *home == '/')
        return std::filesystem::path(home) / ".cache" / "quill" / "demo";
    return {};
}

// Checks that regular files exist, not what they contain. A file that cannot be examined counts as
// missing.
bool DemoClips::present(const std::filesystem::path& folder)
{
    std::error_code error;
    for (const Quality& q : qualities())
        if (!std::filesystem::is_regular_file(folder / q.file, error))
            return false;
    return true;
}

bool DemoClips::make(const std::filesystem::path& folder)
{
    if (folder.empty())
        return false;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    for (const Quality& q : qualities()) {
        const std::filesystem::path target = folder / q.file;
        // Finished clips are kept, so a call after a partial failure makes only what is still
        // missing.
        if (std::filesystem::is_regular_file(target, error))
            continue;
        // A private name per process: two demos making clips at once do not share a file.
        const std::filesystem::path partial = folder / (q.label + ".part" + std::to_string(getpid()) + ".mp4");
        const std::string size = std::to_string(q.width) + "x" + std::to_string(q.height);
        // The higher quality uses the richer test picture, so the chosen stream shows.
        const std::string picture = (q.height >= 720 ? "testsrc2" : "testsrc");
        // The picture source becomes, for example, "testsrc=duration=4:size=640x360:rate=25",
        // which is 100 frames. The partial name ends in .mp4 because ffmpeg picks the container
        // from the extension, and faststart puts the index first so that playback can begin before
        // the whole file has arrived.
        bool made = runQuietly({"ffmpeg", "-v", "error", "-nostdin", "-y",
                                "-f", "lavfi", "-i", picture + "=duration=" + std::to_string(kSeconds) + ":size=" + size + ":rate=25",
                                "-f", "lavfi", "-i", "sine=frequency=440:duration=" + std::to_string(kSeconds),
                                "-c:v", "libx264", "-preset", "ultrafast", "-crf", "32", "-pix_fmt", "yuv420p",
                                "-c:a", "aac", "-shortest", "-movflags", "+faststart", partial.string()});
        if (made)
            std::filesystem::rename(partial, target, error);
        // After a successful run, error holds the outcome of the rename, which resets it. The
        // removal below reuses the variable, so the result is settled before it.
        if (!made || error) {
            std::filesystem::remove(partial, error);
            return false;
        }
    }
    return present(folder);
}

} // namespace quill
