#pragma once

#include "model/SpectrumModel.h"
#include "utils/navigation/WaterfallRows.h"

#include <QMetaObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <functional>

// The waterfall: one line's traces over time, a row per sweep with the newest on top, coloured by
// amplitude over the chart's vertical scale (its colour bar at the right edge), 300 rows kept. The
// rows live in a ring-buffer image that is handed to the scene graph once per sweep; the two halves
// of the ring are drawn as two pieces of one texture, so no row is ever copied. Touching it shows the
// row's time and the amplitude at that frequency.
class WaterfallStrip : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(SpectrumModel* appModel READ appModel WRITE setAppModel NOTIFY appModelChanged FINAL)
    // Off: no sweep is taken (and nothing kept beyond the rows already made).
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged FINAL)
    Q_PROPERTY(int rowCount READ rowCount NOTIFY rowsChanged FINAL)
    // What the last touch read: "12:03:04  603.25 MHz  2.35", empty before.
    Q_PROPERTY(QString reading READ reading NOTIFY readingChanged FINAL)
    Q_PROPERTY(double colourBarWidth READ colourBarWidth CONSTANT FINAL)

public:
    using Clock = std::function<qint64()>;

    explicit WaterfallStrip(QQuickItem* parent = nullptr);

    SpectrumModel* appModel() const { return m_appModel; }
    void setAppModel(SpectrumModel* model);
    bool active() const { return m_active; }
    void setActive(bool on);
    int rowCount() const { return m_rows.rowCount(); }
    QString reading() const { return m_reading; }
    double colourBarWidth() const { return 12; }
    const WaterfallRows& rows() const { return m_rows; }
    void setClock(Clock clock) { m_clock = std::move(clock); }

    // Reads the row and frequency under a point of the strip (its own coordinates).
    Q_INVOKABLE void showReadingAt(double x, double y);
    // Takes the model's trace of the chosen line as the newest row.
    void takeSweep();

signals:
    void appModelChanged();
    void activeChanged();
    void rowsChanged();
    void readingChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData*) override;

private:
    void followScale();

    QPointer<SpectrumModel> m_appModel;
    QList<QMetaObject::Connection> m_connections;
    bool m_active = false;
    WaterfallRows m_rows;
    bool m_imageChanged = true;
    QString m_reading;
    Clock m_clock;
};
