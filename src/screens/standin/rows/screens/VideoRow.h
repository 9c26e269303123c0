/*
 * Declares the static functions that turn a video record into a filled table row. A screen builds
 * a Source, using originOf for its origin, and passes it to configure with each record.
 */
#pragma once

// Stand-in with the agreed interface, until the real row configuration lands.
#include "platform/foundation/Json.h"
#include "platform/ui/IndexPath.h"
#include "screens/FeaturedTableViewCell.h"
#include "settings/Backend.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace quill {

class TableView;
class ViewController;

class VideoRow {
public:
    static std::string durationText(std::int64_t seconds);
    static std::string viewsText(std::int64_t views);
    struct Source {
        // Has no default value, so a screen must name the keys when it builds a Source.
        Backend keys;
        std::size_t thumbnailIndex = 3;
        std::string origin;
    };
    // The cell is filled when this returns, so the caller can still adjust it, for example hide
    // its button.
    static std::shared_ptr<FeaturedTableViewCell> configure(TableView& table, const IndexPath& indexPath,
                                                            const JsonValue& record, const Source& source,
                                                            std::shared_ptr<ViewController> screen);
    static std::string originOf(std::string_view url);
};

} // namespace quill
