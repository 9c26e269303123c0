#pragma once

// Toolkit-internal: the look. Colours follow the application palette (the desktop's light
// or dark scheme) and are resolved at each paint; sizes are in points.

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"

#include <QColor>
#include <QFont>
#include <QTextLayout>

#include <memory>

namespace quill {

class Style {
public:
    Style() = delete;

    static QColor color(const Color& color);
    static bool isDark();

    static QColor background() { return color(Color::systemBackground()); }
    static QColor secondaryBackground() { return color(Color::secondarySystemBackground()); }
    static QColor label() { return color(Color::label()); }
    static QColor secondaryLabel() { return color(Color::secondaryLabel()); }
    static QColor separator() { return color(Color::separator()); }
    static QColor tint() { return color(Color::tint()); }
    // Bars (navigation, tab): the secondary background, slightly see-through when translucent.
    static QColor bar(bool translucent);

    // A font of the given size in points.
    static QFont font(double size, QFont::Weight weight = QFont::Normal);
    static QFont font(const Font& font);
    // text shaped on one line of unlimited width (its only line is lineAt(0)), to be drawn
    // as often as needed without shaping it again.
    static std::unique_ptr<QTextLayout> oneLineLayout(const QString& text, const QFont& font);

    static constexpr int kNavigationBarHeight = 44;
    static constexpr int kTabBarHeight = 56;
    static constexpr int kAnimationMs = 250;
    static constexpr int kFadeMs = 200;
};

} // namespace quill
