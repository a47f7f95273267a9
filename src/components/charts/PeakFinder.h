#pragma once

#include "MeasureOverlayBase.h"

#include <QString>
#include <QVariantList>
#include <vector>

// "Peak" and "Next peak": move the selected marker (the one placed or moved last; before any, A) to
// the highest point of the shown sweep of line 1 (line 2 while line 1 is off), then to each next
// lower local maximum at least 6 MHz from every peak visited since the last "Peak". And the Peaks
// table: the five highest such peaks per line, refreshed with each sweep while it is open.
class PeakFinder : public MeasureOverlayBase {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool tableOpen READ tableOpen WRITE setTableOpen NOTIFY tableOpenChanged FINAL)
    // Per line, rows of frequency and amplitude texts (two decimals, as the read-outs).
    Q_PROPERTY(QVariantList rowsA READ rowsA NOTIFY rowsChanged FINAL)
    Q_PROPERTY(QVariantList rowsB READ rowsB NOTIFY rowsChanged FINAL)
    Q_PROPERTY(int selectedMarker READ selectedMarker NOTIFY selectedMarkerChanged FINAL)
    // What the last search found, for the screen reader: "Marker A: peak at 603.25 MHz", "No further peak".
    Q_PROPERTY(QString status READ status NOTIFY statusChanged FINAL)

public:
    explicit PeakFinder(QQuickItem* parent = nullptr);

    bool tableOpen() const { return m_tableOpen; }
    void setTableOpen(bool open);
    QVariantList rowsA() const { return m_rows[0]; }
    QVariantList rowsB() const { return m_rows[1]; }
    int selectedMarker() const { return m_selected; }
    QString status() const { return m_status; }

    Q_INVOKABLE bool peak();
    Q_INVOKABLE bool nextPeak();
    // The Peaks table as CSV lines.
    Q_INVOKABLE QString tableCsv() const;

signals:
    void tableOpenChanged();
    void rowsChanged();
    void selectedMarkerChanged();
    void statusChanged();

protected:
    void sweepChanged(int lineIdx) override;
    void viewChanged() override;

private:
    bool search();
    void moveSelectedMarker(double frequency);
    void refreshRows(int lineIdx);
    void watchMarkers();
    void setStatus(const QString& status);

    bool m_tableOpen = false;
    QVariantList m_rows[2];
    int m_selected = 0;
    int m_pendingMarkerMove = 0; // markers changed: the next marker line to move is the one selected
    bool m_shownA = false, m_shownB = false;
    bool m_moving = false;
    std::vector<double> m_visited;
    QString m_status;
    QList<QMetaObject::Connection> m_markerWatch;
};
