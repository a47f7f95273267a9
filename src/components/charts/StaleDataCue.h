#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <functional>
#include <qqmlregistration.h>

class SpectrumModel;
struct ThemePalette;

// The age of one line's last sweep, shown beside its read-out: "4 s", "2 min", "1 h"; amber past three
// refresh periods, red past ten, so a technician on a slow link sees at a glance what is current. The
// colours are the look's own (its age, stale and alert text roles) and follow a change of look.
// A held line shows "held" instead of an age; a line without a sweep shows nothing.
//
// Given the model and a line index it follows the line by itself: a new trace list for the line is a
// sweep, an empty one or the line switched off forgets it, and the refresh period and the hold are the
// model's. Without a model the caller marks each sweep (`markSweep`) and forgets it (`clearSweep`).
// The clock is injectable; the shown text is recomputed every quarter second while it can age, so a
// whole second shows within 250 ms of being reached. `accessibleText` says the same for a screen
// reader and names the line ("line 1: 3 seconds old").
class StaleDataCue : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(SpectrumModel* appModel READ appModel WRITE setAppModel NOTIFY appModelChanged FINAL)
    Q_PROPERTY(int lineIdx READ lineIdx WRITE setLineIdx NOTIFY lineIdxChanged FINAL)
    Q_PROPERTY(double refreshTime READ refreshTime WRITE setRefreshTime NOTIFY refreshTimeChanged FINAL)
    Q_PROPERTY(bool held READ held WRITE setHeld NOTIFY heldChanged FINAL)
    Q_PROPERTY(bool hasSweep READ hasSweep NOTIFY cueChanged FINAL)
    Q_PROPERTY(QString text READ text NOTIFY cueChanged FINAL)
    Q_PROPERTY(QString accessibleText READ accessibleText NOTIFY cueChanged FINAL)
    Q_PROPERTY(Level level READ level NOTIFY cueChanged FINAL)
    Q_PROPERTY(QColor color READ color NOTIFY cueChanged FINAL)

public:
    enum class Level { Fresh, Amber, Red };
    Q_ENUM(Level)

    struct Cue {
        QString text;
        Level level = Level::Fresh;
        QString spoken; // the age in words, without the line: "3 seconds old", "held"
        bool operator==(const Cue&) const = default;
    };
    using Clock = std::function<qint64()>; // milliseconds since the epoch

    static constexpr int kRefreshMs = 250;

    explicit StaleDataCue(QObject* parent = nullptr);

    // The cue for a sweep `ageMs` old at refresh period `refreshMs`; no sweep gives an empty text.
    static Cue describe(bool hasSweep, qint64 ageMs, double refreshMs, bool held);
    static QColor colorFor(Level level, const ThemePalette& palette);

    void setClock(Clock clock);

    SpectrumModel* appModel() const { return m_appModel; }
    void setAppModel(SpectrumModel* model);
    int lineIdx() const { return m_lineIdx; }
    void setLineIdx(int lineIdx);

    double refreshTime() const { return m_refreshTime; }
    void setRefreshTime(double ms);
    bool held() const { return m_held; }
    void setHeld(bool held);
    bool hasSweep() const { return m_hasSweep; }
    QString text() const { return m_cue.text; }
    QString accessibleText() const;
    Level level() const { return m_cue.level; }
    // In the look the screens wear now.
    QColor color() const;

    // A sweep of the line arrived now.
    Q_INVOKABLE void markSweep();
    // The line stopped: no age to show.
    Q_INVOKABLE void clearSweep();
    // Recomputes the cue for the clock's current time.
    Q_INVOKABLE void refresh();

signals:
    void appModelChanged();
    void lineIdxChanged();
    void refreshTimeChanged();
    void heldChanged();
    void cueChanged();

private:
    void updateTimer();
    void followModel();
    void takeFromModel();

    QPointer<SpectrumModel> m_appModel;
    int m_lineIdx = 0;
    QList<QMetaObject::Connection> m_modelWatch;

    Clock m_clock;
    QTimer m_timer;
    double m_refreshTime = 1000;
    bool m_held = false;
    bool m_hasSweep = false;
    qint64 m_lastSweep = 0;
    Cue m_cue;
};
