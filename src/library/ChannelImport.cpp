/*
 * Moves followed channels between a file and the store, reporting each result as a message for the
 * user. importFile() loads the file, lets read() pick the parser, and touches the store only after
 * the whole text has parsed and holds a channel. exportFile() goes the other way and only reads
 * the store.
 */
#include "library/ChannelImport.h"

#include "library/FollowedChannels.h"
#include "library/NewPipeSubscriptions.h"
#include "library/OpmlSubscriptions.h"
#include "library/TakeoutSubscriptions.h"
#include "platform/foundation/files/AtomicFile.h"
#include "platform/foundation/files/DataDirectory.h"
#include "platform/foundation/files/StoredFile.h"

#include <cerrno>
#include <cstring>

namespace quill {
namespace {

std::string counted(std::size_t n, const char* one, const char* many)
{
    // Zero takes the plural: 0 channels, 1 channel, 2 channels.
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

} // namespace

ImportedChannels ChannelImport::read(std::string_view text)
{
    // rest serves only to find the first telling character; the parsers get the untouched text,
    // byte-order mark included.
    std::string_view rest = text;
    if (rest.substr(0, 3) == "\xEF\xBB\xBF")
        rest.remove_prefix(3);
    const std::size_t first = rest.find_first_not_of(" \t\r\n");
    // Blank text gives a null character and so falls through to the CSV reader.
    const char lead = first == std::string_view::npos ? '\0' : rest[first];
    if (lead == '{' || lead == '[')
        return NewPipeSubscriptions::read(text);
    if (lead == '<')
        return OpmlSubscriptions::read(text);
    return TakeoutSubscriptions::read(text);
}

ChannelImport::Outcome ChannelImport::importFile(const std::filesystem::path& file, FollowedChannels& store)
{
    int err = 0;
    const std::optional<std::string> text = StoredFile::read(file, err);
    // ENOENT is tested on its own so that a missing file is reported even if the read hands back a
    // text, rather than being parsed as an empty one.
    if (!text || err == ENOENT)
        return {false, file.string() + " could not be read: " + std::strerror(err)};
    const ImportedChannels imported = read(*text);
    if (!imported.ok())
        return {false, file.string() + " (" + imported.format + "), " + imported.error + ". Nothing was imported."};
    std::string skipped;
    if (imported.skipped > 0)
        skipped = "; " + counted(imported.skipped, "entry", "entries") + " of other services or feeds left out";
    // Finding no channels counts as success, and the store is not written.
    if (imported.channels.empty())
        return {true, "No channels in " + file.string() + " (" + imported.format + ")" + skipped + "."};
    const auto merged = store.merge(imported.channels);
    if (!merged) {
        const std::string where = store.path().empty()
            ? std::string("a library folder (") + DataDirectory::kMissingReason + ")"
            : store.path().string();
        return {false, "The followed channels could not be saved to " + where + ". Nothing was imported."};
    }
    return {true, "Imported " + counted(merged->added, "channel", "channels") + " from " + imported.format + " ("
                      + std::to_string(merged->alreadyFollowed) + " already followed" + skipped + ")."};
}

ChannelImport::Outcome ChannelImport::exportFile(const std::filesystem::path& file, const FollowedChannels& store)
{
    // Taken once, so the number in the message matches the list written.
    const auto channels = store.channels();
    std::string error;
    if (!AtomicFile::write(file, NewPipeSubscriptions::write(channels), &error))
        return {false, "Not exported: " + error};
    return {true, "Exported " + counted(channels.size(), "channel", "channels") + " to " + file.string() + " ("
                      + NewPipeSubscriptions::kFormat + ")."};
}

} // namespace quill
