/*
 * Fills a folder with sample media clips by running ffmpeg once per clip, and checks whether such
 * a folder is complete. make() writes each clip under a temporary name, renames it into place and
 * records the set name last; present() then needs both that name and all the clips. The folder
 * itself is the only record of progress, so a later make() can pick up from what it finds there.
 */
#include "demo/DemoClips.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <system_error>

extern char** environ;

namespace quill {
namespace {

// Written last into the folder: names the set the clips there belong to. Clips of another
// set (an older, shorter one under the same names) are made again.
constexpr const char* kSetFile = "clips.set";
// Clips in a folder with this name are kept on their existence alone. A change to the ffmpeg
// arguments or the clip length therefore reaches existing folders only if this name changes too.
constexpr const char* kSetName = "30s-muxed-pictures-sound-1";

// Runs argv[0] (looked up in PATH) with stdin, stdout and stderr on /dev/null; true when it
// exits with status 0.
bool runQuietly(const std::vector<std::string>& arguments)
{
    // The pointers refer into the strings of arguments, which outlive the call, and the list must
    // end with a null pointer.
    std::vector<char*> argv;
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (int fd = 0; fd <= 2; ++fd)
        posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
    pid_t pid = 0;
    // The result is an error number, not -1 with errno. A program that cannot be found gives
    // either an error here or exit status 127 from the child; both end as false.
    int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return false;
    int status = 0;
    // A signal can interrupt the wait. Without the retry a clip still being made would count as
    // failed and the child would not be reaped.
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return false;
    // The exit status means something only after a normal exit, so a child killed by a signal
    // counts as failed.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool isCurrentSet(const std::filesystem::path& folder)
{
    // A missing or unreadable file leaves name empty, which does not match the set name.
    std::ifstream in(folder / kSetFile);
    std::string name;
    std::getline(in, name);
    return name == kSetName;
}

// The ffmpeg arguments that make clip into output. Pictures-only and sound clips are copied
// out of the muxed clip of their size (made first), so each picture is encoded once.
std::vector<std::string> ffmpegArguments(const DemoClips::Clip& clip, const std::filesystem::path& folder,
                                         const std::string& output)
{
    const std::string seconds = std::to_string(DemoClips::kSeconds);
    std::vector<std::string> args = {"ffmpeg", "-v", "error", "-nostdin", "-y"};
    auto muxedOfHeight = [&](int height) -> std::string {
        for (const auto& c : DemoClips::clips(DemoClips::Kind::Muxed))
            if (c.height == height)
                return (folder / c.file).string();
        return {};
    };
    // For sound clips this is "0x0", but their case below does not use the picture.
    const std::string size = std::to_string(clip.width) + "x" + std::to_string(clip.height);
    // The higher qualities use the richer test picture, so the chosen stream shows.
    const std::string picture = (clip.height >= 720 ? "testsrc2" : "testsrc") + std::string("=duration=") + seconds
        + ":size=" + size + ":rate=25";
    const std::vector<std::string> encodePicture = {"-c:v", "libx264", "-preset", "ultrafast", "-crf", "32",
                                                    "-pix_fmt", "yuv420p"};
    switch (clip.kind) {
    case DemoClips::Kind::Muxed:
        args.insert(args.end(), {"-f", "lavfi", "-i", picture, "-f", "lavfi", "-i",
                                 "sine=frequency=440:duration=" + seconds});
        args.insert(args.end(), encodePicture.begin(), encodePicture.end());
        args.insert(args.end(), {"-c:a", "aac", "-shortest"});
        break;
    case DemoClips::Kind::PictureOnly:
        // The 360 and 720 clips have a muxed clip of the same height to copy from; 1080 has none
        // and is encoded from the test picture.
        if (std::string muxed = muxedOfHeight(clip.height); !muxed.empty()) {
            args.insert(args.end(), {"-i", muxed, "-an", "-c:v", "copy"});
        } else {
            args.insert(args.end(), {"-f", "lavfi", "-i", picture, "-an"});
            args.insert(args.end(), encodePicture.begin(), encodePicture.end());
        }
        break;
    case DemoClips::Kind::Sound:
        // The "aac" sound is copied from the first muxed clip, 360p.mp4, so the list must hold at
        // least one muxed clip. The other sound clip needs a different codec and is encoded from a
        // fresh tone.
        if (clip.label == "aac")
            args.insert(args.end(), {"-i", muxedOfHeight(DemoClips::clips(DemoClips::Kind::Muxed).front().height), "-vn",
                                     "-c:a", "copy"});
        else
            args.insert(args.end(), {"-f", "lavfi", "-i", "sine=frequency=440:duration=" + seconds, "-c:a", "libopus",
                                     "-b:a", "64k"});
        break;
    }
    // This option belongs to the MP4 family and moves the index to the front, so playback can
    // start before the whole file is read. The WebM clip goes without it.
    if (clip.kind != DemoClips::Kind::Sound || clip.label == "aac")
        args.insert(args.end(), {"-movflags", "+faststart"});
    // ffmpeg applies options to the next file named, so the output has to come after all of them.
    args.push_back(output);
    return args;
}

} // namespace

// The order matters: make() works from top to bottom, and later entries read the muxed clips from
// the folder, so those must stay first.
const std::vector<DemoClips::Clip>& DemoClips::clips()
{
    static const std::vector<Clip> list = {
        {"360p.mp4", "360p", 640, 360, Kind::Muxed},
        {"720p.mp4", "720p", 1280, 720, Kind::Muxed},
        {"360p-video.mp4", "360p", 640, 360, Kind::PictureOnly},
        {"720p-video.mp4", "720p", 1280, 720, Kind::PictureOnly},
        {"1080p-video.mp4", "1080p", 1920, 1080, Kind::PictureOnly},
        {"audio.m4a", "aac", 0, 0, Kind::Sound},
        {"audio.webm", "opus", 0, 0, Kind::Sound},
    };
    return list;
}

std::vector<DemoClips::Clip> DemoClips::clips(Kind kind)
{
    std::vector<Clip> out;
    for (const Clip& clip : clips())
        if (clip.kind == kind)
            out.push_back(clip);
    return out;
}

std::filesystem::path DemoClips::defaultFolder()
{
    // Only absolute paths are accepted. "/var/c" gives "/var/c/quill/demo", while a relative value
    // falls through to HOME; with neither usable the path is empty, which make() refuses.
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && *cache == '/')
        return std::filesystem::path(cache) / "quill" / "demo";
    if (const char* home = std::getenv("HOME"); home && *home == '/')
        return std::filesystem::path(home) / ".cache" / "quill" / "demo";
    return {};
}

bool DemoClips::present(const std::filesystem::path& folder)
{
    std::error_code error;
    if (!isCurrentSet(folder))
        return false;
    for (const Clip& clip : clips())
        if (!std::filesystem::is_regular_file(folder / clip.file, error))
            return false;
    return true;
}

bool DemoClips::make(const std::filesystem::path& folder)
{
    if (folder.empty())
        return false;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // Read once before the loop: in a current folder only the missing clips are made, in any other
    // folder all of them are made again.
    const bool current = isCurrentSet(folder);
    for (const Clip& clip : clips()) {
        const std::filesystem::path target = folder / clip.file;
        if (current && std::filesystem::is_regular_file(target, error))
            continue;
        // A private name per process: two demos making clips at once do not share a file.
        const std::filesystem::path partial = folder / (clip.file + ".part" + std::to_string(getpid()) + target.extension().string());
        // ffmpeg picks the container from the extension, so the temporary name ends with the real
        // one: in process 42, 360p.mp4 is first written as 360p.mp4.part42.mp4.
        bool made = runQuietly(ffmpegArguments(clip, folder, partial.string()));
        if (made)
            std::filesystem::rename(partial, target, error);
        // A successful rename clears error, so a value left by the file check above does not count
        // as a failure here.
        if (!made || error) {
            std::filesystem::remove(partial, error);
            return false;
        }
    }
    // Reached only when all clips are in place. A run that stops earlier leaves the old name or
    // none, so the next run does not take a mixed set for a current one.
    if (!current) {
        const std::filesystem::path partial = folder / (std::string(kSetFile) + ".part" + std::to_string(getpid()));
        // The temporary stream is closed at the end of this statement, so the name is written out
        // before the rename.
        std::ofstream(partial) << kSetName << "\n";
        std::filesystem::rename(partial, folder / kSetFile, error);
    }
    // Reading the folder back also catches a set file that could not be written or renamed.
    return present(folder);
}

} // namespace quill
