/*
 * Turns a job's settings, markers and sweeps into a report in two stages, joined by the Content
 * value. content() does the measuring and wording: it takes each line's channel levels once, and
 * the level table, tilt notes, verdict and reference differences draw on that result. write() only
 * paints, from top to bottom, with one running y that each step moves on, so the order of its
 * steps is the order on the page.
 */
#include "SpectrumReport.h"

#include "NumberFormatUtils.h"
#include "measure/ChannelLevels.h"
#include "measure/MeasureFormat.h"
#include "measure/ReferenceDelta.h"

#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QTimeZone>
#include <cmath>

namespace {

QString number(double v) {
    return NumberFormatUtils::shortest(v);
}

// A dash means the channel is there but has no level (NaN). An empty cell, which content() writes
// itself, means the line has no such row.
QString level(double v) {
    return std::isnan(v) ? QStringLiteral("—") : MeasureFormat::oneDecimal(v);
}

} // namespace

QString SpectrumReport::stateText(LineState state) {
    switch (state) {
    case LineState::Live:
        return QStringLiteral("live");
    case LineState::Held:
        return QStringLiteral("held");
    case LineState::Off:
        break;
    }
    return QStringLiteral("off");
}

QString SpectrumReport::localTimeText(const QDateTime& time) {
    const QDateTime local = time.toLocalTime();
    const int offset = local.offsetFromUtc();
    // The sign is written apart and the digits come from the absolute offset, or the hours and
    // minutes would carry a minus of their own. For -12600 s, 12600 / 3600 is 3 and 12600 % 3600 /
    // 60 is 30, giving "UTC-03:30".
    const QString zone = QStringLiteral("UTC%1%2:%3")
                             .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                             .arg(std::abs(offset) / 3600, 2, 10, QLatin1Char('0'))
                             .arg(std::abs(offset) % 3600 / 60, 2, 10, QLatin1Char('0'));
    return local.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
           QStringLiteral(" (local time, %1)").arg(zone);
}

QString SpectrumReport::utcTimeText(const QDateTime& time) {
    return time.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral(" UTC");
}

