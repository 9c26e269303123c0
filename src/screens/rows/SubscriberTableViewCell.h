#pragma once

#include "screens/rows/ThumbnailTableViewCell.h"

#include <memory>
#include <string>

namespace quill {

class ImageView;
class Label;

// A row of the subscriptions list: the channel's thumbnail (square, with a spinner over it
// while it loads), its title, "Subscribed on: <date>" beneath, and the detail button at the
// trailing edge. Rows are 79 points high. SubscriberTableViewController fills it; the cell
// owns its subviews, and the accessors hand out references valid for its life. Main thread.
class SubscriberTableViewCell : public ThumbnailTableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "SubscriberTableViewCell";
    static constexpr double kRowHeight = 79.0;
    static constexpr const char* kDetailButtonName = "Channel details";

    SubscriberTableViewCell(TableViewCellStyle style, std::string reuseIdentifier);
    ~SubscriberTableViewCell() override;

    Label& subscribedLabel() { return *subscribedLabel_; }
    ImageView& thumbImage() { return thumbnail(); }

    void layoutSubviews() override;
    // The row's visible texts in reading order: title, then the subscription date.
    std::string accessibilityLabel() const override;

private:
    std::shared_ptr<Label> subscribedLabel_;
};

} // namespace quill
