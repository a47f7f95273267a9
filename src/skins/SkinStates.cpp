/*
 * Turns the flags of a control into the name of one skin state. Where flags compete, the one
 * tested first wins. Nothing is stored, so the same arguments give the same name.
 */
#include "SkinStates.h"

SkinStates::SkinStates(QObject* parent) : QObject(parent) {}

QString SkinStates::popupState(bool enabled, bool closed) {
    if (closed)
        return enabled ? QStringLiteral("closed") : QStringLiteral("disabledAndClosed");
    return enabled ? QStringLiteral("normal") : QStringLiteral("disabled");
}

QString SkinStates::toggleState(bool enabled, bool down, bool over, bool selected) {
    // Disabled beats down, and down beats over: enabled, down, over and selected together give
    // `downAndSelected`.
    QString state = !enabled ? QStringLiteral("disabled")
                    : down   ? QStringLiteral("down")
                    : over   ? QStringLiteral("over")
                             : QStringLiteral("up");
    if (selected)
        state += QStringLiteral("AndSelected");
    return state;
}

QString SkinStates::titleWindowState(bool enabled, bool active, bool withControlBar) {
    // `active` counts only while enabled; a disabled window is `disabled` either way.
    QString state = !enabled ? QStringLiteral("disabled")
                    : active ? QStringLiteral("normal")
                             : QStringLiteral("inactive");
    if (withControlBar)
        state += QStringLiteral("WithControlBar");
    return state;
}

QString SkinStates::actionBarState(bool titleContent, bool action, bool navigation) {
    QString state = titleContent ? QStringLiteral("titleContent") : QStringLiteral("title");
    // The pair is tested first, or a bar with both would end up as `WithNavigation` alone.
    if (action && navigation)
        state += QStringLiteral("WithActionAndNavigation");
    else if (navigation)
        state += QStringLiteral("WithNavigation");
    else if (action)
        state += QStringLiteral("WithAction");
    return state;
}
