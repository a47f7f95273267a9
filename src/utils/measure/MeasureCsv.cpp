/*
 * Writes the measurement block of a CSV: a table of channels, then tilts, the verdict and the
 * reference trace with its points. The levels of both lines and of the reference are computed over
 * the same view, and the list of channels depends on that view alone, so index c means the same
 * channel in each filled list. Tilts and verdict are taken from the levels already in the table.
 */
#include "MeasureCsv.h"

#include "ChannelLevels.h"
#include "MeasureFormat.h"
#include "TraceCsvWriter.h"

#include <QStringList>

namespace {

// Fields are joined as they are, without quoting, so a text that may hold a comma has to go
// through TraceCsvWriter::textField() first.
void row(QByteArray& out, const QStringList& fields) {
    out += fields.join(QLatin1Char(',')).toUtf8();
    out += "\r\n";
}

} // namespace

QByteArray MeasureCsv::write(const Input& in) {
    QByteArray out;
    // A limit alone is enough for output; the table is then written even with the channel view
    // off.
    if (!in.channelView && !in.reference && !in.limits.any())
        return out;
    std::array<std::vector<ChannelLevels::Level>, 2> levels;
    for (std::size_t i = 0; i < 2; ++i) {
        if (in.lines[i])
            levels[i] = ChannelLevels::levelsInView(*in.lines[i], in.minX, in.maxX);
    }
    const auto refLevels = in.reference ? ChannelLevels::levelsInView(in.reference->points, in.minX, in.maxX)
                                        : std::vector<ChannelLevels::Level>{};
    out += "\r\n";
    QStringList header{QStringLiteral("channel low (MHz)"), QStringLiteral("channel high (MHz)"),
                       QStringLiteral("line 1 level"), QStringLiteral("line 2 level")};
    if (in.reference)
        header << QStringLiteral("line 1 \u0394 ref") << QStringLiteral("line 2 \u0394 ref");
    row(out, header);
    // Any filled list can name the rows, since the lists differ in levels and not in edges. If all
    // are empty, only the header is written.
    const auto& channels = !levels[0].empty() ? levels[0] : levels[1].empty() ? refLevels : levels[1];
    for (std::size_t c = 0; c < channels.size(); ++c) {
        QStringList fields{TraceCsvWriter::numberField(channels[c].lowEdge),
                           TraceCsvWriter::numberField(channels[c].highEdge)};
        QString delta[2];
        for (std::size_t i = 0; i < 2; ++i) {
            const bool has = c < levels[i].size() && levels[i][c].hasLevel();
            fields << (has ? MeasureFormat::oneDecimal(levels[i][c].level) : QString());
            // The difference is taken between tenths, as in the tilt: 32 against 5 gives 2.7. It
            // stays empty when either side has no level.
            if (has && c < refLevels.size() && refLevels[c].hasLevel())
                delta[i] =
                    MeasureFormat::signedOneDecimal(double(*MeasureFormat::tenths(levels[i][c].level) -
                                                           *MeasureFormat::tenths(refLevels[c].level)) /
                                                    10);
        }
        // Both fields are added even when empty, so each row keeps the six columns of the header.
        if (in.reference)
            fields << delta[0] << delta[1];
        row(out, fields);
    }
    std::vector<LimitsVerdict::Line> lines;
    for (std::size_t i = 0; i < 2; ++i) {
        if (!in.lines[i])
            continue;
        LimitsVerdict::Line line{int(i) + 1, levels[i], ChannelLevels::tilt(levels[i])};
        const QString tilt = ChannelLevels::tiltText(line.lineNumber, line.tilt);
        if (!tilt.isEmpty())
            row(out, {TraceCsvWriter::textField(tilt)});
        lines.push_back(std::move(line));
    }
    const QString verdict = LimitsVerdict::verdict(lines, in.limits, in.amplitudeUnit);
    if (!verdict.isEmpty())
        row(out, {QStringLiteral("verdict"), TraceCsvWriter::textField(verdict)});
    if (in.reference) {
        const ReferenceTrace& r = *in.reference;
        row(out, {QStringLiteral("reference"), TraceCsvWriter::textField(r.name)});
        row(out, {QStringLiteral("reference modem"), TraceCsvWriter::textField(r.modem)});
        row(out, {QStringLiteral("reference time"), TraceCsvWriter::isoTime(r.time)});
        row(out, {QStringLiteral("reference frequency (MHz)"), QStringLiteral("reference amplitude")});
        // All points of the reference are written, also those outside the view that limits the
        // table.
        for (const auto& p : r.points)
            row(out, {TraceCsvWriter::numberField(p.frequency), TraceCsvWriter::numberField(p.amplitude)});
    }
    return out;
}
