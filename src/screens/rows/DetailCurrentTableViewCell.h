#pragma once

#include "platform/ui/table/TableViewCell.h"

#include <memory>
#include <optional>
#include <string>

namespace quill {

class Label;

// The detail screen's row: it carries a video's description, tags, category and date added
// and a views label, none of which it shows. Main thread only.
class DetailCurrentTableViewCell : public TableViewCell {
public:
    using TableViewCell::TableViewCell;

    const std::optional<std::string>& videoDescription() const { return videoDescription_; }
    void setVideoDescription(std::optional<std::string> value) { videoDescription_ = std::move(value); }
    const std::optional<std::string>& videoTags() const { return videoTags_; }
    void setVideoTags(std::optional<std::string> value) { videoTags_ = std::move(value); }
    const std::optional<std::string>& videoCategory() const { return videoCategory_; }
    void setVideoCategory(std::optional<std::string> value) { videoCategory_ = std::move(value); }
    const std::optional<std::string>& videoAdded() const { return videoAdded_; }
    void setVideoAdded(std::optional<std::string> value) { videoAdded_ = std::move(value); }
    const std::shared_ptr<Label>& viewsLabel() const { return viewsLabel_; }
    void setViewsLabel(std::shared_ptr<Label> label) { viewsLabel_ = std::move(label); }

private:
    std::optional<std::string> videoDescription_;
    std::optional<std::string> videoTags_;
    std::optional<std::string> videoCategory_;
    std::optional<std::string> videoAdded_;
    std::shared_ptr<Label> viewsLabel_;
};

} // namespace quill
