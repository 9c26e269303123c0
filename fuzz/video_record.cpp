// The video record reader on any JSON value with either backend's keys: every accessor, the
// list-entry reader with the input's own keys, and the records of a list or of "videos".
// Input: one byte choosing the indexes to read, then the JSON text.

#include "FuzzSupport.h"

#include "catalogue/VideoRecord.h"
#include "platform/foundation/Json.h"

#include <limits>

using namespace quill;
using fuzz::check;

namespace {

void readAll(const JsonValue& record, Backend backend, std::size_t index)
{
    VideoRecord r(record, backend);
    r.videoId();
    r.title();
    r.author();
    r.lengthSeconds();
    r.viewCount();
    r.detailIdentifier();
    for (std::size_t i : {std::size_t{0}, std::size_t{1}, std::size_t{3}, index, std::numeric_limits<std::size_t>::max()}) {
        r.thumbnailURL(i);
        r.streamURL(i);
        r.adaptiveFormatURL(i);
    }
    const bool wevidi = backend == Backend::Wevidi;
    for (std::int32_t defRes : {0, 1, -1, std::numeric_limits<std::int32_t>::min(), static_cast<std::int32_t>(index)}) {
        const std::size_t entry = wevidi ? (defRes == 0 ? 1 : 0) : (defRes != 0 ? 1 : 0);
        check(r.streamURLForDefRes(defRes) == r.streamURL(entry), "streamURLForDefRes picks another entry");
    }
    if (wevidi)
        check(!r.adaptiveFormatURL(0), "a Wevidi record has an adaptive format");

    // The list-entry reader with the keys the record itself holds.
    if (const auto* object = record.if_object()) {
        for (const auto& list : *object) {
            const auto* entries = list.value().if_array();
            for (std::size_t i = 0; entries && i < entries->size() && i < 8; ++i) {
                const auto* entry = (*entries)[i].if_object();
                if (!entry)
                    continue;
                for (const auto& member : *entry) {
                    auto s = VideoRecord::stringInList(record, list.key(), i, member.key());
                    check(s.has_value() == member.value().is_string(), "stringInList misses a string entry");
                    if (s)
                        check(*s == std::string_view(member.value().get_string()), "stringInList reads another text");
                }
            }
            VideoRecord::stringInList(record, list.key(), index, "url");
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const std::size_t index = data[0];
    auto value = Json::parseValue(fuzz::text(data + 1, size - 1));
    if (!value)
        return 0;
    for (Backend backend : {Backend::Invidious, Backend::Wevidi, Backend::Other}) {
        readAll(*value, backend, index);
        const JsonValue* videos = Json::find(*value, "videos");
        for (const JsonValue* list : {static_cast<const JsonValue*>(&*value), videos})
            if (const auto* entries = list ? list->if_array() : nullptr)
                for (const auto& entry : *entries)
                    readAll(entry, backend, index);
    }
    return 0;
}
