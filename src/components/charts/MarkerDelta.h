#pragma once

#include "MeasureDisplay.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <qqmlregistration.h>

// The B − A read-out of the two markers: the frequency difference and each line's amplitude
// difference, with two decimals. Empty until both markers are placed; a line that is off, or a value
// missing at either marker (NaN), leaves that line's text empty.
class MarkerDelta : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(MeasureDisplay* markerA READ markerA WRITE setMarkerA NOTIFY inputsChanged FINAL)
    Q_PROPERTY(MeasureDisplay* markerB READ markerB WRITE setMarkerB NOTIFY inputsChanged FINAL)
    Q_PROPERTY(bool placedA READ placedA WRITE setPlacedA NOTIFY inputsChanged FINAL)
    Q_PROPERTY(bool placedB READ placedB WRITE setPlacedB NOTIFY inputsChanged FINAL)
    Q_PROPERTY(bool lineAOn READ lineAOn WRITE setLineAOn NOTIFY inputsChanged FINAL)
    Q_PROPERTY(bool lineBOn READ lineBOn WRITE setLineBOn NOTIFY inputsChanged FINAL)
    Q_PROPERTY(bool active READ active NOTIFY textsChanged FINAL)
    Q_PROPERTY(QString frequencyText READ frequencyText NOTIFY textsChanged FINAL)
    Q_PROPERTY(QString lineAText READ lineAText NOTIFY textsChanged FINAL)
    Q_PROPERTY(QString lineBText READ lineBText NOTIFY textsChanged FINAL)

public:
    // What one marker's read-out holds.
    struct Reading {
        double frequency;
        double lineA;
        double lineB;
    };
    struct Texts {
        QString frequency;
        QString lineA;
        QString lineB;
        bool operator==(const Texts&) const = default;
    };

    explicit MarkerDelta(QObject* parent = nullptr);

    // The texts for both markers placed; see the class comment.
    static Texts compute(const Reading& a, const Reading& b, bool lineAOn, bool lineBOn);

    MeasureDisplay* markerA() const { return m_markerA; }
    void setMarkerA(MeasureDisplay* display);
    MeasureDisplay* markerB() const { return m_markerB; }
    void setMarkerB(MeasureDisplay* display);
    bool placedA() const { return m_placedA; }
    void setPlacedA(bool placed);
    bool placedB() const { return m_placedB; }
    void setPlacedB(bool placed);
    bool lineAOn() const { return m_lineAOn; }
    void setLineAOn(bool on);
    bool lineBOn() const { return m_lineBOn; }
    void setLineBOn(bool on);

    bool active() const { return m_placedA && m_placedB && m_markerA && m_markerB; }
    QString frequencyText() const { return m_texts.frequency; }
    QString lineAText() const { return m_texts.lineA; }
    QString lineBText() const { return m_texts.lineB; }

signals:
    void inputsChanged();
    void textsChanged();

private:
    void setFlag(bool& member, bool v);
    void watch(MeasureDisplay* display);
    void update();

    QPointer<MeasureDisplay> m_markerA;
    QPointer<MeasureDisplay> m_markerB;
    bool m_placedA = false;
    bool m_placedB = false;
    bool m_lineAOn = false;
    bool m_lineBOn = false;
    bool m_wasActive = false;
    Texts m_texts;
};
