#pragma once

#include "MeasureOverlayBase.h"
#include "utils/measure/ChannelLevels.h"

#include <QStringList>
#include <QVariantList>
#include <array>
#include <vector>

// The level of each channel in view for each line that is on, the tilt per line, and, with limits
// set, the channels outside them outlined and the verdict. Computed when a line's new sweep is in the
// model, only while shown (`active`) or while limits are set; the look (ChannelLevelOverlay.qml)
// draws `bands`, the Channels table lists `rows`, the verdict strip shows `verdict`. The levels' texts
// keep clear of the other layers over the plot (`keepClearOf`): each stands where it meets none of
// them, or is left out (LabelPlacement).
class ChannelLevelOverlay : public MeasureOverlayBase {
    Q_OBJECT
    QML_NAMED_ELEMENT(ChannelLevelOverlayBase)
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged FINAL)
    Q_PROPERTY(QString unit READ unit WRITE setUnit NOTIFY unitChanged FINAL)
    // The pixel size of the levels' texts.
    Q_PROPERTY(int fontSize READ fontSize WRITE setFontSize NOTIFY fontSizeChanged FINAL)
    // The items over the plot the texts must not cover (each where it is shown, in its own bounds).
    Q_PROPERTY(QVariantList keepClearOf READ keepClearOf WRITE setKeepClearOf NOTIFY keepClearOfChanged FINAL)
    // Per channel in view: x, width, levelA, levelB (texts, empty without), outlined, startsAtEdge,
    // labelShown and labelY (where the texts' column stands, when shown).
    Q_PROPERTY(QVariantList bands READ bands NOTIFY measuresChanged FINAL)
    // Per channel in view: name ("576–582"), levelA, levelB, deltaA, deltaB (Δ ref, when shown).
    Q_PROPERTY(QVariantList rows READ rows NOTIFY measuresChanged FINAL)
    Q_PROPERTY(QStringList tilts READ tilts NOTIFY measuresChanged FINAL)
    Q_PROPERTY(QString verdict READ verdict NOTIFY measuresChanged FINAL)
    Q_PROPERTY(bool hasReference READ hasReference NOTIFY measuresChanged FINAL)

public:
    explicit ChannelLevelOverlay(QQuickItem* parent = nullptr);

    bool active() const { return m_active; }
    void setActive(bool active);
    QString unit() const { return m_unit; }
    void setUnit(const QString& unit);
    int fontSize() const { return m_fontSize; }
    void setFontSize(int size);
    QVariantList keepClearOf() const { return m_keepClearOf; }
    void setKeepClearOf(const QVariantList& items);
    QVariantList bands() const { return m_bands; }
    QVariantList rows() const { return m_rows; }
    QStringList tilts() const { return m_tilts; }
    QString verdict() const { return m_verdict; }
    bool hasReference() const { return m_hasReference; }

    // The table as CSV lines (the exports add them): a header, then one line per channel.
    Q_INVOKABLE QString tableCsv() const;

signals:
    void activeChanged();
    void unitChanged();
    void fontSizeChanged();
    void keepClearOfChanged();
    void measuresChanged();

protected:
    void sweepChanged(int lineIdx) override;
    void viewChanged() override;

private:
    bool measuring() const;
    void measureLine(int lineIdx);
    void publish();
    void watchStores();
    void watchLayers();
    // Sets each band's labelShown and labelY.
    void placeLabels(QVariantList& bands) const;

    bool m_active = false;
    QString m_unit = QStringLiteral("dBmV");
    int m_fontSize = 11;
    QVariantList m_keepClearOf;
    QList<QMetaObject::Connection> m_layerWatch;
    std::array<std::vector<ChannelLevels::Level>, 2> m_levels;
    std::array<bool, 2> m_lineOn{false, false};
    QVariantList m_bands, m_rows;
    QStringList m_tilts;
    QString m_verdict;
    bool m_hasReference = false;
    QList<QMetaObject::Connection> m_storeWatch;
};
