#pragma once

#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace quill {

class ActivityIndicatorView;
class Button;
class ImageView;
class Label;

// A row of the subscriptions list: the channel's thumbnail (square, with a spinner over it
// while it loads), its title, "Subscribed on: <date>" beneath, and the detail button at the
// trailing edge. Rows are 79 points high. SubscriberTableViewController fills it; the cell
// owns its subviews, and the accessors hand out references valid for its life. Main thread.
class SubscriberTableViewCell : public TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "SubscriberTableViewCell";
    static constexpr double kRowHeight = 79.0;
    static constexpr const char* kDetailButtonName = "Channel details";

    SubscriberTableViewCell(TableViewCellStyle style, std::string reuseIdentifier);
    ~SubscriberTableViewCell() override;

    Label& titleLabel() { return *titleLabel_; }
    Label& subscribedLabel() { return *subscribedLabel_; }
    ImageView& thumbImage() { return *thumbImage_; }
    ActivityIndicatorView& loadingIndicator() { return *loadingIndicator_; }
    Button& detailButton() { return *detailButton_; }

    void layoutSubviews() override;
    // The row's visible texts in reading order: title, then the subscription date.
    std::string accessibilityLabel() const override;

private:
    std::shared_ptr<ImageView> thumbImage_;
    std::shared_ptr<ActivityIndicatorView> loadingIndicator_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<Label> subscribedLabel_;
    std::shared_ptr<Button> detailButton_;
};

} // namespace quill
