/*
 * Builds a fixed set of channels and videos from constant tables and answers lookups, orderings
 * and text searches over it. Each list is built by the first call that needs it and then kept, so
 * the pointers the queries hand out stay valid while the program runs. Videos refer to their
 * channel by index, while callers look things up by generated id. Ids come from fixed seeds, so
 * they are the same in each run.
 */
#include "demo/DemoCatalogue.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <sstream>

namespace quill {
namespace {

// Exactly 64 characters, which the mask 63 in makeId relies on: index 63 is the underscore, and
// the terminating zero at index 64 is never drawn.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// A stable identifier of the real shape: prefix, then characters of the URL-safe alphabet
// drawn from a small generator seeded by the number.
std::string makeId(const std::string& prefix, std::size_t length, std::uint32_t seed)
{
    std::string id = prefix;
    // Unsigned arithmetic wraps by definition, so the sequence is the same on each platform.
    std::uint32_t state = seed * 2654435761u + 12345u;
    // The length includes the prefix: "UC" with length 24 draws 22 characters.
    while (id.size() < length) {
        state = state * 1103515245u + 12345u;
        // Takes bits 16 to 21, because the low bits of such a generator repeat after very few
        // steps.
        id += kAlphabet[(state >> 16) & 63];
    }
    return id;
}

// The channel is an index into the list makeChannels() builds, so the order there and the numbers
// in this table must change together.
struct Title {
    const char* text;
    std::size_t channel;
};

// Titles by channel; several share words ("cats", "live", "basics") so searches find more than one.
const Title kTitles[] = {
    {"Sourdough in Ten Steps", 0}, {"Knife Skills for Beginners", 0}, {"One-Pot Lentil Soup", 0},
    {"Cast Iron Care", 0}, {"Bread Without Kneading", 0}, {"Tomato Sauce Three Ways", 0},
    {"Cats in the Kitchen", 0},
    {"How Rockets Stay Upright", 1}, {"A Year on Mars in 60 Seconds", 1}, {"Building a Cloud Chamber", 1},
    {"The Moon Through a Backyard Telescope", 1}, {"Why the Sky Is Blue", 1},
    {"Orbital Mechanics Explained", 1}, {"Live: Meteor Shower Watch", 1},
    {"Hiking the Coast Path", 2}, {"Packing Light for Three Days", 2}, {"Night Walk in the Forest", 2},
    {"Mountain Hut Breakfast", 2}, {"Rain Gear Tested", 2}, {"Cats of the Harbour Town", 2},
    {"Trail Running Basics", 2},
    {"Writing a Tiny Game Engine", 3}, {"Pixel Art Speedrun", 3}, {"Debugging a Crash Live", 3},
    {"Cats & Dogs: A Platformer", 3}, {"Shaders from Scratch", 3}, {"Ten Years of Game Jams", 3},
    {"Morning Piano", 4}, {"Sea Shanty Session", 4}, {"Guitar Loop Jam", 4},
    {"Lo-fi Beats to Code To", 4}, {"Drum Practice Basics", 4}, {"Full Concert: Harbour Live", 4},
    {"Fixing a Lawn Mower", 5}, {"Carburettor Cleaning", 5}, {"Chainsaw Chain Sharpening", 5},
    {"Restoring an Old Moped", 5}, {"Two-Stroke vs Four-Stroke", 5}, {"Quick Tip: Spark Plugs", 5},
    {"Engine Rebuild Time-lapse", 5},
};

// Spread wide on purpose: the rows' duration and views texts meet every form.
const std::int64_t kLengths[] = {7, 45, 125, 312, 600, 905, 1500, 3725, 5400, 19, 61, 254, 4210, 733};
// Twelve entries, stepped through five at a time in makeVideos(). Five and twelve share no factor,
// so twelve videos in a row use each count once; a new length should keep that property.
const std::int64_t kViews[] = {12, 87, 430, 1200, 15800, 240000, 1300000, 4800000, 52, 9100, 76000, 2250000};

// DemoRecords.cpp repeats this number to work out its relative dates, so both must change
// together.
const std::int64_t kNewest = 1717200000; // a fixed moment, so answers do not change between runs

std::vector<DemoChannel> makeChannels()
{
    const std::pair<const char*, std::uint32_t> named[] = {
        {"Quiet Kitchen", 0xC0504D}, {"Orbit Lab", 0x1F4E79}, {"Trail Notes", 0x4F7942},
        {"Pixel Forge", 0x7030A0}, {"Harbour Sounds", 0x008080}, {"Small Engines", 0xB8860B},
    };
    std::vector<DemoChannel> channels;
    // Seeds 100 to 105 go to these channels, 1 to 40 to the videos and 500 upwards to the
    // subscription-only channels. The ranges must stay apart, since equal seeds with the same
    // prefix and length give equal ids.
    std::uint32_t seed = 100;
    for (const auto& [name, colour] : named)
        channels.push_back({makeId("UC", 24, seed++), name, colour});
    return channels;
}

std::vector<DemoVideo> makeVideos()
{
    std::vector<DemoVideo> videos;
    std::uint32_t n = 0;
    for (const Title& title : kTitles) {
        DemoVideo video;
        video.id = makeId("", 11, n + 1);
        video.title = title.text;
        video.channel = title.channel;
        video.lengthSeconds = kLengths[n % std::size(kLengths)];
        // Video 0 takes entry 0 (12 views), video 1 entry 5 (240000) and video 2 entry 10 (76000).
        video.viewCount = kViews[(n * 5) % std::size(kViews)];
        // Three days and up to six hours apart, so table order is also newest first. Video 8 is 24
        // days and one hour older than video 0.
        video.published = kNewest - std::int64_t(n) * 86400 * 3 - std::int64_t(n % 7) * 3600;
        videos.push_back(std::move(video));
        ++n;
    }
    return videos;
}

std::vector<DemoChannel> makeSubscribedChannels()
{
    // A copy, so the catalogue's own channels come first and keep their ids.
    std::vector<DemoChannel> all = DemoCatalogue::channels();
    const char* words[] = {"Atlas", "Birch", "Comet", "Delta", "Ember", "Fjord", "Gale", "Heron", "Iris",
                           "Juniper", "Kelp", "Lumen", "Maple"};
    // 62 in all: a first page of 50 and a second of 12.
    for (std::uint32_t i = 0; all.size() < 62; ++i) {
        std::ostringstream name;
        // The words repeat after 13 channels and the number keeps the names apart: i = 13 gives
        // "Atlas Channel 14".
        name << words[i % std::size(words)] << " Channel " << (i + 1);
        // Both constants in the product are multiples of 0x010101, so the result is a grey whose
        // level is 0x40 plus (19 * i) % 128. For i = 7 that is 133 % 128 = 5, giving 0x454545.
        all.push_back({makeId("UC", 24, 500 + i), name.str(), 0x404040u + (i * 0x131313u) % 0x808080u});
    }
    return all;
}

// A plain substring test, so "cat" also finds "cats". Both sides must already be lower case.
bool containsWord(const std::string& haystack, const std::string& word)
{
    return haystack.find(word) != std::string::npos;
}

// Splits at white space; blank text gives an empty list, which the callers use to recognise a
// query with nothing in it.
std::vector<std::string> words(const std::string& text)
{
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string w; in >> w;)
        result.push_back(w);
    return result;
}

} // namespace

