/*
 * Resolves the toolkit's colours and fonts into Qt ones. Role colours are computed from the
 * application palette at each call, so a change of desktop scheme shows at the next paint without
 * any cache to clear. The named colours and the bar colour go through color(), which applies the
 * requested alpha last.
 */
#include "platform/ui/Style.h"

#include <QApplication>
#include <QPalette>

namespace quill {
namespace {
// Scales the alpha the colour already has: 0.6 on a half-transparent colour gives 0.3.
QColor withAlpha(QColor c, double a)
{
    c.setAlphaF(float(c.alphaF() * a));
    return c;
}

// Linear blend in which t is the share of b: 28 and 48 at 0.25 give 33. The inputs' alpha is
// dropped and the result is opaque.
QColor mix(const QColor& a, const QColor& b, double t)
{
    return QColor::fromRgbF(float(a.redF() * (1 - t) + b.redF() * t),
                            float(a.greenF() * (1 - t) + b.greenF() * t),
                            float(a.blueF() * (1 - t) + b.blueF() * t));
}
} // namespace

bool Style::isDark()
{
    return QApplication::palette().color(QPalette::Base).lightness() < 128;
}

QColor Style::color(const Color& c)
{
    const QPalette pal = QApplication::palette();
    bool dark = isDark();
    QColor base;
    switch (c.role) {
    case Color::Role::Fixed:
        // Returns at once because the alpha is already in the colour; the scaling at the end would
        // apply it twice.
        return QColor::fromRgbF(float(c.red), float(c.green), float(c.blue), float(c.alpha));
    case Color::Role::SystemBackground:
        base = dark ? QColor(0, 0, 0) : QColor(255, 255, 255);
        // Blending in some of the palette keeps the background close to the desktop theme while
        // light and dark stay distinct.
        base = mix(base, pal.color(QPalette::Base), 0.35);
        break;
    case Color::Role::SecondarySystemBackground:
        base = dark ? QColor(28, 28, 30) : QColor(242, 242, 247);
        base = mix(base, pal.color(QPalette::Window), 0.25);
        break;
    case Color::Role::Label:
        base = pal.color(QPalette::Text);
        break;
    case Color::Role::SecondaryLabel:
        base = withAlpha(pal.color(QPalette::Text), 0.6);
        break;
    case Color::Role::Separator:
        base = withAlpha(pal.color(QPalette::Text), dark ? 0.22 : 0.14);
        break;
    case Color::Role::Tint: {
        QColor h = pal.color(QPalette::Highlight);
        // Grey or washed-out highlights make a poor accent: fall back to a clear blue.
        base = h.hsvSaturation() < 60 ? (dark ? QColor(10, 132, 255) : QColor(0, 122, 255)) : h;
        break;
    }
    }
    return withAlpha(base, c.alpha);
}

QColor Style::bar(bool translucent)
{
    QColor c = secondaryBackground();
    if (translucent)
        c.setAlphaF(0.92f);
    return c;
}

QFont Style::font(double size, QFont::Weight weight)
{
    QFont f = QApplication::font();
    // A point counts as one pixel here, rounded to the nearest: 16.5 gives 17. Qt requires a pixel
    // size above zero, hence the minimum of 1.
    f.setPixelSize(std::max(1, int(size + 0.5)));
    f.setWeight(weight);
    return f;
}

QFont Style::font(const Font& f)
{
    QFont::Weight w = QFont::Normal;
    switch (f.weight) {
    case Font::Weight::Regular: w = QFont::Normal; break;
    case Font::Weight::Medium: w = QFont::Medium; break;
    case Font::Weight::Semibold: w = QFont::DemiBold; break;
    case Font::Weight::Bold: w = QFont::Bold; break;
    }
    return font(f.size, w);
}

std::unique_ptr<QTextLayout> Style::oneLineLayout(const QString& text, const QFont& font)
{
    auto layout = std::make_unique<QTextLayout>(text, font);
    // Without it the layout drops its glyphs when laid out and shapes the text again at each
    // drawing.
    layout->setCacheEnabled(true);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout->setTextOption(option);
    layout->beginLayout();
    layout->createLine();
    layout->endLayout();
    return layout;
}

} // namespace quill
