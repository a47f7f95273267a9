#pragma once

#include "utils/ThemePalette.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QQmlEngine>
#include <QStringList>
#include <QVariantMap>

// The look the screens wear: the palette chosen in the settings (the design's look unless the user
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
    Q_PROPERTY(int textSize READ textSize WRITE setTextSize NOTIFY textSizeChanged FINAL)
    Q_PROPERTY(QList<int> textSizes READ textSizes CONSTANT FINAL)
    Q_PROPERTY(double textScale READ textScale NOTIFY textSizeChanged FINAL)

public:
    static Theme* instance();
    static Theme* create(QQmlEngine*, QJSEngine*);

    QString name() const { return m_palette->id; }
    // An unknown name is refused (the look stays); a change is remembered.
    void setName(const QString& name);
    QStringList names() const;
    QStringList titles() const;
    const ThemePalette& palette() const { return *m_palette; }
    QVariantMap colours() const { return m_colours; }
    QVariantMap opacities() const { return m_opacities; }
    Q_INVOKABLE QColor colour(const QString& role) const { return m_palette->colour(role); }

    int textSize() const { return m_textSize; }
    // Only an offered size is taken; a change is remembered.
    void setTextSize(int percent);
    QList<int> textSizes() const { return {100, 125, 150}; }
    double textScale() const { return m_textSize / 100.0; }
    // A designed pixel size at the chosen text size.
    Q_INVOKABLE int px(double designed) const;

    // Reads the remembered look and size (at start, and in tests).
    void load();

signals:
    void themeChanged();
    void textSizeChanged();

private:
    Theme();
    void apply(const ThemePalette& palette);

    const ThemePalette* m_palette = nullptr;
    QVariantMap m_colours;
    QVariantMap m_opacities;
    int m_textSize = 100;
};
