/*
 * Settles where the library's files live and hands out one history store and one channel store per
 * process. Each store takes its path when first asked for and keeps it, so a later setFolder
 * changes what folder() returns but not where an existing store writes.
 */
#include "library/Library.h"

#include "library/FollowedChannels.h"
#include "library/WatchHistory.h"
#include "platform/foundation/files/DataDirectory.h"
#include "platform/foundation/Log.h"


namespace quill {
namespace {

std::filesystem::path& chosenFolder()
{
    static std::filesystem::path folder;
    return folder;
}

// The file's path in the library folder; empty (a store without a file) when there is none.
std::filesystem::path fileNamed(const char* name)
{
    if (auto folder = Library::folder())
        return *folder / name;
    Log::write(std::string("library not available (") + DataDirectory::kMissingReason + "): " + name
               + " reads as empty and is not saved");
    return {};
}

} // namespace

void Library::setFolder(const std::filesystem::path& folder)
{
    chosenFolder() = folder;
}

std::optional<std::filesystem::path> Library::folder()
{
    // An empty path stands for no choice, so setFolder with one goes back to the data directory.
    if (!chosenFolder().empty())
        return chosenFolder();
    return DataDirectory::path();
}

WatchHistory& Library::history()
{
    // Never deleted, so the reference stays valid even for code that runs during static
    // destruction.
    static WatchHistory* history = new WatchHistory(fileNamed(WatchHistory::kFileName));
    return *history;
}

FollowedChannels& Library::channels()
{
    static FollowedChannels* channels = new FollowedChannels(fileNamed(FollowedChannels::kFileName));
    return *channels;
}

} // namespace quill
