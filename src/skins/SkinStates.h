#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>

// The view state each skin is put in, from the state of the control that hosts it. The skins bind
// their `state` to these, so the rules live in one place and hosts only report what they are.
class SkinStates : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit SkinStates(QObject* parent = nullptr);

    // MyPopupSkin: "normal", "disabled", "closed", "disabledAndClosed".
    Q_INVOKABLE static QString popupState(bool enabled, bool closed);
    // ToggleRadioButtonSkin: "up", "over", "down", "disabled", each also "...AndSelected". Disabled
    // wins over pressed, pressed over hovered.
    Q_INVOKABLE static QString toggleState(bool enabled, bool down, bool over, bool selected);
    // MyTitleWindowSkin: "normal", "inactive", "disabled", each also "...WithControlBar". Disabled wins
    // over inactive.
    Q_INVOKABLE static QString titleWindowState(bool enabled, bool active, bool withControlBar);
    // ActionBarSkinBackground: "title" or "titleContent" (custom title content instead of the title
    // text), then "WithActionAndNavigation", "WithNavigation", "WithAction" or nothing.
    Q_INVOKABLE static QString actionBarState(bool titleContent, bool action, bool navigation);
};
