/*
 * Pairs each placed marker's frequency with the trace point the chart finds for it on each running
 * line, reading the model, the series and the read-outs without changing them.
 */
#include "MarkerPoints.h"

#include "LineSeries.h"
#include "MeasureDisplay.h"
#include "components/common/SpectrumLineChartHelper.h"
#include "model/SpectrumModel.h"

#include <cmath>

QList<TraceCsvWriter::Marker> MarkerPoints::of(const SpectrumLineChartHelper* chart) {
    QList<TraceCsvWriter::Marker> out;
    if (!chart || !chart->appModel())
        return out;
    const QList<LineSeries*> series = chart->series();
    const struct {
        const char* name;
        bool placed;
        const MeasureDisplay* display;
    } markers[] = {{"A", chart->showLineA(), chart->dispA()}, {"B", chart->showLineB(), chart->dispB()}};
    for (const auto& m : markers) {
        // A cleared read-out holds NaN and counts as no marker.
        if (!m.placed || !m.display || std::isnan(m.display->frequency()))
            continue;
        TraceCsvWriter::Marker marker;
        marker.name = QString::fromLatin1(m.name);
        for (int line = 0; line < 2; ++line) {
            const ModemOptionsVO* option = chart->appModel()->modemOption(line);
            // value() gives null when the chart has fewer series than lines.
            const LineSeries* s = series.value(line);
            if (!option || !option->isTurnOn() || !s || !s->dataProvider())
                continue;
            const int index = chart->getIdxByPosX(m.display->frequency(), line);
            if (index >= 0 && std::size_t(index) < s->dataProvider()->size())
                marker.points[std::size_t(line)] = (*s->dataProvider())[std::size_t(index)];
        }
        // Appended even if neither line had a point, so a placed marker is still listed by name.
        out.append(marker);
    }
    return out;
}
