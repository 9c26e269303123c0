// Parse and filter of an Invidious search response of about 2 MB: the part of
// InvidiousAPI::getSearchResultsFor that runs after the body arrived.
// Figures: time per iteration (Google Benchmark), and memory: the peak of live heap bytes
// during one parse+filter (counted by the replaced global operator new/delete) and the
// process's peak resident set before and after the runs (getrusage ru_maxrss).
#include "catalogue/InvidiousAPI.h"
#include "platform/foundation/Json.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <new>
#include <string>
#include <string_view>

namespace {

// Sum of the sizes asked for and not yet freed, headers left out. Relaxed order is enough for both
// counters, since they guard no other data.
std::atomic<std::size_t> liveBytes{0};
// Highest value of liveBytes since the last reset. BM_SearchParseAndFilter lowers it to the
// current live count before each parse, so it describes one iteration and not the whole process.
std::atomic<std::size_t> peakBytes{0};

void noteAllocation(std::size_t size)
{
    // fetch_add returns the value before the addition, so size is added again to get this thread's
    // new total.
    std::size_t now = liveBytes.fetch_add(size, std::memory_order_relaxed) + size;
    std::size_t peak = peakBytes.load(std::memory_order_relaxed);
    // A failed exchange reloads peak with the stored value, so the loop ends once this thread's
    // total is recorded or another thread has stored one at least as high.
    while (now > peak && !peakBytes.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
    }
}

// Each block carries its size in front so that delete can count it off.
constexpr std::size_t kHeader = alignof(std::max_align_t);

// Returns the address kHeader bytes into the malloc block. Moving by exactly the strictest
// fundamental alignment keeps the result as well aligned as malloc's own, and a request for 0
// bytes still yields a distinct non-null pointer.
void* countedAllocate(std::size_t size)
{
    void* block = std::malloc(size + kHeader);
    if (!block)
        throw std::bad_alloc();
    *static_cast<std::size_t*>(block) = size;
    noteAllocation(size);
    return static_cast<char*>(block) + kHeader;
}

// Accepts only pointers from countedAllocate, because it steps back kHeader bytes to find both the
// stored size and the address malloc gave.
void countedFree(void* pointer) noexcept
{
    // Deleting null must do nothing, and there is no header in front of it to read.
    if (!pointer)
        return;
    void* block = static_cast<char*>(pointer) - kHeader;
    // The size has to be read before the block is freed, as it lives inside it.
    liveBytes.fetch_sub(*static_cast<std::size_t*>(block), std::memory_order_relaxed);
    std::free(block);
}

// Linux gives ru_maxrss in KiB. It is a high-water mark that does not fall when memory is freed.
long maxResidentKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// A search answer as an Invidious instance gives it: videos with thumbnails and
// descriptions, with some channels and playlists (no "lengthSeconds") and live streams
// ("lengthSeconds" 0) among them, which the filter removes.
void append(std::string& body, std::initializer_list<std::string_view> pieces)
{
    // The pieces are views, so temporaries such as std::to_string(...) in a call must live until
    // it returns; they do, lasting to the end of the calling statement.
    for (auto piece : pieces)
        body.append(piece);
}

// Records repeat in tens: index 9 is a channel, index 4 a live stream of length 0, the other eight
// ordinary videos. Size is checked before each record, so the body can pass the target by about
// one record.
std::string makeSearchResponse(std::size_t targetBytes)
{
    static constexpr std::string_view kQualities[] = {"maxres", "maxresdefault", "sddefault", "high", "medium",
                                                      "default", "start", "middle", "end"};
    std::string body = "[";
    for (int i = 0; body.size() < targetBytes; ++i) {
        // The comma goes in front of every record but the first, since JSON allows none after the
        // last.
        if (i)
            body += ',';
        const std::string number = std::to_string(i);
        const std::string id = "vid" + std::to_string(100000000 + i);
        if (i % 10 == 9) {
            append(body, {R"({"type":"channel","author":"Channel )", number, R"(","authorId":"UC)", id,
                          R"(","subCount":12345,"videoCount":321,"description":"A channel about things."})"});
            continue;
        }
        // Ordinary lengths run from 60 to 3659 seconds and so are never 0: record 5 gets 65,
        // record 3600 gets 60 again, record 14 gets 0.
        const std::string length = std::to_string(i % 10 == 4 ? 0 : 60 + i % 3600);
        append(body, {R"({"type":"video","title":"Search result number )", number,
                      R"( with a reasonably long title","videoId":")", id, R"(","author":"Author )",
                      std::to_string(i % 97),
                      R"(","authorId":"UCabcdefghijklmnopqrstuv","authorUrl":"/channel/UCabcdefghijklmnopqrstuv",)"
                      R"("videoThumbnails":[)"});
        // The bound must match the number of kQualities entries. Sizes grow from 120x90 at q = 0
        // to 1080x810 at q = 8.
        for (int q = 0; q < 9; ++q) {
            const std::string width = std::to_string(120 * (q + 1));
            const std::string height = std::to_string(90 * (q + 1));
            append(body, {q ? "," : "", R"({"quality":")", kQualities[q], R"(","url":"https://example.invalid/vi/)", id,
                          "/", kQualities[q], R"(.jpg","width":)", width, R"(,"height":)", height, "}"});
        }
        const std::string views = std::to_string(1000 + i * 37);
        append(body, {R"(],"description":"A description of this video that goes on for a while, as they do.",)",
                      R"("descriptionHtml":"A description of this video that goes on for a while, as they do.",)",
                      R"("viewCount":)", views, R"(,"published":1700000000,"publishedText":"2 weeks ago",)",
                      R"("lengthSeconds":)", length, R"(,"liveNow":false,"premium":false,"isUpcoming":false})"});
    }
    body += "]";
    return body;
}

