#pragma once

#include "platform/foundation/Json.h"
#include "platform/media/PlayerViewController.h"
#include "settings/Backend.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quill {

// What a video record offers the player beyond the one stream the session or the stored
// lists choose: the sound for a stream that carries pictures only, the qualities to switch
// between and the caption tracks. Reads the record only (Invidious "formatStreams",
// "adaptiveFormats" and "captions"; Wevidi "sources"); pure functions, any thread.
class VideoStreams {
public:
    VideoStreams() = delete;

    // An entry's "type" ("video/mp4; codecs=\"avc1.4d401e\""): a video type whose codecs
    // are all video codecs is pictures only; an "audio/" type is sound only. A type without
    // codecs is neither (it is played as it is).
    static bool isVideoOnly(const JsonValue& entry);
    static bool isAudioOnly(const JsonValue& entry);

    // The sound to play with a pictures-only entry: the "url" of the sound-only entry of the
    // record's "adaptiveFormats" in the entry's container ("audio/mp4" with "video/mp4")
    // where there is one, else of any container; of these the highest "bitrate". Empty for
    // an entry that is not pictures only, or when the record has no such sound.
    static std::string soundFor(const JsonValue& record, const JsonValue& entry);

    // The entry of a list of the record whose address field holds url, or nullptr.
    static const JsonValue* entryWithURL(const JsonValue& record, std::string_view listKey, std::string_view urlKey,
                                         std::string_view url);

    // The player's qualities: Wevidi every "sources" entry by its "label"; Invidious every
    // "formatStreams" entry by its "qualityLabel", then each pictures-only quality of
    // "adaptiveFormats" not named yet (the mp4 entry of a label first), paired with
    // soundFor. Highest first; only http and https addresses. The stream chosen already
    // (url and its sound) is the selected one, put in when no entry names it.
    struct Qualities {
        std::vector<PlayerViewController::Quality> list;
        std::size_t selected = 0;
    };
    static Qualities qualities(const JsonValue& record, Backend backend, const std::string& chosenURL,
                               const std::string& chosenAudioURL);

    // The caption tracks of an Invidious record's "captions" ("label", "language_code",
    // "url"), their addresses made absolute against base, the API base of the instance that
    // sent the record, as thumbnails are (URL::recordAddress). Entries without a label or an
    // http(s) address are left out; Wevidi records have none.
    static std::vector<PlayerViewController::Caption> captions(const JsonValue& record, Backend backend,
                                                               std::string_view base);
};

} // namespace quill
