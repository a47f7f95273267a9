#pragma once

#include <QColor>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// The colours of one look, by role, and what each role must meet: every text role against each
// background it is drawn on (WCAG AA: 4.5:1, large text 3:1) and, where the look promises it, the
// traces, the reference and the markers against the plot (3:1) and apart from each other for the
// common colour-vision deficiencies (CIEDE2000 of at least MIN_APART after simulation).
struct ThemePalette {
    enum class Kind { Text, LargeText, Graphic };
    struct Role {
        QColor colour;
        double opacity = 1;
    };
    struct Check {
        QString foreground;
        QString background;
        Kind kind;
    };

    static constexpr double MIN_APART = 20;
    static double required(Kind kind) { return kind == Kind::Text ? 4.5 : 3.0; }

    QString id;
    QString title;
    QHash<QString, Role> roles;
    // Must hold.
    QList<Check> checks;
    // Measured and told, not promised (the standard trace colours and opacities).
    QList<Check> reported;
    // Roles that must stay apart for protanopia and deuteranopia; empty where the look does not
    // promise it.
    QStringList apart;
    // What a translucent background lies on, by role: the window unless named here.
    QHash<QString, QString> backdrops;

    QColor colour(const QString& role) const { return roles.value(role).colour; }
    double opacity(const QString& role) const { return roles.value(role, Role{QColor(), 1}).opacity; }
    // A background as it shows: a translucent one over its backdrop.
    QColor shownBackground(const QString& role) const;
    // A foreground as it shows over a background: its opacity and alpha blended in.
    QColor shown(const QString& foreground, const QString& background) const;
    double contrast(const Check& check) const;

    static const ThemePalette& classic();
    static const ThemePalette& daylight();
    static QList<const ThemePalette*> all();
    // The palette of an id; the classic look for any other.
    static const ThemePalette& byId(const QString& id);
};
