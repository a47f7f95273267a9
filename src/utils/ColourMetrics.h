#pragma once

#include <QColor>

// How colours read: WCAG 2 contrast, colour-vision deficiency simulation (Machado, Oliveira and
// Fernandes 2009, full severity, on linear sRGB) and the CIEDE2000 colour difference (on CIELAB, D65).
class ColourMetrics {
public:
    ColourMetrics() = delete;

    enum class Deficiency { Protanopia, Deuteranopia };

    struct Lab {
        double L = 0, a = 0, b = 0;
    };

    // WCAG 2 relative luminance of an opaque sRGB colour.
    static double relativeLuminance(const QColor& c);
    // (L1 + 0.05) / (L2 + 0.05), the lighter over the darker: 1 to 21.
    static double contrastRatio(const QColor& a, const QColor& b);
    // `fg` drawn at `opacity` over an opaque `bg`, blended in sRGB as the renderer blends.
    static QColor over(const QColor& fg, double opacity, const QColor& bg);
    static QColor simulate(const QColor& c, Deficiency d);
    static Lab toLab(const QColor& c);
    static double deltaE2000(const Lab& x, const Lab& y);
    static double deltaE2000(const QColor& x, const QColor& y) { return deltaE2000(toLab(x), toLab(y)); }
};
