#pragma once

#include "platform/ui/View.h"

#include <optional>

namespace quill {

// A spinning indicator of work in progress. Hidden while stopped unless
// hidesWhenStopped is turned off. Main thread only.
class ActivityIndicatorView : public View {
public:
    enum class Style { Medium, Large };

    explicit ActivityIndicatorView(Style style = Style::Medium);
    ~ActivityIndicatorView() override;

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const;
    bool hidesWhenStopped() const;
    void setHidesWhenStopped(bool hides);
    Style style() const;
    // The spokes' colour; nothing: the secondary text colour.
    void setColor(std::optional<Color> color);
    std::optional<Color> color() const;

    Size sizeThatFits(Size size) const override;

private:
    struct SpinnerImpl;
    std::unique_ptr<SpinnerImpl> s;
};

} // namespace quill
