#pragma once

#include <cstdint>

namespace quill {

// A colour: either fixed RGBA components (0…1) or a system role that follows the desktop's
// light or dark palette and is resolved whenever it is drawn. A plain value.
struct Color {
    enum class Role : std::uint8_t {
        Fixed,                    // the components below
        SystemBackground,         // a screen's background
        SecondarySystemBackground,// grouped content, cards, bars
        Label,                    // primary text
        SecondaryLabel,           // secondary text
        Separator,                // hairlines between rows and under bars
        Tint,                     // the accent: buttons, selected tab, spinners
    };

    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;
    Role role = Role::Fixed;

    static constexpr Color rgb(int r, int g, int b, double a = 1.0)
    {
        return {r / 255.0, g / 255.0, b / 255.0, a, Role::Fixed};
    }
    static constexpr Color white(double a = 1.0) { return {1, 1, 1, a, Role::Fixed}; }
    static constexpr Color black(double a = 1.0) { return {0, 0, 0, a, Role::Fixed}; }
    static constexpr Color clear() { return {0, 0, 0, 0, Role::Fixed}; }
    static constexpr Color systemBackground() { return fromRole(Role::SystemBackground); }
    static constexpr Color secondarySystemBackground() { return fromRole(Role::SecondarySystemBackground); }
    static constexpr Color label() { return fromRole(Role::Label); }
    static constexpr Color secondaryLabel() { return fromRole(Role::SecondaryLabel); }
    static constexpr Color separator() { return fromRole(Role::Separator); }
    static constexpr Color tint() { return fromRole(Role::Tint); }

    // The same colour with another opacity (roles keep their role).
    constexpr Color withAlpha(double a) const
    {
        Color c = *this;
        c.alpha = a;
        return c;
    }

    friend bool operator==(const Color&, const Color&) = default;

private:
    static constexpr Color fromRole(Role r) { return {0, 0, 0, 1, r}; }
};

} // namespace quill
