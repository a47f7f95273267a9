/*
 * Gives QML and C++ one shared object that answers for the current colours, opacities and text
 * scale. Colour getters look their role up in the current palette at the moment of the call, while
 * the two maps are copies refilled whenever the palette changes. Two signals carry all changes:
 * one for everything that depends on the palette, the other for everything that depends on the
 * text size. The size list, its labels and the size index belong together by position. The palette
 * pointer is set in the constructor, so the getters use it without a null check.
 */
#pragma once

#include "utils/ThemePalette.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QQmlEngine>
#include <QStringList>
#include <QVariantMap>

// The look the screens wear: the palette chosen in the settings (the classic look unless the user
// chose the daylight one) and the text size (100, 125 or 150 %, text only: boxes keep their sizes).
// Both are remembered. QML binds colours by role (`Theme.colours.text`) and text sizes through
// `textScale`.
class Theme : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY themeChanged FINAL)
    Q_PROPERTY(QStringList names READ names CONSTANT FINAL)
    Q_PROPERTY(QStringList titles READ titles CONSTANT FINAL)
    Q_PROPERTY(QVariantMap colours READ colours NOTIFY themeChanged FINAL)
    Q_PROPERTY(QVariantMap opacities READ opacities NOTIFY themeChanged FINAL)
    // The colours by role, one property each so that bindings are typed.
    Q_PROPERTY(QColor window READ window NOTIFY themeChanged FINAL)
    Q_PROPERTY(QColor panel READ panel NOTIFY themeChanged FINAL)
    Q_PROPERTY(QColor field READ field NOTIFY themeChanged FINAL)
    Q_PROPERTY(QColor callout READ callout NOTIFY themeChanged FINAL)
    Q_PROPERTY(QColor calloutHighlight READ calloutHighlight NOTIFY themeChanged FINAL)
    Q_PROPERTY(QColor border READ border NOTIFY themeChanged FINAL)
    Q_PROPERTY(QColor focus READ focus NOTIFY themeChanged FINAL)
    Q_PROPERTY(QColor pressed READ pressed NOTIFY themeChanged FINAL)
    Q_PROPERTY(QColor text READ text NOTIFY themeChanged FINAL)
    Q_PROPERTY(QColor textMuted READ textMuted NOTIFY themeChanged FINAL)
    Q_PROPERTY(QColor placeholder READ placeholder NOTIFY themeChanged FINAL)
    Q_PROPERTY(QColor warningText READ warningText NOTIFY themeChanged FINAL)
    Q_PROPERTY(QColor chartPanel READ chartPanel NOTIFY themeChanged FINAL)
    Q_PROPERTY(QColor plot READ plot NOTIFY themeChanged FINAL)
    Q_PROPERTY(QColor plotBorder READ plotBorder NOTIFY themeChanged FINAL)
    Q_PROPERTY(QColor chartText READ chartText NOTIFY themeChanged FINAL)
    Q_PROPERTY(QColor readoutText READ readoutText NOTIFY themeChanged FINAL)
    Q_PROPERTY(QColor lineAText READ lineAText NOTIFY themeChanged FINAL)
    Q_PROPERTY(QColor lineBText READ lineBText NOTIFY themeChanged FINAL)
    Q_PROPERTY(QColor markerA READ markerA NOTIFY themeChanged FINAL)
    Q_PROPERTY(QColor markerB READ markerB NOTIFY themeChanged FINAL)
    Q_PROPERTY(QColor markerAText READ markerAText NOTIFY themeChanged FINAL)
    Q_PROPERTY(QColor markerBText READ markerBText NOTIFY themeChanged FINAL)
    Q_PROPERTY(QColor highlight READ highlight NOTIFY themeChanged FINAL)
    Q_PROPERTY(QColor prompt READ prompt NOTIFY themeChanged FINAL)
    Q_PROPERTY(QColor promptText READ promptText NOTIFY themeChanged FINAL)
    Q_PROPERTY(QColor calloutSelectedText READ calloutSelectedText NOTIFY themeChanged FINAL)
    Q_PROPERTY(QColor toggleText READ toggleText NOTIFY themeChanged FINAL)
    Q_PROPERTY(QColor toggleSelectedText READ toggleSelectedText NOTIFY themeChanged FINAL)
    Q_PROPERTY(QColor primaryButton READ primaryButton NOTIFY themeChanged FINAL)
    Q_PROPERTY(QColor primaryButtonText READ primaryButtonText NOTIFY themeChanged FINAL)
    Q_PROPERTY(QColor lineATint READ lineATint NOTIFY themeChanged FINAL)
    Q_PROPERTY(QColor lineBTint READ lineBTint NOTIFY themeChanged FINAL)
    Q_PROPERTY(QColor barText READ barText NOTIFY themeChanged FINAL)
    Q_PROPERTY(QColor dialog READ dialog NOTIFY themeChanged FINAL)
    Q_PROPERTY(QColor dialogText READ dialogText NOTIFY themeChanged FINAL)
    Q_PROPERTY(QColor dialogTitle READ dialogTitle NOTIFY themeChanged FINAL)
    Q_PROPERTY(QColor dialogTitleText READ dialogTitleText NOTIFY themeChanged FINAL)
    Q_PROPERTY(QColor dialogBar READ dialogBar NOTIFY themeChanged FINAL)
    Q_PROPERTY(QColor dialogBorder READ dialogBorder NOTIFY themeChanged FINAL)
    Q_PROPERTY(QColor reference READ reference NOTIFY themeChanged FINAL)
    Q_PROPERTY(QColor toggleBg READ toggleBg NOTIFY themeChanged FINAL)
    Q_PROPERTY(QColor chartTitleTop READ chartTitleTop NOTIFY themeChanged FINAL)
    Q_PROPERTY(QColor chartTitleBottom READ chartTitleBottom NOTIFY themeChanged FINAL)
    Q_PROPERTY(QColor statusText READ statusText NOTIFY themeChanged FINAL)
    Q_PROPERTY(QColor captionText READ captionText NOTIFY themeChanged FINAL)
    Q_PROPERTY(QColor deltaBox READ deltaBox NOTIFY themeChanged FINAL)
    Q_PROPERTY(QColor banner READ banner NOTIFY themeChanged FINAL)
    Q_PROPERTY(QColor bannerBorder READ bannerBorder NOTIFY themeChanged FINAL)
    Q_PROPERTY(QColor bannerText READ bannerText NOTIFY themeChanged FINAL)
    Q_PROPERTY(QColor legendBox READ legendBox NOTIFY themeChanged FINAL)
    Q_PROPERTY(QColor channelEdge READ channelEdge NOTIFY themeChanged FINAL)
    Q_PROPERTY(QColor limitOutline READ limitOutline NOTIFY themeChanged FINAL)
    Q_PROPERTY(QColor passBg READ passBg NOTIFY themeChanged FINAL)
    Q_PROPERTY(QColor failBg READ failBg NOTIFY themeChanged FINAL)
    Q_PROPERTY(QColor verdictText READ verdictText NOTIFY themeChanged FINAL)
    Q_PROPERTY(QColor markerAButton READ markerAButton NOTIFY themeChanged FINAL)
    Q_PROPERTY(QColor markerBButton READ markerBButton NOTIFY themeChanged FINAL)
    Q_PROPERTY(QColor fitButton READ fitButton NOTIFY themeChanged FINAL)
    Q_PROPERTY(QColor buttonText READ buttonText NOTIFY themeChanged FINAL)
    Q_PROPERTY(QColor imageText READ imageText NOTIFY themeChanged FINAL)
    Q_PROPERTY(QColor imageTextOutline READ imageTextOutline NOTIFY themeChanged FINAL)
    Q_PROPERTY(QColor toggleTop READ toggleTop NOTIFY themeChanged FINAL)
    Q_PROPERTY(QColor toggleBottom READ toggleBottom NOTIFY themeChanged FINAL)
    Q_PROPERTY(QColor toggleBorder READ toggleBorder NOTIFY themeChanged FINAL)
    Q_PROPERTY(QColor toggleSelectedBorder READ toggleSelectedBorder NOTIFY themeChanged FINAL)
    Q_PROPERTY(QColor dialogRule READ dialogRule NOTIFY themeChanged FINAL)
    Q_PROPERTY(QColor dialogBarRule READ dialogBarRule NOTIFY themeChanged FINAL)
    Q_PROPERTY(QColor dialogInactive READ dialogInactive NOTIFY themeChanged FINAL)
    Q_PROPERTY(QColor dialogTitleInactive READ dialogTitleInactive NOTIFY themeChanged FINAL)
    Q_PROPERTY(double dialogBorderOpacity READ dialogBorderOpacity NOTIFY themeChanged FINAL)
    Q_PROPERTY(double markerOpacity READ markerOpacity NOTIFY themeChanged FINAL)
    Q_PROPERTY(double highlightOpacity READ highlightOpacity NOTIFY themeChanged FINAL)
    Q_PROPERTY(int textSize READ textSize WRITE setTextSize NOTIFY textSizeChanged FINAL)
    Q_PROPERTY(QStringList textSizeLabels READ textSizeLabels CONSTANT FINAL)
    Q_PROPERTY(int textSizeIndex READ textSizeIndex WRITE setTextSizeIndex NOTIFY textSizeChanged FINAL)
    Q_PROPERTY(QList<int> textSizes READ textSizes CONSTANT FINAL)
    Q_PROPERTY(double textScale READ textScale NOTIFY textSizeChanged FINAL)
    // The platform's font size at the chosen text size, for texts that name no size of their own.
    Q_PROPERTY(double fontPointSize READ fontPointSize NOTIFY textSizeChanged FINAL)