std::uint32_t DemoCatalogue::thumbnailColour(const DemoVideo& video)
{
    // A stable shade per video (not std::hash: that may differ between builds).
    std::uint32_t sum = 0;
    for (char c : video.id)
        sum = sum * 31u + static_cast<unsigned char>(c);
    // The mask clears the bits worth 0x30 in each colour byte, which makes room for a shade of 0
    // to 0x2F. The largest byte is 0xCF + 0x2F = 0xFE, so nothing carries into the next colour.
    // Quiet Kitchen's 0xC0504D becomes 0xC0404D before the shade is added.
    return (channels()[video.channel].colour & 0xCFCFCFu) + (sum % 0x30u) * 0x010101u;
}

std::string DemoCatalogue::lowercase(std::string_view text)
{
    std::string out(text);
    // The cast to unsigned char is needed because std::tolower is undefined for negative values
    // other than EOF, which a plain char can hold for non-ASCII bytes.
    for (char& c : out)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

const std::vector<DemoChannel>& DemoCatalogue::channels()
{
    // A function-local static is initialised once even when several threads arrive together.
    static const std::vector<DemoChannel> channels = makeChannels();
    return channels;
}

const std::vector<DemoVideo>& DemoCatalogue::videos()
{
    static const std::vector<DemoVideo> videos = makeVideos();
    return videos;
}

const std::vector<DemoChannel>& DemoCatalogue::subscribedChannels()
{
    static const std::vector<DemoChannel> all = makeSubscribedChannels();
    return all;
}

const DemoVideo* DemoCatalogue::video(std::string_view id)
{
    for (const DemoVideo& v : videos())
        if (v.id == id)
            return &v;
    return nullptr;
}

// Searches the subscription list, which covers both kinds of channel. The result points at a copy
// there, not into channels(), so compare channels by id and not by address.
const DemoChannel* DemoCatalogue::channel(std::string_view id)
{
    for (const DemoChannel& c : subscribedChannels())
        if (c.id == id)
            return &c;
    return nullptr;
}

std::vector<const DemoVideo*> DemoCatalogue::trending()
{
    // Every third video first, then the rest: channels interleave as on a real trending page.
    std::vector<const DemoVideo*> list;
    const auto& all = videos();
    // With 40 videos this gives 0, 3, ... 39, then 1, 4, ... 37, then 2, 5, ... 38, so each video
    // appears once.
    for (std::size_t start = 0; start < 3; ++start)
        for (std::size_t i = start; i < all.size(); i += 3)
            list.push_back(&all[i]);
    return list;
}

std::vector<const DemoVideo*> DemoCatalogue::mostViewed()
{
    std::vector<const DemoVideo*> list;
    for (const DemoVideo& v : videos())
        list.push_back(&v);
    // View counts repeat every twelve videos, so ties are common; the stable sort leaves them in
    // catalogue order. Videos 11, 23 and 35 share the top count and come first in that order.
    std::stable_sort(list.begin(), list.end(),
                     [](const DemoVideo* a, const DemoVideo* b) { return a->viewCount > b->viewCount; });
    return list;
}

std::vector<const DemoVideo*> DemoCatalogue::videosOf(std::string_view channelId)
{
    std::vector<const DemoVideo*> list;
    // An unknown id, or that of a subscription-only channel, matches no video and gives an empty
    // list.
    for (const DemoVideo& v : videos())
        if (channels()[v.channel].id == channelId)
            list.push_back(&v);
    std::stable_sort(list.begin(), list.end(),
                     [](const DemoVideo* a, const DemoVideo* b) { return a->published > b->published; });
    return list;
}

std::vector<const DemoVideo*> DemoCatalogue::search(std::string_view text)
{
    std::vector<const DemoVideo*> list;
    const std::vector<std::string> wanted = words(lowercase(text));
    // Needed because std::all_of is true for an empty range: without this return, blank text would
    // match the whole catalogue.
    if (wanted.empty())
        return list;
    for (const DemoVideo& v : videos()) {
        // Title and channel name are searched as one text, so "bread quiet" finds "Bread Without
        // Kneading" from Quiet Kitchen. The space between them stops a word from matching across
        // the join.
        const std::string haystack = lowercase(v.title + " " + channels()[v.channel].name);
        if (std::all_of(wanted.begin(), wanted.end(), [&](const std::string& w) { return containsWord(haystack, w); }))
            list.push_back(&v);
    }
    return list;
}

std::vector<std::string> DemoCatalogue::suggestions(std::string_view text)
{
    std::vector<std::string> result;
    const std::string prefix = lowercase(text);
    // Tests for blank text only; the prefix itself keeps its spaces, so "cats " with a trailing
    // space still asks for a complete word.
    if (words(prefix).empty())
        return result;
    std::set<std::string> seen;
    auto offer = [&](const std::string& candidate) {
        const std::string lower = lowercase(candidate);
        // Searching backwards from position 0 can only match at the start. The second test finds
        // later words by the space before them: "live" matches "live: meteor shower watch" and
        // "debugging a crash live".
        bool matches = lower.rfind(prefix, 0) == 0 || lower.find(" " + prefix) != std::string::npos;
        // The insert comes last, so a candidate is recorded as seen only when it matches and there
        // is still room.
        if (matches && result.size() < 10 && seen.insert(lower).second)
            result.push_back(lower);
    };
    for (const DemoVideo& v : videos())
        offer(v.title);
    for (const DemoChannel& c : channels())
        offer(c.name);
    return result;
}

} // namespace quill
