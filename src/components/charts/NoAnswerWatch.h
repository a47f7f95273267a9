#pragma once

#include "utils/ServerSilence.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <array>
#include <functional>
#include <qqmlregistration.h>

class SpectrumModel;

// Watches both lines for a server that has stopped answering: each line's fetches (raised, failed,
// answered) from the bus, its sweeps from the model, its switch and hold. While a line is silent
// (ServerSilence) the chart veils its trace, and the banner says since when nothing came and how often
// the client retries; both go as soon as a sweep arrives. The clock is injectable.
class NoAnswerWatch : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(SpectrumModel* appModel READ appModel WRITE setAppModel NOTIFY appModelChanged FINAL)
    Q_PROPERTY(bool bannerShown READ bannerShown NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString bannerText READ bannerText NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool lineASilent READ lineASilent NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool lineBSilent READ lineBSilent NOTIFY stateChanged FINAL)
    // The banner's item: a screen reader is alerted to it as it appears.
    Q_PROPERTY(QObject* announcer READ announcer WRITE setAnnouncer NOTIFY announcerChanged FINAL)

public:
    using Clock = std::function<qint64()>; // milliseconds since the epoch
    static constexpr int kCheckMs = 250;

    explicit NoAnswerWatch(QObject* parent = nullptr);

    void setClock(Clock clock);
    SpectrumModel* appModel() const { return m_appModel; }
    void setAppModel(SpectrumModel* model);

    bool bannerShown() const { return !m_bannerText.isEmpty(); }
    QString bannerText() const { return m_bannerText; }
    bool lineASilent() const { return m_silent[0]; }
    bool lineBSilent() const { return m_silent[1]; }

    QObject* announcer() const { return m_announcer; }
    void setAnnouncer(QObject* item);

    // Recomputes for the clock's current time.
    Q_INVOKABLE void check();

signals:
    void appModelChanged();
    void stateChanged();
    void announcerChanged();

private:
    struct Facts {
        bool wasOn = false;
        qint64 waitingSinceMs = 0;
        bool lastFetchFailed = false;
        bool fetchOutstanding = false;
        qint64 fetchSentMs = 0;
        qint64 lastSweepMs = 0;
    };
    void listen();
    void sweepArrived(int line);

    QPointer<SpectrumModel> m_appModel;
    QPointer<QObject> m_announcer;
    QMetaObject::Connection m_sweeps;
    Clock m_clock;
    QTimer m_timer;
    std::array<Facts, 2> m_facts;
    std::array<bool, 2> m_silent{false, false};
    QString m_bannerText;
};