public:
    // Built and loaded on the first call, then the same object each time. The function-local
    // static makes that first construction happen once even if several threads arrive together.
    static Theme* instance();
    // The factory the QML engine calls for a QML_SINGLETON type. It hands out the object from
    // instance(), so a change made in C++ shows in QML and the other way round.
    static Theme* create(QQmlEngine*, QJSEngine*);

    // The palette's id, not its title: the same string that setName() accepts and that is written
    // to the store.
    QString name() const { return m_palette->id; }
    // An unknown name is refused (the look stays); a change is remembered.
    void setName(const QString& name);
    // Ids in the order of ThemePalette::all(). setName() checks against this list, so a palette
    // that is not in it cannot be chosen by name.
    QStringList names() const;
    // Runs over the same list as names(), so entry i here is the display text for entry i there. A
    // selector can show the titles and pass on the name at the same index.
    QStringList titles() const;
    // Refers to the palette in force at the time of the call. A caller that holds on to the
    // reference still sees the old palette after a change, so fetch it again on themeChanged.
    const ThemePalette& palette() const { return *m_palette; }
    // Colours only, keyed by role. A role's opacity is not mixed in; it is found under the same
    // key in opacities().
    QVariantMap colours() const { return m_colours; }
    QVariantMap opacities() const { return m_opacities; }
    // For a role chosen at run time. As a method call it gives a QML binding no change signal to
    // follow, so a binding that must follow the look should read one of the colour properties or
    // the colours map instead.
    Q_INVOKABLE QColor colour(const QString& role) const { return m_palette->colour(role); }
    // From here on, each getter backs the property of the same name. The string is the only link
    // to the palette and the compiler cannot check it, so renaming a role means changing the
    // palette key, the getter and the Q_PROPERTY line together.
    QColor window() const { return colour(QStringLiteral("window")); }
    QColor panel() const { return colour(QStringLiteral("panel")); }
    QColor field() const { return colour(QStringLiteral("field")); }
    QColor callout() const { return colour(QStringLiteral("callout")); }
    QColor calloutHighlight() const { return colour(QStringLiteral("calloutHighlight")); }
    QColor border() const { return colour(QStringLiteral("border")); }
    QColor focus() const { return colour(QStringLiteral("focus")); }
    QColor pressed() const { return colour(QStringLiteral("pressed")); }
    QColor text() const { return colour(QStringLiteral("text")); }
    QColor textMuted() const { return colour(QStringLiteral("textMuted")); }
    QColor placeholder() const { return colour(QStringLiteral("placeholder")); }
    QColor warningText() const { return colour(QStringLiteral("warningText")); }
    QColor chartPanel() const { return colour(QStringLiteral("chartPanel")); }
    QColor plot() const { return colour(QStringLiteral("plot")); }
    QColor plotBorder() const { return colour(QStringLiteral("plotBorder")); }
    QColor chartText() const { return colour(QStringLiteral("chartText")); }
    QColor readoutText() const { return colour(QStringLiteral("readoutText")); }
    QColor lineAText() const { return colour(QStringLiteral("lineAText")); }
    QColor lineBText() const { return colour(QStringLiteral("lineBText")); }
    // Plain colour, without the role's opacity. A view that wants the marker translucent has to
    // apply markerOpacity itself.
    QColor markerA() const { return colour(QStringLiteral("markerA")); }
    QColor markerB() const { return colour(QStringLiteral("markerB")); }
    QColor markerAText() const { return colour(QStringLiteral("markerAText")); }
    QColor markerBText() const { return colour(QStringLiteral("markerBText")); }
    // Like the markers, this role has its opacity published apart from its colour, in
    // highlightOpacity.
    QColor highlight() const { return colour(QStringLiteral("highlight")); }
    QColor prompt() const { return colour(QStringLiteral("prompt")); }
    QColor promptText() const { return colour(QStringLiteral("promptText")); }
    QColor calloutSelectedText() const { return colour(QStringLiteral("calloutSelectedText")); }
    QColor toggleText() const { return colour(QStringLiteral("toggleText")); }
    QColor toggleSelectedText() const { return colour(QStringLiteral("toggleSelectedText")); }
    QColor primaryButton() const { return colour(QStringLiteral("primaryButton")); }
    QColor primaryButtonText() const { return colour(QStringLiteral("primaryButtonText")); }
    QColor lineATint() const { return colour(QStringLiteral("lineATint")); }
    QColor lineBTint() const { return colour(QStringLiteral("lineBTint")); }
    QColor barText() const { return colour(QStringLiteral("barText")); }
    QColor dialog() const { return colour(QStringLiteral("dialog")); }
    QColor dialogText() const { return colour(QStringLiteral("dialogText")); }
    QColor dialogTitle() const { return colour(QStringLiteral("dialogTitle")); }
    QColor dialogTitleText() const { return colour(QStringLiteral("dialogTitleText")); }
    QColor dialogBar() const { return colour(QStringLiteral("dialogBar")); }
    // The colour half of the border; dialogBorderOpacity reads the other half from the same role.
    QColor dialogBorder() const { return colour(QStringLiteral("dialogBorder")); }
    QColor reference() const { return colour(QStringLiteral("reference")); }
    QColor toggleBg() const { return colour(QStringLiteral("toggleBg")); }
    QColor chartTitleTop() const { return colour(QStringLiteral("chartTitleTop")); }
    QColor chartTitleBottom() const { return colour(QStringLiteral("chartTitleBottom")); }
    QColor statusText() const { return colour(QStringLiteral("statusText")); }
    QColor captionText() const { return colour(QStringLiteral("captionText")); }
    QColor deltaBox() const { return colour(QStringLiteral("deltaBox")); }
    QColor banner() const { return colour(QStringLiteral("banner")); }
    QColor bannerBorder() const { return colour(QStringLiteral("bannerBorder")); }
    QColor bannerText() const { return colour(QStringLiteral("bannerText")); }
    QColor legendBox() const { return colour(QStringLiteral("legendBox")); }
    QColor channelEdge() const { return colour(QStringLiteral("channelEdge")); }
    QColor limitOutline() const { return colour(QStringLiteral("limitOutline")); }
    QColor passBg() const { return colour(QStringLiteral("passBg")); }
    QColor failBg() const { return colour(QStringLiteral("failBg")); }
    QColor verdictText() const { return colour(QStringLiteral("verdictText")); }
    QColor markerAButton() const { return colour(QStringLiteral("markerAButton")); }
    QColor markerBButton() const { return colour(QStringLiteral("markerBButton")); }
    QColor fitButton() const { return colour(QStringLiteral("fitButton")); }
    QColor buttonText() const { return colour(QStringLiteral("buttonText")); }
    QColor imageText() const { return colour(QStringLiteral("imageText")); }
    QColor imageTextOutline() const { return colour(QStringLiteral("imageTextOutline")); }
    QColor toggleTop() const { return colour(QStringLiteral("toggleTop")); }
    QColor toggleBottom() const { return colour(QStringLiteral("toggleBottom")); }
    QColor toggleBorder() const { return colour(QStringLiteral("toggleBorder")); }
    QColor toggleSelectedBorder() const { return colour(QStringLiteral("toggleSelectedBorder")); }
    QColor dialogRule() const { return colour(QStringLiteral("dialogRule")); }
    QColor dialogBarRule() const { return colour(QStringLiteral("dialogBarRule")); }
    QColor dialogInactive() const { return colour(QStringLiteral("dialogInactive")); }
    QColor dialogTitleInactive() const { return colour(QStringLiteral("dialogTitleInactive")); }
    // The colour buttons take their face as an RGB number.
    Q_INVOKABLE int rgbOf(const QColor& colour) const { return int(colour.rgb() & 0xFFFFFFu); }
    // The three opacity getters exist so that QML can bind a number directly instead of looking a
    // key up in the opacities map.
    double dialogBorderOpacity() const { return m_palette->opacity(QStringLiteral("dialogBorder")); }
    // One value for markers in general, read from the markerA role; the markerB role is not
    // consulted here.
    double markerOpacity() const { return m_palette->opacity(QStringLiteral("markerA")); }
    double highlightOpacity() const { return m_palette->opacity(QStringLiteral("highlight")); }

    // In percent, and one of textSizes() at any time: it starts at 100, load() falls back to 100,
    // and setTextSize() refuses other values.
    int textSize() const { return m_textSize; }
    // Only an offered size is taken; a change is remembered.
    void setTextSize(int percent);
    // The only place that decides which sizes are accepted, by load() as well as by setTextSize().
    // It must keep 100, the starting value and fallback, and a new size needs a label at the same
    // position in textSizeLabels().
    QList<int> textSizes() const { return {100, 125, 150}; }
    // Dividing by 100.0 keeps the fraction: 125 gives 1.25, where whole-number division would give
    // 1.
    double textScale() const { return m_textSize / 100.0; }
    // Matched to textSizes() by position alone, so both lists must have the same length and order.
    QStringList textSizeLabels() const {
        return {QStringLiteral("100 %"), QStringLiteral("125 %"), QStringLiteral("150 %")};
    }
    // The position of the current size, for a selector that shows the labels: 150 gives 2. The
    // size is always an offered one, so the search does not end in -1.
    int textSizeIndex() const { return int(textSizes().indexOf(m_textSize)); }
    // Index 1 picks 125. An index outside the list, such as the -1 of a selector with nothing
    // selected, yields the current size, which setTextSize() then ignores as unchanged.
    void setTextSizeIndex(int index) { setTextSize(textSizes().value(index, m_textSize)); }
    // Computed from the application's font on each call. Its property is announced by
    // textSizeChanged alone, so a change of the application font does not by itself refresh
    // bindings.
    double fontPointSize() const;
    // A designed pixel size at the chosen text size.
    Q_INVOKABLE int px(double designed) const;

    // Reads the remembered look and size (at start, and in tests).
    void load();

signals:
    // Sent by apply() after the pointer and both maps are replaced, so a slot or binding that
    // reads back sees only new values. Applying the palette already in force sends nothing.
    void themeChanged();
    // Sent after the new size is in place. Size, index, scale and font point size all follow from
    // that one number, so a single signal refreshes them together.
    void textSizeChanged();

private:
    // Private, so that instance() stays the only way to get a theme.
    Theme();
    // The one place that changes the palette. It does not write to the store; setName() does that,
    // so load() can apply a remembered look without saving it again.
    void apply(const ThemePalette& palette);

    // Not owned. Null only until the constructor's apply(), whose comparison with the current
    // palette therefore cannot match the first time.
    const ThemePalette* m_palette = nullptr;
    // Both maps are cleared and refilled together by apply(), so they hold the same roles and no
    // entry survives from the previous palette.
    QVariantMap m_colours;
    QVariantMap m_opacities;
    int m_textSize = 100;
};
