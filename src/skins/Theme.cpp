/*
 * Keeps the one Theme object in step with the local store. The constructor applies the classic
 * palette, so a palette is in place before load() reads the remembered look and size. The setters
 * refuse unknown or unchanged values; otherwise they update the state, store it and signal it.
 */
#include "skins/Theme.h"

#include "storage/LocalStore.h"
#include "utils/Constants.h"

#include <QFont>
#include <QGuiApplication>
#include <cmath>

Theme::Theme() {
    apply(ThemePalette::classic());
}

Theme* Theme::instance() {
    static Theme* theme = [] {
        auto* t = new Theme();
        t->load();
        return t;
    }();
    return theme;
}

Theme* Theme::create(QQmlEngine*, QJSEngine*) {
    Theme* t = instance();
    // Without this the QML engine would own the singleton and delete it, though C++ callers share
    // it.
    QJSEngine::setObjectOwnership(t, QJSEngine::CppOwnership);
    return t;
}

void Theme::load() {
    auto& store = storage::LocalStore::instance();
    const QString id = store.text(Constants::THEME).value_or(QString());
    apply(ThemePalette::byId(id));
    const auto size = store.number(Constants::TEXT_SIZE);
    // A missing or unoffered size falls back to 100; the fraction is cut before the check, so
    // 125.7 counts as 125.
    const int percent = size && textSizes().contains(int(*size)) ? int(*size) : 100;
    if (percent != m_textSize) {
        m_textSize = percent;
        emit textSizeChanged();
    }
}

void Theme::apply(const ThemePalette& palette) {
    if (m_palette == &palette)
        return;
    // Only the address is kept, so the palette must outlive the theme.
    m_palette = &palette;
    m_colours.clear();
    m_opacities.clear();
    for (auto it = palette.roles.cbegin(); it != palette.roles.cend(); ++it) {
        m_colours.insert(it.key(), it.value().colour);
        m_opacities.insert(it.key(), it.value().opacity);
    }
    emit themeChanged();
}

QStringList Theme::names() const {
    QStringList out;
    for (const ThemePalette* p : ThemePalette::all())
        out << p->id;
    return out;
}

QStringList Theme::titles() const {
    QStringList out;
    for (const ThemePalette* p : ThemePalette::all())
        out << p->title;
    return out;
}

void Theme::setName(const QString& name) {
    if (!names().contains(name) || name == this->name())
        return;
    apply(ThemePalette::byId(name));
    storage::LocalStore::instance().setValue(Constants::THEME, name);
}

void Theme::setTextSize(int percent) {
    if (!textSizes().contains(percent) || percent == m_textSize)
        return;
    m_textSize = percent;
    storage::LocalStore::instance().setValue(Constants::TEXT_SIZE, percent);
    emit textSizeChanged();
}

int Theme::px(double designed) const {
    // Rounds halves away from zero: 10 at 125 % is 12.5, giving 13.
    return int(std::lround(designed * textScale()));
}

double Theme::fontPointSize() const {
    const QFont font = QGuiApplication::font();
    // A font set in pixels reports no point size; 16 px then becomes 12 points.
    const double points = font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize() * 72.0 / 96.0;
    return points * textScale();
}
