#pragma once

#include "RecordingWriter.h"
#include "events/getData/FetchSuccessEvent.h"

#include <QObject>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <qqmlregistration.h>

// The "Record" switch: while it is on, every sweep either line shows is appended to one recording of
// this session in the application's data folder (arrival time, line, modem, profile, display mode,
// averaging, and the points as they arrived, before averaging and the hold rule: playback makes the
// trace the line showed of them). At the size cap recording stops and a prompt says so; a file that
// cannot be written stops it with an alert. Switching it off closes the file and names it.
class SweepRecorder : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool recording READ recording WRITE setRecording NOTIFY recordingChanged FINAL)
    Q_PROPERTY(QString fileName READ fileName NOTIFY recordingChanged FINAL)
    Q_PROPERTY(int sweepCount READ sweepCount NOTIFY sweepCountChanged FINAL)

public:
    explicit SweepRecorder(QObject* parent = nullptr);
    ~SweepRecorder() override;

    bool recording() const { return m_writer.isOpen(); }
    void setRecording(bool on);
    QString fileName() const { return m_fileName; }
    int sweepCount() const { return m_writer.sweepCount(); }

    // Where recordings go (tests point it elsewhere) and their cap.
    void setFolder(const QString& folder) { m_folder = folder; }
    QString folder() const;
    void setCapBytes(qint64 cap) { m_cap = cap; }
    // The host the session is signed in to, by name only.
    static QString signedInHost();

signals:
    void recordingChanged();
    void sweepCountChanged();

private:
    void onSweep(const FetchSuccessEvent& event);
    void keepShownIfNeeded(RecordedSweep& sweep, const PointList& arrived, const SharedPointList& shown);
    void stop(const QString& prompt, bool alert);

    RecordingWriter m_writer;
    QString m_folder;
    QString m_fileName;
    qint64 m_cap = RecordingWriter::DEFAULT_CAP_BYTES;
    quint64 m_listener = 0;
    // Asks the fetches for the sweeps as they arrived while recording.
    std::unique_ptr<FetchSuccessEvent::ArrivedWanted> m_arrivedWanted;
    // Per line, how many of its first sweeps still keep the trace shown: those made with sweeps from
    // before the switch (a hold or an average running on), which playback cannot make again.
    std::array<int, 2> m_keepShown{};
    std::array<bool, 2> m_seen{};
};
