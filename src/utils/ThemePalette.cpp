#include "ThemePalette.h"

#include "ColourMetrics.h"

namespace {

using Kind = ThemePalette::Kind;

// Where each text role is drawn, the same in both looks.
QList<ThemePalette::Check> textChecks() {
    const Kind t = Kind::Text;
    return {
        {"text", "window", t},
        {"text", "panel", t},
        {"text", "field", t},
        {"text", "callout", t},
        {"textMuted", "window", t},
        {"textMuted", "panel", t},
        {"placeholder", "field", t},
        {"warningText", "window", t},
        {"warningText", "panel", t},
        {"promptText", "prompt", t},
        {"primaryButtonText", "primaryButton", t},
        {"calloutSelectedText", "calloutHighlight", t},
        {"chartText", "chartPanel", t},
        {"readoutText", "chartPanel", t},
        {"readoutText", "plot", t},
        {"lineAText", "chartPanel", t},
        {"lineAText", "plot", t},
        {"lineBText", "chartPanel", t},
        {"lineBText", "plot", t},
        {"markerAText", "plot", t},
        {"markerBText", "plot", t},
        {"staleText", "chartPanel", t},
        {"alertText", "chartPanel", t},
        // A read-out's line group: its number, value and sweep age on the line's tint.
        {"lineAText", "lineATint", t},
        {"lineBText", "lineBTint", t},
        {"readoutText", "lineATint", t},
        {"readoutText", "lineBTint", t},
        {"ageText", "lineATint", t},
        {"ageText", "lineBTint", t},
        {"staleText", "lineATint", t},
        {"staleText", "lineBTint", t},
        {"alertText", "lineATint", t},
        {"alertText", "lineBTint", t},
        {"toggleText", "toggleBg", t},
        {"toggleSelectedText", "toggleBg", t},
        // The sign-in form on its pop-up skin, the menu, the action bar, the alert window.
        {"textMuted", "callout", t},
        {"warningText", "callout", t},
        {"text", "pressed", t},
        {"text", "calloutHighlight", t},
        {"barText", "bar", t},
        {"dialogText", "dialog", t},
        {"dialogTitleText", "dialogTitle", t},
        // The chart's status line and line addresses on its title bar (measured on the bar's darker
        // end), the read-outs' marker letters, the units and captions, the boxes over the plot.
        {"statusText", "chartTitleBottom", t},
        {"lineAText", "chartTitleBottom", t},
        {"lineBText", "chartTitleBottom", t},
        {"markerAText", "chartPanel", t},
        {"markerBText", "chartPanel", t},
        {"captionText", "chartPanel", t},
        {"captionText", "plot", t},
        {"captionText", "deltaBox", t},
        {"readoutText", "deltaBox", t},
        {"markerBText", "deltaBox", t},
        {"lineAText", "deltaBox", t},
        {"lineBText", "deltaBox", t},
        {"bannerText", "banner", t},
        {"readoutText", "legendBox", t},
        {"chartText", "legendBox", t},
        {"chartText", "plot", t},
        {"verdictText", "passBg", t},
        {"verdictText", "failBg", t},
        {"buttonText", "markerAButton", t},
        {"buttonText", "markerBButton", t},
        {"buttonText", "fitButton", t},
        {"imageText", "imageTextOutline", t},
    };
}

QList<ThemePalette::Check> graphicChecks() {
    const Kind g = Kind::Graphic;
    return {{"lineA", "plot", g},
            {"lineB", "plot", g},
            {"reference", "plot", g},
            {"markerA", "plot", g},
            {"markerB", "plot", g}};
}

// The translucent boxes that lie over the plot rather than the window.
QHash<QString, QString> boxesOverThePlot() {
    return {{"banner", "plot"}, {"legendBox", "plot"}, {"deltaBox", "plot"}};
}

ThemePalette makeClassic() {
    ThemePalette p;
    p.id = QStringLiteral("classic");
    p.title = QStringLiteral("Standard");
    p.roles = {
        {"window", {QColor("#1b2430")}},
        {"panel", {QColor("#243041")}},
        {"field", {QColor("#243041")}},
        {"callout", {QColor("#1f2a37")}},
        {"calloutHighlight", {QColor("#2f3f54")}},
        {"border", {QColor("#3a4a5e")}},
        {"focus", {QColor("#4fc3f7")}},
        {"chartPanel", {QColor("#eef0f3")}},
        {"plot", {QColor("#ffffff")}},
        {"plotBorder", {QColor("#b9c0c8")}},
        {"prompt", {QColor("#e6323c48")}},
        {"primaryButton", {QColor("#2f6fae")}},
        {"toggleBg", {QColor("#f4f2f5")}},
        {"text", {QColor("#e8eef5")}},
        {"textMuted", {QColor("#aab7c6")}},
        // Lighter than the grey it replaces (#6b7a8c, 3.3:1 on the field).
        {"placeholder", {QColor("#8d9bad")}},
        {"warningText", {QColor("#ffb74d")}},
        {"promptText", {QColor("#ffffff")}},
        {"primaryButtonText", {QColor("#ffffff")}},
        {"calloutSelectedText", {QColor("#ff9900")}},
        {"chartText", {QColor("#3b4046")}},
        {"readoutText", {QColor("#1d2125")}},
        {"lineAText", {QColor("#0000ff")}},
        // Line B's values as text: its trace's teal is 3.2:1 on the chart's panel, too light for text
        // (this shade is dark enough for 4.5:1 on the chart's title bar too, where the phone names its
        // modem).
        {"lineBText", {QColor("#00706c")}},
        {"markerAText", {QColor("#c2185b"), 0.9}},
        {"markerBText", {QColor("#6a1b9a"), 0.9}},
        {"pressed", {QColor("#2c3a4d")}},
        {"staleText", {QColor("#8f5a00")}},
        {"alertText", {QColor("#c40000")}},
        {"ageText", {QColor("#5a6570")}},
        {"lineATint", {QColor("#e3e6fb")}},
        {"lineBTint", {QColor("#daefee")}},
        // The action bar's image runs from #2b3c4f to #172230; its text is measured on the lighter end.
        {"bar", {QColor("#2b3c4f")}},
        {"barText", {QColor("#ffffff")}},
        {"dialog", {QColor("#ffffff")}},
        {"dialogText", {QColor("#1f2933")}},
        // The title bar's darker end; its lighter end is white.
        {"dialogTitle", {QColor("#dcdcdc")}},
        {"dialogTitleText", {QColor("#2a3440")}},
        {"dialogBar", {QColor("#e8e8e8")}},
        {"dialogBorder", {QColor("#696969"), 0.5}},
        {"toggleText", {QColor("#2a3440")}},
        // The selected toggle's label is the standard state colour (its skin marks the selection in
        // orange): the one text of this look below 4.5:1, told rather than promised.
        {"toggleSelectedText", {QColor("#ff9900")}},
        // The standard traces as they are drawn.
        {"lineA", {QColor("#0000ff"), 1}},
        {"lineB", {QColor("#009592"), 0.64}},
        {"reference", {QColor("#212121")}},
        {"markerA", {QColor("#c2185b"), 0.9}},
        {"markerB", {QColor("#6a1b9a"), 0.9}},
        {"highlight", {QColor("#ff8c00"), 0.85}},
        // The chart's own texts and boxes, as the standard look draws them.
        {"chartTitleTop", {QColor("#f7f8fa")}},
        {"chartTitleBottom", {QColor("#dfe3e8")}},
        {"statusText", {QColor("#2c333a")}},
        {"captionText", {QColor("#5a6570")}},
        {"deltaBox", {QColor("#ffffff")}},
        {"banner", {QColor("#f2fff4e5")}},
        {"bannerBorder", {QColor("#e69500")}},
        {"bannerText", {QColor("#6b3f00")}},
        {"legendBox", {QColor("#f2ffffff")}},
        {"channelEdge", {QColor("#7a8591")}},
        {"limitOutline", {QColor("#d50000")}},
        {"passBg", {QColor("#2e7d32")}},
        {"failBg", {QColor("#c62828")}},
        {"verdictText", {QColor("#ffffff")}},
        {"markerAButton", {QColor("#f8bbd0")}},
        {"markerBButton", {QColor("#d1c4e9")}},
        {"fitButton", {QColor("#e0e4e8")}},
        {"buttonText", {QColor("#1d2125")}},
        // Over the waterfall, whose colour scale is the same in every look: outlined light text.
        {"imageText", {QColor("#ffffff")}},
        {"imageTextOutline", {QColor("#202020")}},
        {"toggleTop", {QColor("#ffffff")}},
        {"toggleBottom", {QColor("#e4e8ed")}},
        {"toggleBorder", {QColor("#8a97a6")}},
        {"toggleSelectedBorder", {QColor("#ff9900")}},
        {"dialogRule", {QColor("#b4b4b4")}},
        {"dialogBarRule", {QColor("#c8c8c8")}},
        {"dialogInactive", {QColor("#eaeaea")}},
        {"dialogTitleInactive", {QColor("#cecece")}},
    };
    p.backdrops = boxesOverThePlot();
    p.checks = textChecks();
    p.checks.removeIf(
        [](const ThemePalette::Check& c) { return c.foreground == QLatin1String("toggleSelectedText"); });
    p.reported = graphicChecks();
    p.reported.append({"limitOutline", "plot", Kind::Graphic});
    p.reported.append({"toggleSelectedText", "toggleBg", Kind::Text});
    return p;
}

ThemePalette makeDaylight() {
    ThemePalette p;
    p.id = QStringLiteral("daylight");
    p.title = QStringLiteral("Daylight");
    p.roles = {
        {"window", {QColor("#ffffff")}},
        {"panel", {QColor("#f2f4f7")}},
        {"field", {QColor("#ffffff")}},
        {"callout", {QColor("#ffffff")}},
        {"calloutHighlight", {QColor("#dde6f0")}},
        {"border", {QColor("#1a1a1a")}},
        {"focus", {QColor("#0044cc")}},
        {"chartPanel", {QColor("#ffffff")}},
        {"plot", {QColor("#ffffff")}},
        {"plotBorder", {QColor("#1a1a1a")}},
        {"prompt", {QColor("#1a1a1a")}},
        {"primaryButton", {QColor("#0044cc")}},
        {"toggleBg", {QColor("#ffffff")}},
        {"text", {QColor("#000000")}},
        {"textMuted", {QColor("#3d3d3d")}},
        {"placeholder", {QColor("#595959")}},
        {"warningText", {QColor("#8a4b00")}},
        {"promptText", {QColor("#ffffff")}},
        {"primaryButtonText", {QColor("#ffffff")}},
        {"calloutSelectedText", {QColor("#8a4b00")}},
        {"chartText", {QColor("#000000")}},
        {"readoutText", {QColor("#000000")}},
        {"lineAText", {QColor("#0044cc")}},
        {"lineBText", {QColor("#a34f00")}},
        {"markerAText", {QColor("#00695f")}},
        {"markerBText", {QColor("#00695f")}},
        {"pressed", {QColor("#e3e8ee")}},
        {"staleText", {QColor("#8a4b00")}},
        {"alertText", {QColor("#b00000")}},
        {"ageText", {QColor("#3d3d3d")}},
        {"lineATint", {QColor("#e3e6fb")}},
        {"lineBTint", {QColor("#daefee")}},
        {"bar", {QColor("#f2f4f7")}},
        {"barText", {QColor("#000000")}},
        {"dialog", {QColor("#ffffff")}},
        {"dialogText", {QColor("#000000")}},
        {"dialogTitle", {QColor("#e3e8ee")}},
        {"dialogTitleText", {QColor("#000000")}},
        {"dialogBar", {QColor("#f2f4f7")}},
        {"dialogBorder", {QColor("#1a1a1a")}},
        {"toggleText", {QColor("#000000")}},
        {"toggleSelectedText", {QColor("#8a4b00")}},
        // Blue, orange, near-black and teal: apart in lightness as well as hue, so they stay apart
        // when red and green cannot be told apart. Both markers share the teal; their letters tell them.
        {"lineA", {QColor("#0044cc")}},
        {"lineB", {QColor("#b35900")}},
        {"reference", {QColor("#1a1a1a")}},
        {"markerA", {QColor("#009988")}},
        {"markerB", {QColor("#009988")}},
        {"highlight", {QColor("#cc3300"), 0.85}},
        {"chartTitleTop", {QColor("#ffffff")}},
        {"chartTitleBottom", {QColor("#f2f4f7")}},
        {"statusText", {QColor("#000000")}},
        {"captionText", {QColor("#3d3d3d")}},
        {"deltaBox", {QColor("#ffffff")}},
        {"banner", {QColor("#fff4e5")}},
        {"bannerBorder", {QColor("#8a4b00")}},
        {"bannerText", {QColor("#000000")}},
        {"legendBox", {QColor("#ffffff")}},
        {"channelEdge", {QColor("#595959")}},
        {"limitOutline", {QColor("#b00000")}},
        {"passBg", {QColor("#1b5e20")}},
        {"failBg", {QColor("#b00000")}},
        {"verdictText", {QColor("#ffffff")}},
        // Both markers share the teal: so do their buttons, told apart by their letters.
        {"markerAButton", {QColor("#b2dfdb")}},
        {"markerBButton", {QColor("#b2dfdb")}},
        {"fitButton", {QColor("#e3e8ee")}},
        {"buttonText", {QColor("#000000")}},
        {"imageText", {QColor("#ffffff")}},
        {"imageTextOutline", {QColor("#202020")}},
        {"toggleTop", {QColor("#ffffff")}},
        {"toggleBottom", {QColor("#f2f4f7")}},
        {"toggleBorder", {QColor("#1a1a1a")}},
        {"toggleSelectedBorder", {QColor("#8a4b00")}},
        {"dialogRule", {QColor("#1a1a1a")}},
        {"dialogBarRule", {QColor("#1a1a1a")}},
        {"dialogInactive", {QColor("#f2f4f7")}},
        {"dialogTitleInactive", {QColor("#e3e8ee")}},
    };
    p.backdrops = boxesOverThePlot();
    p.checks = textChecks() + graphicChecks();
    p.checks.append({"limitOutline", "plot", Kind::Graphic});
    p.apart = {"lineA", "lineB", "reference", "markerA"};
    return p;
}

} // namespace

QColor ThemePalette::shownBackground(const QString& role) const {
    const Role r = roles.value(role);
    if (r.colour.alpha() == 255 && r.opacity >= 1)
        return r.colour;
    return ColourMetrics::over(r.colour, r.opacity, colour(backdrops.value(role, QStringLiteral("window"))));
}

QColor ThemePalette::shown(const QString& foreground, const QString& background) const {
    const Role r = roles.value(foreground);
    return ColourMetrics::over(r.colour, r.opacity, shownBackground(background));
}

double ThemePalette::contrast(const Check& check) const {
    return ColourMetrics::contrastRatio(shown(check.foreground, check.background),
                                        shownBackground(check.background));
}

const ThemePalette& ThemePalette::classic() {
    static const ThemePalette p = makeClassic();
    return p;
}

const ThemePalette& ThemePalette::daylight() {
    static const ThemePalette p = makeDaylight();
    return p;
}

QList<const ThemePalette*> ThemePalette::all() {
    return {&classic(), &daylight()};
}

const ThemePalette& ThemePalette::byId(const QString& id) {
    return id == daylight().id ? daylight() : classic();
}