SpectrumReport::Content SpectrumReport::content(const Input& in) {
    Content c;
    c.title = QStringLiteral("Spectrum report");
    c.facts.append(
        {QStringLiteral("Time"), localTimeText(in.time) + QStringLiteral(" · ") + utcTimeText(in.time)});
    c.facts.append({QStringLiteral("Server"), in.host.isEmpty() ? QStringLiteral("—") : in.host});
    if (!in.source.isEmpty())
        c.facts.append({QStringLiteral("Source"), in.source});
    for (int i = 0; i < 2; ++i) {
        const Line& line = in.lines[std::size_t(i)];
        const QString modem =
            line.address.isEmpty() ? QStringLiteral("no modem") : QStringLiteral("modem ") + line.address;
        c.facts.append(
            {QStringLiteral("Line %1").arg(i + 1), modem + QStringLiteral(", ") + stateText(line.state)});
    }
    const SpectrumAnalysisProfile& p = in.profile;
    c.facts.append(
        {QStringLiteral("Profile"), QStringLiteral("%1–%2 MHz, segments of %3 MHz, %4 bins per segment")
                                        .arg(p.minimumFrequency)
                                        .arg(p.maximumFrequency)
                                        .arg(p.segmentFrequencySpan)
                                        .arg(p.binsPerSegment)});
    c.facts.append({QStringLiteral("Display mode"), in.displayMode});
    c.facts.append({QStringLiteral("Averaging"), in.averageSweeps > 0
                                                     ? QStringLiteral("%1 sweeps").arg(in.averageSweeps)
                                                     : QStringLiteral("off")});

    // The unit carries its own leading space, so it can follow a number directly and leaves no gap
    // when it is empty.
    const QString unit = in.amplitudeUnit.isEmpty() ? QString() : QStringLiteral(" ") + in.amplitudeUnit;
    c.chart = in.chart;
    // All six texts go in with one arg() call, so a percent sign inside the unit is not taken for
    // a placeholder.
    c.chartCaption =
        QStringLiteral("Frequency in MHz: H. Center %1 MHz, H. Unit %2 MHz per division. Amplitude%3: "
                       "V. Center %4%5, V. Unit %6%5 per division.")
            .arg(number(in.centerFrequency), number(in.hUnit),
                 in.amplitudeUnit.isEmpty() ? QString() : QStringLiteral(" in ") + in.amplitudeUnit,
                 number(in.vCenter), unit, number(in.vUnit));

    Table markers;
    markers.heading = QStringLiteral("Markers");
    markers.columns = {QStringLiteral("Marker"), QStringLiteral("Frequency (MHz)"), QStringLiteral("Line 1"),
                       QStringLiteral("Line 2")};
    for (const auto& [name, m] :
         {std::pair{QStringLiteral("A"), in.markerA}, std::pair{QStringLiteral("B"), in.markerB}})
        markers.rows.append(m.placed ? QStringList{name, m.frequencyText, m.lineAText, m.lineBText}
                                     : QStringList{name, QStringLiteral("not placed"), QString(), QString()});
    if (!in.deltaFrequencyText.isEmpty())
        markers.rows.append(
            {QStringLiteral("B − A"), in.deltaFrequencyText, in.deltaLineAText, in.deltaLineBText});
    c.tables.append(markers);

    // The channels in view, with each line's level where the line is on.
    const double minX = in.centerFrequency - 5 * in.hUnit;
    // Five divisions on either side of the centre: with 603 and 6 the view runs from 573 to 633
    // MHz.
    const double maxX = in.centerFrequency + 5 * in.hUnit;
    // Indexed by line; a line that is off or has no points leaves its list empty, and the size
    // checks below rely on that.
    std::array<std::vector<ChannelLevels::Level>, 2> levels;
    std::vector<LimitsVerdict::Line> judged;
    Table channels;
    channels.heading = QStringLiteral("Channel levels%1")
                           .arg(unit.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(in.amplitudeUnit));
    channels.columns = {QStringLiteral("Channel (MHz)"), QStringLiteral("Line 1"), QStringLiteral("Line 2")};
    for (int i = 0; i < 2; ++i) {
        const Line& line = in.lines[std::size_t(i)];
        if (line.state == LineState::Off || line.points.empty())
            continue;
        levels[std::size_t(i)] = ChannelLevels::levelsInView(line.points, minX, maxX);
        // A tilt that is not valid gets no note but still goes to the verdict.
        const ChannelLevels::Tilt tilt = ChannelLevels::tilt(levels[std::size_t(i)]);
        if (tilt.valid)
            channels.notes.append(ChannelLevels::tiltText(i + 1, tilt));
        judged.push_back({i + 1, levels[std::size_t(i)], tilt});
    }
    const std::size_t rows = std::max(levels[0].size(), levels[1].size());
    for (std::size_t r = 0; r < rows; ++r) {
        const auto& any = r < levels[0].size() ? levels[0][r] : levels[1][r];
        QStringList row{ChannelLevels::channelName(any.lowEdge, any.highEdge)};
        for (int i = 0; i < 2; ++i)
            row << (r < levels[std::size_t(i)].size() ? level(levels[std::size_t(i)][r].level) : QString());
        channels.rows.append(row);
    }
    if (in.limits.any()) {
        QStringList set;
        if (in.limits.lower)
            set << QStringLiteral("lowest %1%2").arg(MeasureFormat::oneDecimal(*in.limits.lower), unit);
        if (in.limits.upper)
            set << QStringLiteral("highest %1%2").arg(MeasureFormat::oneDecimal(*in.limits.upper), unit);
        if (in.limits.maxTilt)
            set << QStringLiteral("tilt at most %1 dB").arg(MeasureFormat::oneDecimal(*in.limits.maxTilt));
        channels.notes.append(QStringLiteral("Limits: ") + set.join(QStringLiteral(", ")));
        const QString verdict = LimitsVerdict::verdict(judged, in.limits, in.amplitudeUnit);
        channels.notes.append(QStringLiteral("Verdict: ") +
                              (verdict.isEmpty() ? QStringLiteral("no level to judge") : verdict));
    }
    // Goes in front of the limits and verdict notes, which were added before it.
    if (rows == 0)
        channels.notes.prepend(QStringLiteral("No line has a sweep in view."));
    c.tables.append(channels);

    if (in.reference) {
        Table ref;
        ref.heading = QStringLiteral("Against the reference%1")
                          .arg(in.referenceName.isEmpty() ? QString()
                                                          : QStringLiteral(" \"%1\"").arg(in.referenceName));
        ref.columns = {QStringLiteral("Channel (MHz)"), QStringLiteral("Reference"),
                       QStringLiteral("Line 1 Δ"), QStringLiteral("Line 2 Δ")};
        // Taken over the same view as the lines' levels, because the rows below are matched to
        // them by index.
        const auto refLevels = ChannelLevels::levelsInView(*in.reference, minX, maxX);
        for (std::size_t r = 0; r < refLevels.size(); ++r) {
            const auto& rl = refLevels[r];
            QStringList row{ChannelLevels::channelName(rl.lowEdge, rl.highEdge), level(rl.level)};
            for (int i = 0; i < 2; ++i) {
                const auto& ls = levels[std::size_t(i)];
                // A difference needs a level on both sides; otherwise the cell stays empty. A line
                // at 2.5 against a reference at 2.0 gives 0.5.
                const bool has = r < ls.size() && ls[r].hasLevel() && rl.hasLevel();
                row << (has ? MeasureFormat::signedOneDecimal(ls[r].level - rl.level) : QString());
            }
            ref.rows.append(row);
        }
        c.tables.append(ref);
    }
    return c;
}

