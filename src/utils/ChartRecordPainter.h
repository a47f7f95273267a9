#pragma once

#include "SpectrumReport.h"

#include <QImage>
#include <QList>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>

class QPainter;

// The chart as a record: drawn from the values the screen shows, not grabbed from it, so it reads the
// same whatever the window's size and carries no controls. The plot (ten by ten divisions, the centre
// cross, both lines' traces, the reference dashed, the markers) with its axes labelled in their units,
// and under it a caption: both lines' modem addresses and states, the profile, the display mode, the
// time in local time and in UTC, the markers' read-outs with B − A, the reference's name and the
// limits' verdict. Pure: the caller hands in what the screen shows (the report's input, so the report
// can embed the same picture).
class ChartRecordPainter {
public:
    ChartRecordPainter() = delete;

    // The record's size in pixels: a landscape page's width at about 150 dpi.
    static constexpr QSize kSize{1600, 1100};

    enum class Swatch { None, LineA, LineB, Reference, MarkerA, MarkerB, Pass, Fail };

    // One line of the caption, with the sample of what it describes drawn before it.
    struct CaptionLine {
        QString text;
        Swatch swatch = Swatch::None;
        bool operator==(const CaptionLine&) const = default;
    };

    static QList<CaptionLine> caption(const SpectrumReport::Input& in);
    // The caption's texts alone, in order.
    static QStringList captionTexts(const SpectrumReport::Input& in);
    // The labels along the axes: eleven each, the left edge and the top first, with two decimals as
    // the chart's own labels.
    static QStringList frequencyLabels(const SpectrumReport::Input& in);
    static QStringList amplitudeLabels(const SpectrumReport::Input& in);
    // "Frequency (MHz)"; "Amplitude (dBmV)", or "Amplitude" without a unit.
    static QString frequencyTitle();
    static QString amplitudeTitle(const SpectrumReport::Input& in);
    // The limits' verdict over the lines in view ("Pass", or what failed); empty when no limit is set.
    static QString verdict(const SpectrumReport::Input& in);

    // Where the plot lies in a record of `size`.
    static QRectF plotRect(const SpectrumReport::Input& in, const QSizeF& size);
    // Draws the record into (0, 0, size) of `painter`'s device.
    static void paint(QPainter& painter, const QSizeF& size, const SpectrumReport::Input& in);
    // The record as an image, its caption also kept as the image's text ("Title", "Description",
    // "Creation Time"), which a PNG file carries.
    static QImage render(const SpectrumReport::Input& in, QSize size = kSize);
};
