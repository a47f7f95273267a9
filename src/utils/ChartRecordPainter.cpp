/*
 * Draws a spectrum record as one picture: plot with grid, axes and traces, and below it a caption
 * that tells what was measured. All sizes derive from the picture's size through metricsFor(), and
 * all positions from plotRect(), which leaves room for as many caption rows as caption() returns.
 * paint() calls both again, so the same input has to give the same rows each time. Colours come
 * mostly from the classic palette, whatever look the screens wear. render() wraps paint() in an
 * image and adds the caption as text metadata.
 */
#include "ChartRecordPainter.h"

#include "NumberFormatUtils.h"
#include "ThemePalette.h"
#include "measure/ChannelLevels.h"
#include "measure/LimitsVerdict.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <algorithm>
#include <cmath>

namespace {

const QString kSeparator = QStringLiteral(" · ");
// Fixed here rather than taken from the palette.
const QColor kPass("#2e7d32");
const QColor kFail("#c62828");

struct Range {
    double min, max;
};

Range frequencyRange(const SpectrumReport::Input& in) {
    // Five divisions either side of the centre: centre 600 with 10 per division shows 550 to 650.
    // The unit must not be zero, since positions are divided by this span.
    return {in.centerFrequency - 5 * in.hUnit, in.centerFrequency + 5 * in.hUnit};
}

Range amplitudeRange(const SpectrumReport::Input& in) {
    return {in.vCenter - 5 * in.vUnit, in.vCenter + 5 * in.vUnit};
}

// Any state but Off counts as shown, even when the line has no points yet.
bool lineShown(const SpectrumReport::Line& line) {
    return line.state != SpectrumReport::LineState::Off;
}

// A difference of two levels in a logarithmic unit is in dB.
QString deltaUnit(const QString& unit) {
    // The reference cancels out in a subtraction, so "dBmV" becomes " dB"; other units leave the
    // difference bare. The leading space is part of the result because readout() appends it
    // directly.
    return unit.startsWith(QLatin1String("dB")) ? QStringLiteral(" dB") : QString();
}

QString readout(const QString& text, const QString& unit) {
    // A missing value shows as a dash without a unit.
    return text.isEmpty() ? QStringLiteral("—") : text + unit;
}

QString markerText(const SpectrumReport::Input& in, const QString& name, const SpectrumReport::Marker& m) {
    if (!m.placed)
        return QStringLiteral("Marker %1: not placed").arg(name);
    const QString unit = in.amplitudeUnit.isEmpty() ? QString() : QStringLiteral(" ") + in.amplitudeUnit;
    // The two-argument arg() fills both places at once, so a percent sign inside one text cannot
    // be taken for a placeholder.
    QStringList parts{QStringLiteral("Marker %1: %2 MHz").arg(name, m.frequencyText)};
    const QString values[2] = {m.lineAText, m.lineBText};
    for (int i = 0; i < 2; ++i) {
        // A line that is off gets no entry at all, while a shown line without a value gets a dash.
        // The same index picks the line and its text.
        if (lineShown(in.lines[std::size_t(i)]))
            parts << QStringLiteral("line %1 %2").arg(i + 1).arg(readout(values[i], unit));
    }
    return parts.join(kSeparator);
}

QFont captionFont(double pixelSize, bool bold = false) {
    QFont f(QStringLiteral("Sans Serif"));
    // Qt takes only whole pixel sizes above zero, hence the rounding and the floor of 1.
    f.setPixelSize(std::max(1, int(std::lround(pixelSize))));
    f.setBold(bold);
    return f;
}

// The record's measures, all from its height so a larger record is the same picture scaled.
struct Metrics {
    double unit; // one step of spacing
    QFont font;  // labels and caption
    double lineHeight;
    double margin;
};

Metrics metricsFor(const QSizeF& size) {
    Metrics m;
    // The tighter dimension decides: 1400 by 1100 gives 20 both ways, while 1920 by 1080 gives
    // about 19.6 from the height. Below 220 high or 280 wide the unit stays at 4, so the text
    // remains drawable but the layout no longer shrinks with the picture.
    m.unit = std::max(4.0, std::min(size.height() / 55.0, size.width() / 70.0));
    m.font = captionFont(m.unit * 0.95);
    m.lineHeight = QFontMetricsF(m.font).height() * 1.2;
    m.margin = m.unit * 1.5;
    return m;
}

void drawSwatch(QPainter& p, ChartRecordPainter::Swatch swatch, const QRectF& box) {
    const ThemePalette& palette = ThemePalette::classic();
    // The sample is a single straight stroke that cannot cross itself, so the role's opacity can
    // be applied as real transparency here, unlike in rolePen().
    const auto stroke = [&](const QString& role, Qt::PenStyle style) {
        QColor c = palette.colour(role);
        c.setAlphaF(float(palette.opacity(role)));
        QPen pen(c, std::max(2.0, box.height() / 6));
        pen.setStyle(style);
        p.setPen(pen);
        p.drawLine(QPointF(box.left(), box.center().y()), QPointF(box.right(), box.center().y()));
    };
    const auto fill = [&](const QColor& c) {
        // Fills the middle half of the box: 12 high gives a band of 6.
        p.fillRect(box.adjusted(0, box.height() / 4, 0, -box.height() / 4), c);
    };
    switch (swatch) {
    case ChartRecordPainter::Swatch::LineA:
        stroke(QStringLiteral("lineA"), Qt::SolidLine);
        break;
    case ChartRecordPainter::Swatch::LineB:
        stroke(QStringLiteral("lineB"), Qt::SolidLine);
        break;
    case ChartRecordPainter::Swatch::Reference:
        stroke(QStringLiteral("reference"), Qt::DashLine);
        break;
    case ChartRecordPainter::Swatch::MarkerA:
        fill(palette.colour(QStringLiteral("markerA")));
        break;
    case ChartRecordPainter::Swatch::MarkerB:
        fill(palette.colour(QStringLiteral("markerB")));
        break;
    case ChartRecordPainter::Swatch::Pass:
        fill(kPass);
        break;
    case ChartRecordPainter::Swatch::Fail:
        fill(kFail);
        break;
    case ChartRecordPainter::Swatch::None:
        break;
    }
}

// A trace as polylines in the plot's pixels, broken where a point has no amplitude. Points that share
// a pixel column are reduced to the column's first, lowest, highest and last, in their order: the
// stroke looks the same and a sweep of 100,000 points draws as a few thousand.
QList<QPolygonF> tracePolylines(const PointList& points, const Range& fx, const Range& ay,
                                const QRectF& plot) {
    QList<QPolygonF> out;
    QPolygonF current;
    // Pixels per unit of frequency: a plot 1000 wide over 100 MHz gives 10.
    const double sx = plot.width() / (fx.max - fx.min);
    const double sy = plot.height() / (ay.max - ay.min);
    // The points gathered so far for one pixel column. lowAt and highAt hold the running point
    // number, so that flush() can put the two extremes back in the order they came.
    struct Column {
        double x = 0;
        QPointF first, low, high, last;
        int lowAt = 0, highAt = 0, count = 0;
    } column;
    // Writes the column out: one point as it is, two as first and last, three or more as four
    // points. Pixel heights 50, 70, 30, 60 come out in just that order, as 70 (the low) came
    // before 30. An extreme may equal the first or last point, which merely repeats it.
    const auto flush = [&] {
        if (column.count == 0)
            return;
        current.append(column.first);
        if (column.count > 2) {
            const bool lowFirst = column.lowAt <= column.highAt;
            current.append(lowFirst ? column.low : column.high);
            current.append(lowFirst ? column.high : column.low);
        }
        if (column.count > 1)
            current.append(column.last);
        column.count = 0;
    };
    // Closes the polyline at a gap and at the end of the data. The open column has to be flushed
    // first or its points would be lost. A lone point between two gaps makes no line and is
    // dropped.
    const auto endLine = [&] {
        flush();
        if (current.size() > 1)
            out.append(current);
        current.clear();
    };
    int index = 0;
    for (const auto& point : points) {
        // Counts the skipped points as well; only the order of the numbers matters.
        ++index;
        const double x = plot.left() + (point.frequency - fx.min) * sx;
        const double y = plot.bottom() - (point.amplitude - ay.min) * sy;
        // Catches a missing amplitude given as NaN as well as infinities. Points outside the plot
        // are finite and stay in, so the stroke leaves the plot at the right slope and the clip in
        // paint() cuts it.
        if (!std::isfinite(x) || !std::isfinite(y)) {
            endLine();
            continue;
        }
        const QPointF p(x, y);
        // Floor rather than truncation, so that columns left of zero are as wide as the others.
        const double col = std::floor(x);
        if (column.count > 0 && col != column.x)
            flush();
        if (column.count == 0) {
            column.x = col;
            column.first = column.low = column.high = p;
            column.lowAt = column.highAt = index;
        } else {
            // Screen y grows downwards: the highest value has the smallest y.
            if (y > column.low.y()) {
                column.low = p;
                column.lowAt = index;
            }
            if (y < column.high.y()) {
                column.high = p;
                column.highAt = index;
            }
        }
        // Updated for the column's opening point too, so it is valid whenever flush() reads it.
        column.last = p;
        ++column.count;
    }
    endLine();
    return out;
}

void drawTrace(QPainter& p, const PointList& points, const QPen& pen, const Range& fx, const Range& ay,
               const QRectF& plot) {
    p.setPen(pen);
    // In short runs that share their end points: the stroke of one long zigzag is an outline with
    // thousands of crossings, seconds to fill; short runs are quick, and an opaque pen hides the seams.
    constexpr qsizetype kRun = 32;
    for (const QPolygonF& line : tracePolylines(points, fx, ay, plot)) {
        // Each run takes up to 33 points and starts on the last point of the one before. With 70
        // points the runs cover 0 to 32, 32 to 64 and 64 to 69. The loop condition stops before a
        // run of a single point: 65 points give two runs, not three.
        for (qsizetype from = 0; from + 1 < line.size(); from += kRun)
            p.drawPolyline(line.constData() + from, int(std::min(kRun + 1, line.size() - from)));
    }
}

// The role's colour as it shows over the plot, opaque: a translucent stroke would darken where it
// crosses itself and where its runs meet.
QPen rolePen(const QString& role, double width) {
    const ThemePalette& palette = ThemePalette::classic();
    QPen pen(palette.shown(role, QStringLiteral("plot")), width);
    // A flat cap ends exactly at the shared point, so runs do not stick out where they meet, and
    // dashes keep their set length.
    pen.setCapStyle(Qt::FlatCap);
    // Steep zigzags would grow long spikes with mitred corners.
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

} // namespace

// Empty in two cases: no limits are set, or the judging code returns nothing. caption() tells them
// apart by checking the limits first.
QString ChartRecordPainter::verdict(const SpectrumReport::Input& in) {
    if (!in.limits.any())
        return {};
    const Range fx = frequencyRange(in);
    std::vector<LimitsVerdict::Line> judged;
    for (int i = 0; i < 2; ++i) {
        const SpectrumReport::Line& line = in.lines[std::size_t(i)];
        if (!lineShown(line) || line.points.empty())
            continue;
        // Only the frequency range on show is passed on, so the verdict belongs to the picture and
        // can change when the view moves.
        auto levels = ChannelLevels::levelsInView(line.points, fx.min, fx.max);
        const ChannelLevels::Tilt tilt = ChannelLevels::tilt(levels);
        judged.push_back({i + 1, std::move(levels), tilt});
    }
    return LimitsVerdict::verdict(judged, in.limits, in.amplitudeUnit);
}

// Gives seven rows at least and ten at most: the difference, the reference and the verdict appear
// only when there is something to say. Each extra row makes the plot one line height shorter.
QList<ChartRecordPainter::CaptionLine> ChartRecordPainter::caption(const SpectrumReport::Input& in) {
    QList<CaptionLine> out;
    for (int i = 0; i < 2; ++i) {
        const SpectrumReport::Line& line = in.lines[std::size_t(i)];
        const QString modem =
            line.address.isEmpty() ? QStringLiteral("no modem") : QStringLiteral("modem ") + line.address;
        // Both lines get a row, even one that is off; its state text then explains why no trace is
        // drawn.
        out.append(
            {QStringLiteral("Line %1: %2, %3").arg(i + 1).arg(modem, SpectrumReport::stateText(line.state)),
             i == 0 ? Swatch::LineA : Swatch::LineB});
    }
    const SpectrumAnalysisProfile& p = in.profile;
    out.append({QStringLiteral("Profile: %1–%2 MHz, segments of %3 MHz, %4 bins per segment")
                    .arg(p.minimumFrequency)
                    .arg(p.maximumFrequency)
                    .arg(p.segmentFrequencySpan)
                    .arg(p.binsPerSegment)});
    QString mode = QStringLiteral("Display mode: ") + in.displayMode;
    if (in.averageSweeps > 0)
        mode += QStringLiteral(", averaging %1 sweeps").arg(in.averageSweeps);
    out.append({mode});
    out.append({QStringLiteral("Time: ") + SpectrumReport::localTimeText(in.time) + kSeparator +
                SpectrumReport::utcTimeText(in.time)});
    out.append({markerText(in, QStringLiteral("A"), in.markerA), Swatch::MarkerA});
    out.append({markerText(in, QStringLiteral("B"), in.markerB), Swatch::MarkerB});
    if (!in.deltaFrequencyText.isEmpty()) {
        const QString unit = deltaUnit(in.amplitudeUnit);
        QStringList parts{QStringLiteral("B − A: %1 MHz").arg(in.deltaFrequencyText)};
        const QString values[2] = {in.deltaLineAText, in.deltaLineBText};
        for (int i = 0; i < 2; ++i) {
            if (lineShown(in.lines[std::size_t(i)]))
                parts << QStringLiteral("line %1 %2").arg(i + 1).arg(readout(values[i], unit));
        }
        out.append({parts.join(kSeparator)});
    }
    if (in.reference) {
        const QString name = in.referenceName.isEmpty() ? QStringLiteral("unnamed") : in.referenceName;
        out.append({QStringLiteral("Reference (dashed): ") + name, Swatch::Reference});
    }
    if (in.limits.any()) {
        // The swatch hangs on the exact word "Pass"; any other non-empty verdict gets the fail
        // colour. A change to that wording must be made here as well.
        const QString v = verdict(in);
        if (v.isEmpty())
            out.append({QStringLiteral("Verdict: no level to judge")});
        else
            out.append(
                {QStringLiteral("Verdict: ") + v, v == QLatin1String("Pass") ? Swatch::Pass : Swatch::Fail});
    }
    return out;
}

QStringList ChartRecordPainter::captionTexts(const SpectrumReport::Input& in) {
    QStringList out;
    for (const CaptionLine& line : caption(in))
        out << line.text;
    return out;
}

QStringList ChartRecordPainter::frequencyLabels(const SpectrumReport::Input& in) {
    const Range r = frequencyRange(in);
    QStringList out;
    // Eleven labels for ten divisions, both ends included: for 550 to 650, i = 3 gives 580.
    for (int i = 0; i <= 10; ++i)
        out << NumberFormatUtils::twoDecimals(r.min + i * (r.max - r.min) / 10);
    return out;
}

QStringList ChartRecordPainter::amplitudeLabels(const SpectrumReport::Input& in) {
    const Range r = amplitudeRange(in);
    QStringList out;
    // Counts down from the maximum, because label i is drawn at grid line i from the top.
    for (int i = 0; i <= 10; ++i)
        out << NumberFormatUtils::twoDecimals(r.max - i * (r.max - r.min) / 10);
    return out;
}

QString ChartRecordPainter::frequencyTitle() {
    return QStringLiteral("Frequency (MHz)");
}

QString ChartRecordPainter::amplitudeTitle(const SpectrumReport::Input& in) {
    return in.amplitudeUnit.isEmpty() ? QStringLiteral("Amplitude")
                                      : QStringLiteral("Amplitude (%1)").arg(in.amplitudeUnit);
}

QRectF ChartRecordPainter::plotRect(const SpectrumReport::Input& in, const QSizeF& size) {
    const Metrics m = metricsFor(size);
    const QFontMetricsF fm(m.font);
    double labelWidth = 0;
    for (const QString& label : amplitudeLabels(in))
        labelWidth = std::max(labelWidth, fm.horizontalAdvance(label));
    // Labels are centred on their ticks, so half of the last one reaches past the plot's right
    // edge and needs room there.
    double lastLabel = fm.horizontalAdvance(frequencyLabels(in).constLast());
    const double left = m.margin + labelWidth + m.unit;
    const double top = m.margin + m.lineHeight + m.unit * 0.5;
    const double right = size.width() - m.margin - std::max(m.unit, lastLabel / 2);
    const double captionHeight = double(caption(in).size()) * m.lineHeight;
    // Below the plot: the frequency labels, the axis title, a gap, the caption.
    const double bottom = size.height() - m.margin - captionHeight - m.unit - 2 * m.lineHeight - m.unit * 0.5;
    // Keeps the plot at least one unit high when the caption takes up the space, so the rectangle
    // never turns upside down. Normally bottom applies: at height 1100 with unit 20, margin 30,
    // line height 28 and seven rows it is 1100 - 30 - 196 - 20 - 56 - 10 = 788.
    return QRectF(QPointF(left, top), QPointF(right, std::max(top + m.unit, bottom)));
}

void ChartRecordPainter::paint(QPainter& p, const QSizeF& size, const SpectrumReport::Input& in) {
    const ThemePalette& palette = ThemePalette::classic();
    const Metrics m = metricsFor(size);
    const QFontMetricsF fm(m.font);
    const QRectF plot = plotRect(in, size);
    const Range fx = frequencyRange(in);
    const Range ay = amplitudeRange(in);
    const QColor text = palette.colour(QStringLiteral("readoutText"));
    const QColor labelColour = palette.colour(QStringLiteral("chartText"));

    // Paired with the last restore(), so the caller's painter gets back its own pen, font, hints
    // and clip.
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.fillRect(QRectF(QPointF(0, 0), size), palette.colour(QStringLiteral("plot")));
    p.setFont(m.font);

    // The grid: ten by ten divisions and the centre cross above it, as the chart draws them.
    QPainterPath grid;
    for (int i = 0; i <= 10; ++i) {
        const double x = plot.left() + i * plot.width() / 10;
        const double y = plot.top() + i * plot.height() / 10;
        grid.moveTo(x, plot.top());
        grid.lineTo(x, plot.bottom());
        grid.moveTo(plot.left(), y);
        grid.lineTo(plot.right(), y);
    }
    QColor gridColour(0x99, 0x99, 0x99);
    gridColour.setAlphaF(0.5f);
    p.strokePath(grid, QPen(gridColour, 1));
    QPainterPath cross;
    cross.moveTo(plot.center().x(), plot.top());
    cross.lineTo(plot.center().x(), plot.bottom());
    cross.moveTo(plot.left(), plot.center().y());
    cross.lineTo(plot.right(), plot.center().y());
    QColor crossColour(0x33, 0x33, 0x33);
    crossColour.setAlphaF(0.5f);
    p.strokePath(cross, QPen(crossColour, 2));
    p.setPen(QPen(palette.colour(QStringLiteral("plotBorder")), 1));
    // A brush left set by the caller would fill the rectangle and cover the grid.
    p.setBrush(Qt::NoBrush);
    p.drawRect(plot);

    // The axes: a label at every division, in the plot's units.
    p.setPen(labelColour);
    const QStringList amplitudes = amplitudeLabels(in);
    for (int i = 0; i < amplitudes.size(); ++i) {
        const double y = plot.top() + i * plot.height() / 10;
        p.drawLine(QPointF(plot.left() - m.unit * 0.4, y), QPointF(plot.left(), y));
        p.drawText(
            QRectF(m.margin, y - m.lineHeight / 2, plot.left() - m.margin - m.unit * 0.6, m.lineHeight),
            Qt::AlignRight | Qt::AlignVCenter, amplitudes[i]);
    }
    p.drawText(QRectF(m.margin, m.margin, size.width() - 2 * m.margin, m.lineHeight),
               Qt::AlignLeft | Qt::AlignVCenter, amplitudeTitle(in));
    const QStringList frequencies = frequencyLabels(in);
    double widest = 0;
    for (const QString& label : frequencies)
        widest = std::max(widest, fm.horizontalAdvance(label));
    // Every other label when they would touch.
    const int every = widest + m.unit > plot.width() / 10 ? 2 : 1;
    for (int i = 0; i < frequencies.size(); ++i) {
        const double x = plot.left() + i * plot.width() / 10;
        p.drawLine(QPointF(x, plot.bottom()), QPointF(x, plot.bottom() + m.unit * 0.4));
        // Ticks are drawn at every division even when labels are skipped. With every second label
        // the indices 0 to 10 still include both ends.
        if (i % every == 0)
            p.drawText(QRectF(x - widest, plot.bottom() + m.unit * 0.5, 2 * widest, m.lineHeight),
                       Qt::AlignHCenter | Qt::AlignTop, frequencies[i]);
    }
    p.drawText(QRectF(plot.left(), plot.bottom() + m.unit * 0.5 + m.lineHeight, plot.width(), m.lineHeight),
               Qt::AlignHCenter | Qt::AlignTop, frequencyTitle());

    // Inside the plot: the reference under the lines, line B above line A, the markers on top.
    p.save();
    // Traces may hold points beyond the plot, and this clip is what cuts them off. The inner
    // restore() lifts it before the caption is drawn below.
    p.setClipRect(plot);
    // With a unit of 20 this is 2 pixels, so traces are 3 wide and markers 4.
    const double stroke = std::max(1.0, m.unit / 10);
    if (in.reference) {
        QPen pen = rolePen(QStringLiteral("reference"), stroke * 1.5);
        // Dash lengths count in pen widths: a pen 3 wide draws 12 pixels and skips 9.
        pen.setDashPattern({4, 3});
        drawTrace(p, *in.reference, pen, fx, ay, plot);
    }
    for (int i = 0; i < 2; ++i) {
        const SpectrumReport::Line& line = in.lines[std::size_t(i)];
        if (lineShown(line))
            drawTrace(p, line.points,
                      rolePen(i == 0 ? QStringLiteral("lineA") : QStringLiteral("lineB"), stroke * 1.5), fx,
                      ay, plot);
    }
    const auto drawMarker = [&](const SpectrumReport::Marker& marker, const QString& name,
                                const QString& role) {
        if (!marker.placed || !std::isfinite(marker.frequency))
            return;
        // A marker at 575 in a view of 550 to 650 stands a quarter of the way across. One outside
        // the view is left out of the plot, but its caption row remains.
        const double x = plot.left() + (marker.frequency - fx.min) * plot.width() / (fx.max - fx.min);
        if (x < plot.left() || x > plot.right())
            return;
        p.setPen(rolePen(role, stroke * 2));
        p.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
        const QRectF tag(x - m.unit * 0.7, plot.top(), m.unit * 1.4, m.lineHeight);
        p.fillRect(tag, palette.colour(role));
        p.setPen(Qt::white);
        p.drawText(tag, Qt::AlignCenter, name);
    };
    // Drawn before B, so where both stand at the same frequency B's line and tag cover A's.
    drawMarker(in.markerA, QStringLiteral("A"), QStringLiteral("markerA"));
    drawMarker(in.markerB, QStringLiteral("B"), QStringLiteral("markerB"));
    p.restore();

    // The caption, each line after the sample of what it names.
    const QList<CaptionLine> lines = caption(in);
    // Counted up from the bottom margin with the same row height that plotRect() set aside.
    double y = size.height() - m.margin - double(lines.size()) * m.lineHeight;
    const double swatchWidth = m.unit * 2.2;
    for (const CaptionLine& line : lines) {
        const QRectF swatch(m.margin, y + m.lineHeight * 0.2, swatchWidth, m.lineHeight * 0.6);
        // A row without a swatch draws nothing here, yet its text keeps the same indent as the
        // others.
        drawSwatch(p, line.swatch, swatch);
        const QRectF box(m.margin + swatchWidth + m.unit * 0.6, y,
                         size.width() - 2 * m.margin - swatchWidth - m.unit * 0.6, m.lineHeight);
        p.setPen(text);
        p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter,
                   fm.elidedText(line.text, Qt::ElideRight, box.width()));
        y += m.lineHeight;
    }
    p.restore();
}

QImage ChartRecordPainter::render(const SpectrumReport::Input& in, QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The inner scope ends the painter before the image is given its texts and returned; an
        // image should not be changed while it is being painted on.
        QPainter painter(&image);
        paint(painter, QSizeF(size), in);
    }
    image.setText(QStringLiteral("Title"), QStringLiteral("Spectrum record"));
    // The full caption texts, including whatever paint() had to shorten to fit the width. Formats
    // that carry text, such as PNG, keep these entries when the image is saved.
    image.setText(QStringLiteral("Description"), captionTexts(in).join(QLatin1Char('\n')));
    image.setText(QStringLiteral("Creation Time"), in.time.toUTC().toString(Qt::ISODate));
    image.setText(QStringLiteral("Software"), QStringLiteral("Ambrelix"));
    return image;
}
