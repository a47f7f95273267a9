/*
 * Undoes the sRGB encoding of a colour's channels, then works on the linear values: luminance is a
 * weighted sum of them, the deficiency simulation multiplies them by a matrix and encodes the
 * result again, and Lab goes through XYZ. Blending is the exception and mixes the encoded channels
 * directly. The difference formula takes Lab values, so colours pass through toLab first. Nothing
 * is stored between calls.
 */
#include "ColourMetrics.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

double toLinear(double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// The clamp matters after simulate's matrix: pure green under protanopia gives 1.052583 for red
// and -0.048116 for blue, which become 1 and 0.
double toEncoded(double v) {
    v = std::clamp(v, 0.0, 1.0);
    return v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
}

struct Linear {
    double r, g, b;
};

Linear linear(const QColor& c) {
    return {toLinear(c.redF()), toLinear(c.greenF()), toLinear(c.blueF())};
}

double radians(double degrees) {
    return degrees * std::numbers::pi / 180;
}

// Moves atan2's negative angles into 0 to 360, so -90 becomes 270; the hue arithmetic in
// deltaE2000 relies on that range.
double degrees(double radians) {
    const double d = radians * 180 / std::numbers::pi;
    return d < 0 ? d + 360 : d;
}

} // namespace

double ColourMetrics::relativeLuminance(const QColor& c) {
    const Linear l = linear(c);
    return 0.2126 * l.r + 0.7152 * l.g + 0.0722 * l.b;
}

double ColourMetrics::contrastRatio(const QColor& a, const QColor& b) {
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor ColourMetrics::over(const QColor& fg, double opacity, const QColor& bg) {
    // The colour's own alpha multiplies the opacity: 0.5 at alpha 0.5 leaves a quarter of fg. The
    // alpha of bg is not read.
    const double o = std::clamp(opacity * fg.alphaF(), 0.0, 1.0);
    return QColor::fromRgbF(float(o * fg.redF() + (1 - o) * bg.redF()),
                            float(o * fg.greenF() + (1 - o) * bg.greenF()),
                            float(o * fg.blueF() + (1 - o) * bg.blueF()));
}

QColor ColourMetrics::simulate(const QColor& c, Deficiency d) {
    // Machado et al. 2009, severity 1.0.
    static constexpr double protanopia[3][3] = {
        {0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}};
    static constexpr double deuteranopia[3][3] = {
        {0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}};
    const auto& m = d == Deficiency::Protanopia ? protanopia : deuteranopia;
    const Linear l = linear(c);
    const double in[3] = {l.r, l.g, l.b};
    double out[3];
    for (int i = 0; i < 3; ++i)
        out[i] = m[i][0] * in[0] + m[i][1] * in[1] + m[i][2] * in[2];
    return QColor::fromRgbF(float(toEncoded(out[0])), float(toEncoded(out[1])), float(toEncoded(out[2])));
}

ColourMetrics::Lab ColourMetrics::toLab(const QColor& c) {
    const Linear l = linear(c);
    const double x = 0.4124564 * l.r + 0.3575761 * l.g + 0.1804375 * l.b;
    const double y = 0.2126729 * l.r + 0.7151522 * l.g + 0.0721750 * l.b;
    const double z = 0.0193339 * l.r + 0.1191920 * l.g + 0.9503041 * l.b;
    // Cube root with a straight line near black; both branches give 6/29 at e, so there is no
    // jump.
    const auto f = [](double t) {
        constexpr double e = 216.0 / 24389.0;
        constexpr double k = 24389.0 / 27.0;
        return t > e ? std::cbrt(t) : (k * t + 16) / 116;
    };
    // The divisors are the row sums of the matrix above, so white gives 1 for all three and comes
    // out as L 100 with a and b 0.
    const double fx = f(x / 0.95047), fy = f(y / 1.0), fz = f(z / 1.08883);
    return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

// Sharma, Wu and Dalal (2005), the implementation notes of CIEDE2000.
double ColourMetrics::deltaE2000(const Lab& x, const Lab& y) {
    const double c1 = std::hypot(x.a, x.b), c2 = std::hypot(y.a, y.b);
    const double cBar = (c1 + c2) / 2;
    const double cBar7 = std::pow(cBar, 7);
    // Close to 0.5 for near-greys and to 0 for strong colours, so only weak colours have their a
    // axis stretched.
    const double g = 0.5 * (1 - std::sqrt(cBar7 / (cBar7 + std::pow(25.0, 7))));
    const double a1 = (1 + g) * x.a, a2 = (1 + g) * y.a;
    const double c1p = std::hypot(a1, x.b), c2p = std::hypot(a2, y.b);
    const double h1p = c1p == 0 ? 0 : degrees(std::atan2(x.b, a1));
    const double h2p = c2p == 0 ? 0 : degrees(std::atan2(y.b, a2));
    const double dLp = y.L - x.L;
    const double dCp = c2p - c1p;
    double dhp = 0;
    if (c1p * c2p != 0) {
        dhp = h2p - h1p;
        // Takes the short way round the hue circle: from 350 to 10 the raw -340 becomes 20.
        if (dhp > 180)
            dhp -= 360;
        else if (dhp < -180)
            dhp += 360;
    }
    const double dHp = 2 * std::sqrt(c1p * c2p) * std::sin(radians(dhp / 2));
    const double lBarP = (x.L + y.L) / 2;
    const double cBarP = (c1p + c2p) / 2;
    // With a grey on either side its hue is 0, so the plain sum is already the other colour's hue
    // and must not be halved.
    double hBarP = h1p + h2p;
    if (c1p * c2p != 0) {
        // The mean must lie on the shorter arc: 350 and 20 sum to 370 and give 5, not 185.
        if (std::abs(h1p - h2p) <= 180)
            hBarP = (h1p + h2p) / 2;
        else if (h1p + h2p < 360)
            hBarP = (h1p + h2p + 360) / 2;
        else
            hBarP = (h1p + h2p - 360) / 2;
    }
    const double t = 1 - 0.17 * std::cos(radians(hBarP - 30)) + 0.24 * std::cos(radians(2 * hBarP)) +
                     0.32 * std::cos(radians(3 * hBarP + 6)) - 0.20 * std::cos(radians(4 * hBarP - 63));
    const double dTheta = 30 * std::exp(-std::pow((hBarP - 275) / 25, 2));
    const double cBarP7 = std::pow(cBarP, 7);
    const double rc = 2 * std::sqrt(cBarP7 / (cBarP7 + std::pow(25.0, 7)));
    const double sl = 1 + 0.015 * std::pow(lBarP - 50, 2) / std::sqrt(20 + std::pow(lBarP - 50, 2));
    const double sc = 1 + 0.045 * cBarP;
    const double sh = 1 + 0.015 * cBarP * t;
    // Couples chroma and hue differences around hue 275, where dTheta peaks at 30; far from it the
    // term fades to almost nothing.
    const double rt = -std::sin(radians(2 * dTheta)) * rc;
    return std::sqrt(std::pow(dLp / sl, 2) + std::pow(dCp / sc, 2) + std::pow(dHp / sh, 2) +
                     rt * (dCp / sc) * (dHp / sh));
}
