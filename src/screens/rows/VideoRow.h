#pragma once

#include "platform/foundation/Json.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/table/IndexPath.h"
#include "settings/Backend.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace quill {

class FeaturedTableViewCell;
class Image;
class TableView;
class ThumbnailTableViewCell;
class VideoRecord;
class ViewController;

// The row configuration shared by every video list, with its thumbnail loading.
//
// Threads: configure and everything a fetch does to cells, tables and the thumbnail cache run
// on the main thread; only the load and the decoding of a thumbnail run on the background
// global queue. A fetch holds the configured cell, the table and the screen until it ends;
// they are released on the main thread.
class VideoRow {
public:
    VideoRow() = delete;

    // "%d:0%d" / "%d:%d" of minutes and seconds; no hours (7200 reads "120:00"). A negative
    // length reads "0:00".
    static std::string durationText(std::int64_t seconds);
    // What the duration badge shows for a record: "LIVE" for a stream broadcast now (whose
    // length means nothing), else durationText of its length.
    static std::string badgeText(const VideoRecord& video);
    // The count grouped as the current locale groups it, then " views"; a negative count
    // reads as 0.
    static std::string viewsText(std::int64_t views);

    // How a screen reads its records.
    struct Source {
        Backend keys = Backend::Invidious; // whose keys (tablet trending: always Invidious)
        std::size_t thumbnailIndex = 3;    // the "videoThumbnails" entry (Invidious keys)
        std::string origin;                // scheme://host[:port] of the catalogue that sent the
                                           // records, for path-only thumbnail addresses
    };

    // Dequeues a FeaturedTableViewCell from table (or makes one when the table has none to
    // give), fills it from record in the row configuration's order and returns it:
    // placeholder "noimage", detail button disabled, spinner shown and spinning; duration,
    // detail button tag = row, title, creator, creator placement, views; then the thumbnail:
    // - found in the application's thumbnail cache under its absolute address: shown, spinner
    //   stopped and hidden, detail button enabled;
    // - otherwise a fetch starts (http and https addresses only; one already on the way for
    //   the address is joined, see ThumbnailLoads) and the cell is returned in its loading
    //   state. When it ends, on the main thread: an image that came goes into the cache;
    //   nothing else happens if the cell meanwhile holds another image than the placeholder,
    //   or if the row is no longer visible, or no image came; otherwise the image goes into
    //   the cell the table now shows for the row, that cell's detail button is enabled, and
    //   the configured cell's spinner stops.
    // A record of the wrong shape shows what it can ("0:00", "0 views", empty labels,
    // the placeholder). screen may be null.
    static std::shared_ptr<FeaturedTableViewCell> configure(TableView& table, const IndexPath& indexPath,
                                                            const JsonValue& record, const Source& source,
                                                            std::shared_ptr<ViewController> screen);

    // The origin (scheme://host[:port]) of an absolute address; "" when it has none
    // (URL::originOf).
    static std::string originOf(std::string_view url);

    // The thumbnail loading of configure, for every list whose cells share the thumbnail
    // frame (the subscriptions list too). showCachedThumbnail: when the application's
    // thumbnail cache holds url, shows it in cell, stops and hides the spinner, enables the
    // detail button and returns true; otherwise leaves cell alone. fetchThumbnail: the fetch
    // described at configure, for the row cell was configured for.
    static bool showCachedThumbnail(ThumbnailTableViewCell& cell, const std::string& url);
    // The load and decoding of one thumbnail, for a frame of that many points at scale
    // device pixels per point (Image::imageWithData): nullptr, with a log line naming the
    // address without its query, when nothing came, the bytes are no image or the picture
    // claims too many pixels. Blocks on the network: any thread but the main one.
    static std::shared_ptr<Image> loadThumbnail(const std::string& url, Size frame, double scale);
    static void fetchThumbnail(std::string url, std::shared_ptr<ThumbnailTableViewCell> cell,
                               std::shared_ptr<TableView> table, IndexPath indexPath,
                               std::shared_ptr<ViewController> screen);
    // For a list's prefetchRowsAtIndexPaths: starts the fetch configure would start for
    // record's row (decoded for a FeaturedTableViewCell on table's screen) unless its picture
    // is cached or on the way, so that it loads while the rows are laid out and drawn; the
    // row's configuration then joins it. Logs nothing: configure does.
    static void prefetchThumbnail(const TableView& table, const JsonValue& record, const Source& source);
};

} // namespace quill
