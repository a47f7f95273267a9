#pragma once

#include "model/SpectrumModel.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <qqmlregistration.h>

// What a screen reader says about the plot: each line's address, point count and frequency range,
// kept current as traces arrive and lines are switched.
class PlotDescription : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(SpectrumModel* appModel READ appModel WRITE setAppModel NOTIFY appModelChanged FINAL)
    Q_PROPERTY(QString text READ text NOTIFY textChanged FINAL)

public:
    explicit PlotDescription(QObject* parent = nullptr);

    SpectrumModel* appModel() const { return m_appModel; }
    void setAppModel(SpectrumModel* model);
    QString text() const { return m_text; }

    // "Line 1 10.1.2.3: 1200 points, 573 to 633 MHz. Line 2: off."
    static QString describe(const RFModelCommon& model);

signals:
    void appModelChanged();
    void textChanged();

private:
    // One line's sentence: "Line 1 10.1.2.3: 1200 points, 573 to 633 MHz".
    static QString describeLine(const RFModelCommon& model, int i);
    struct LineKey {
        bool on = false;
        QString ip;
        const PointList* list = nullptr;
        std::size_t size = 0;
        bool operator==(const LineKey&) const = default;
    };
    struct Part {
        QString text;
        LineKey key;
        bool valid = false;
    };
    LineKey keyOf(int i) const;
    void watchLines();
    void update();
    void lineChanged(int changed);
    void setText(const QString& t);

    Part m_parts[2];

    QPointer<SpectrumModel> m_appModel;
    QString m_text;
    QList<QMetaObject::Connection> m_watches;
};