bool SpectrumReport::write(const Content& c, const QString& path, QString* error) {
    QFile file(path);
    // Truncate clears an existing file, so a shorter report leaves no tail of a longer one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    {
        // The writer borrows the file and the painter borrows the writer, so they are declared in
        // this order and torn down in reverse. The block ends both before the file's error is
        // read.
        QPdfWriter pdf(&file);
        pdf.setTitle(c.title);
        pdf.setCreator(QStringLiteral("Ambrelix Spectrum"));
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageMargins(QMarginsF(14, 14, 14, 14), QPageLayout::Millimeter);
        // Points as the unit: 72 to the inch.
        pdf.setResolution(72);
        QPainter painter;
        if (!painter.begin(&pdf)) {
            if (error)
                *error = QStringLiteral("the PDF cannot be started");
            return false;
        }
        // Read after page size, margins and resolution are set, as all three decide the paintable
        // area.
        const double width = pdf.width();
        const double height = pdf.height();
        double y = 0;
        // Sets the painter's font and returns its line height, measured for the PDF device rather
        // than the screen. Text drawn next uses the font of the latest call.
        const auto font = [&](double pt, bool bold = false) {
            QFont f(QStringLiteral("Sans Serif"));
            f.setPointSizeF(pt);
            f.setBold(bold);
            painter.setFont(f);
            return QFontMetricsF(f, &pdf).height();
        };
        const auto line = [&](const QString& text, double pt, bool bold = false) {
            const double h = font(pt, bold);
            painter.drawText(QRectF(0, y, width, h), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                             text);
            y += h;
        };

        line(c.title, 16, true);
        y += 4;
        for (const QStringList& fact : c.facts) {
            // The bold height serves label and value alike; the second font call only switches the
            // weight back.
            const double h = font(9, true);
            painter.drawText(QRectF(0, y, 90, h), Qt::AlignLeft | Qt::AlignVCenter, fact.value(0));
            font(9);
            painter.drawText(QRectF(90, y, width - 90, h), Qt::AlignLeft | Qt::AlignVCenter, fact.value(1));
            y += h;
        }
        y += 6;
        if (!c.chart.isNull()) {
            // Fits the page width unless that makes the chart too tall, then takes the width back
            // from the height to keep the proportions. With width 500 and height 800 the limit is
            // 304: an image of 1000 by 800 would need 400, so it is drawn 304 high and 380 wide.
            const double chartHeight =
                std::min(width * c.chart.height() / std::max(1, c.chart.width()), height * 0.38);
            const double chartWidth = chartHeight * c.chart.width() / std::max(1, c.chart.height());
            painter.drawImage(QRectF(0, y, chartWidth, chartHeight), c.chart);
            y += chartHeight + 2;
        }
        // Room for two wrapped lines and a little over.
        const double captionHeight = font(8) * 2.2;
        painter.drawText(QRectF(0, y, width, captionHeight), Qt::AlignLeft | Qt::TextWordWrap,
                         c.chartCaption);
        y += captionHeight + 6;

        for (const Table& t : c.tables) {
            line(t.heading, 11, true);
            const double rowHeight = font(8);
            // Shared evenly but capped: at a width of 500, four columns get 125 each and three get
            // 130 instead of 166.
            const double columnWidth = std::min(130.0, width / std::max<qsizetype>(1, t.columns.size()));
            const auto row = [&](const QStringList& cells, bool bold) {
                font(8, bold);
                // A note is one cell across the page.
                const double cellWidth = cells.size() == 1 ? width : columnWidth - 4;
                for (qsizetype col = 0; col < cells.size(); ++col)
                    painter.drawText(QRectF(col * columnWidth, y, cellWidth, rowHeight),
                                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, cells[col]);
                y += rowHeight;
            };
            row(t.columns, true);
            // One page: rows that do not fit are counted, not drawn.
            const double room = height - y - rowHeight * (t.notes.size() + 2);
            // room already leaves out the notes and two more rows, and one further row comes off
            // here. With 200 points left, rows of 10 and 3 notes, room is 150 and fit is 14; of 20
            // rows, 14 are drawn and 6 counted. On a full page room is negative and fit becomes 0.
            const qsizetype fit = std::max<qsizetype>(0, qsizetype(room / rowHeight) - 1);
            const qsizetype shown = std::min(fit, t.rows.size());
            for (qsizetype r = 0; r < shown; ++r)
                row(t.rows[r], false);
            if (shown < t.rows.size())
                row({QStringLiteral("%1 more rows not shown").arg(t.rows.size() - shown)}, false);
            for (const QString& note : t.notes)
                row({note}, false);
            y += 6;
        }
        // Finishes the document while the writer and the file are still there to take it.
        painter.end();
    }
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}
