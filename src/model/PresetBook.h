#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

// A named snapshot of the chart's set-up: the four scale settings, the averaging (sweeps averaged;
// absent in presets stored without it), the channel view, and both lines' addresses with their switches. The refresh time is never
// kept (the home screen always starts at 1000 ms).
struct ChartPreset {
    QString name;
    double hUnit = 0;
    double centerFrequency = 0;
    double vUnit = 0;
    double vCenter = 0;
    std::optional<double> averaging;
    bool showChannels = false;
    QString ip[2];
    bool isTurnOn[2] = {false, false};

    bool operator==(const ChartPreset&) const = default;
};

// The presets, kept in the local store under "presets" as a list of records (one group per preset,
// readable in the file) and written at every change. Loading takes each stored record on its own: one
// of the wrong shape (no name, a value that is no number, a switch that is no Boolean, a name given
// twice) is left out and the others are kept.
class PresetBook : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QStringList names READ names NOTIFY namesChanged FINAL)

public:
    static constexpr int MAX_NAME_LENGTH = 60;

    static PresetBook* getInstance();
    static PresetBook* create(QQmlEngine*, QJSEngine*);

    // Reads the store again (at start, and in tests after pointing the store at another file).
    Q_INVOKABLE void load();
    QStringList names() const;
    std::optional<ChartPreset> preset(const QString& name) const;
    // Adds, or replaces the preset of that name. False for a name that is empty or too long.
    bool save(const ChartPreset& preset);
    // False when there is no preset `from`, or `to` is not a valid name or already taken by another.
    Q_INVOKABLE bool rename(const QString& from, const QString& to);
    Q_INVOKABLE bool remove(const QString& name);
    // The name as it is kept: blanks trimmed; empty when it is not a valid name.
    Q_INVOKABLE static QString cleanName(const QString& name);
    // How many stored records the last load left out.
    int ignoredOnLoad() const { return m_ignored; }

    // A stored record back to a preset; nothing when it has the wrong shape.
    static std::optional<ChartPreset> fromRecord(const QVariantMap& record);
    static QVariantMap toRecord(const ChartPreset& preset);
    static const QStringList& recordFields();

signals:
    void namesChanged();

private:
    PresetBook() = default;
    void store();
    qsizetype indexOf(const QString& name) const;

    QList<ChartPreset> m_presets;
    int m_ignored = 0;
    bool m_loaded = false;
};
