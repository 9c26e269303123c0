#pragma once

namespace quill {

// A system font of a size in points and a weight. Plain value.
struct Font {
    enum class Weight { Regular, Medium, Semibold, Bold };

    double size = 17;
    Weight weight = Weight::Regular;

    static constexpr Font system(double size) { return {size, Weight::Regular}; }
    static constexpr Font bold(double size) { return {size, Weight::Bold}; }
    static constexpr Font semibold(double size) { return {size, Weight::Semibold}; }

    friend bool operator==(const Font&, const Font&) = default;
};

} // namespace quill