// Built on the first call and kept, so every benchmark parses the same text. main calls it first,
// which keeps the building out of the timings.
const std::string& searchResponse()
{
    static const std::string body = makeSearchResponse(2 * 1024 * 1024);
    return body;
}

void BM_SearchParseAndFilter(benchmark::State& state)
{
    const std::string& body = searchResponse();
    std::size_t kept = 0;
    std::size_t peakAboveStart = 0;
    for (auto _ : state) {
        const std::size_t start = liveBytes.load();
        // Without this reset a higher peak from earlier work would hide this iteration's. With 3
        // MiB live at the start and a peak of 10 MiB, the figure is 7 MiB.
        peakBytes.store(start);
        // The parsed document is a temporary that lasts until this statement ends, so the peak
        // covers the parse and the filter together.
        auto results = quill::InvidiousAPI::filterSearchResults(quill::Json::parse(body));
        kept = results ? results->as_array().size() : 0;
        peakAboveStart = peakBytes.load() - start;
        benchmark::DoNotOptimize(results);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
    // Both counters hold the last iteration's values, not an average.
    state.counters["records_kept"] = static_cast<double>(kept);
    state.counters["peak_heap_MiB"] = static_cast<double>(peakAboveStart) / (1024.0 * 1024.0);
}
BENCHMARK(BM_SearchParseAndFilter)->Unit(benchmark::kMillisecond);

// The parse alone, to show what the filter adds.
void BM_SearchParseOnly(benchmark::State& state)
{
    const std::string& body = searchResponse();
    for (auto _ : state) {
        auto parsed = quill::Json::parse(body);
        benchmark::DoNotOptimize(parsed);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
}
BENCHMARK(BM_SearchParseOnly)->Unit(benchmark::kMillisecond);

} // namespace

// All forms share the one header layout, so any of these deletes can free what either new
// returned. The sized deletes ignore their argument because the header already holds the size.
void* operator new(std::size_t size) { return countedAllocate(size); }
void* operator new[](std::size_t size) { return countedAllocate(size); }
void operator delete(void* pointer) noexcept { countedFree(pointer); }
void operator delete[](void* pointer) noexcept { countedFree(pointer); }
void operator delete(void* pointer, std::size_t) noexcept { countedFree(pointer); }
void operator delete[](void* pointer, std::size_t) noexcept { countedFree(pointer); }

int main(int argc, char** argv)
{
    const std::string& body = searchResponse();
    auto records = quill::Json::parse(body);
    std::printf("response: %.2f MiB, %zu records\n", body.size() / (1024.0 * 1024.0),
                records ? records->as_array().size() : 0);
    // Frees the parsed tree so that it is not live during the runs. The peak resident set still
    // includes this parse, so the "before" figure already covers one.
    records.reset();

    const long rssBefore = maxResidentKiB();
    // Takes the library's own flags out of argv before the runs.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const long rssAfter = maxResidentKiB();
    std::printf("peak resident set: %.1f MiB before the runs, %.1f MiB after (ru_maxrss)\n", rssBefore / 1024.0,
                rssAfter / 1024.0);
    return 0;
}
