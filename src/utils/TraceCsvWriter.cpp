/*
 * Turns an Input into the bytes of a spreadsheet file and keeps no state between calls. The header
 * and marker sections are built as text, one row() at a time, then converted to UTF-8, and the
 * point rows are appended straight to those bytes. Line A comes before line B in each section. A
 * line that is off still gives its address and state, but no sweep time, marker values or points,
 * whatever the input holds for it.
 */
#include "TraceCsvWriter.h"

#include "utils/NumberFormatUtils.h"

#include <QStringList>
#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

const QString kCrlf = QStringLiteral("\r\n");

// Off leaves the switch for the last return, so a value outside the enum is written as "off" too.
QString stateText(TraceCsvWriter::LineState state) {
    switch (state) {
    case TraceCsvWriter::LineState::Live:
        return QStringLiteral("live");
    case TraceCsvWriter::LineState::Held:
        return QStringLiteral("held");
    case TraceCsvWriter::LineState::Off:
        break;
    }
    return QStringLiteral("off");
}

// Joins without escaping: a comma inside a field would shift the columns, so outside text must
// pass through textField first.
QString row(const QStringList& fields) {
    return fields.join(QLatin1Char(',')) + kCrlf;
}

} // namespace

// The apostrophe is added before the test for quoting, so it lands inside the quotes: =1,2 becomes
// '=1,2 and then "'=1,2". Empty text stays empty.
QString TraceCsvWriter::textField(const QString& text) {
    QString out = text;
    if (!out.isEmpty()) {
        const QChar first = out.front();
        if (first == u'=' || first == u'+' || first == u'-' || first == u'@' || first == u'\t' ||
            first == u'\r')
            out.prepend(QLatin1Char('\''));
    }
    if (out.contains(QLatin1Char(',')) || out.contains(QLatin1Char('"')) || out.contains(QLatin1Char('\r')) ||
        out.contains(QLatin1Char('\n'))) {
        // Inner quotes are doubled before the outer pair goes on; in the other order the outer
        // pair would be doubled as well.
        out.replace(QLatin1String("\""), QLatin1String("\"\""));
        out = QLatin1Char('"') + out + QLatin1Char('"');
    }
    return out;
}

QString TraceCsvWriter::numberField(double value) {
    // An infinity has no spreadsheet number, and "-inf" would be taken for a formula.
    if (!std::isfinite(value))
        return QString();
    return NumberFormatUtils::shortest(value);
}

QString TraceCsvWriter::isoTime(const QDateTime& time) {
    return time.toUTC().toString(Qt::ISODate);
}

QString TraceCsvWriter::isoTimeWithMs(const QDateTime& time) {
    return time.isValid() ? time.toUTC().toString(Qt::ISODateWithMs) : QString();
}

QByteArray TraceCsvWriter::write(const Input& input) {
    QString out;
    const auto& a = input.lines[0];
    const auto& b = input.lines[1];
    out += row({QStringLiteral("modemA"), textField(a.address), stateText(a.state)});
    out += row({QStringLiteral("modemB"), textField(b.address), stateText(b.state)});
    out += row({QStringLiteral("minimumFrequency"), QString::number(input.profile.minimumFrequency)});
    out += row({QStringLiteral("maximumFrequency"), QString::number(input.profile.maximumFrequency)});
    out += row({QStringLiteral("segmentFrequencySpan"), QString::number(input.profile.segmentFrequencySpan)});
    out += row({QStringLiteral("binsPerSegment"), QString::number(input.profile.binsPerSegment)});
    out += row({QStringLiteral("displayMode"), textField(input.displayMode)});
    out += row({QStringLiteral("amplitudeUnit"), textField(input.amplitudeUnit)});
    out += row(
        {QStringLiteral("sweepTimeA"), isoTimeWithMs(a.state == LineState::Off ? QDateTime() : a.sweepTime)});
    out += row(
        {QStringLiteral("sweepTimeB"), isoTimeWithMs(b.state == LineState::Off ? QDateTime() : b.sweepTime)});
    out += row({QStringLiteral("exportTime"), isoTime(input.exportTime)});
    out += kCrlf;
    out += row({QStringLiteral("marker"), QStringLiteral("frequencyA"), QStringLiteral("amplitudeA"),
                QStringLiteral("frequencyB"), QStringLiteral("amplitudeB")});
    const std::array<const Line*, 2> lines{&a, &b};
    for (const Marker& marker : input.markers) {
        QStringList fields{textField(marker.name)};
        for (std::size_t i = 0; i < 2; ++i) {
            const auto& point = marker.points[i];
            // A marker may have no point on a line: both its fields are then empty, and the row
            // keeps its five columns.
            const bool shown = point && lines[i]->state != LineState::Off;
            fields << (shown ? numberField(point->frequency) : QString())
                   << (shown ? numberField(point->amplitude) : QString());
        }
        out += row(fields);
    }
    out += kCrlf;
    out += row({QStringLiteral("index"), QStringLiteral("frequencyA"), QStringLiteral("amplitudeA"),
                QStringLiteral("alertLevelA"), QStringLiteral("frequencyB"), QStringLiteral("amplitudeB"),
                QStringLiteral("alertLevelB")});

    // Must outlive pa and pb, which refer either to it or to the input's own points, so no points
    // are copied.
    const PointList empty;
    const PointList& pa = a.state == LineState::Off ? empty : a.points;
    const PointList& pb = b.state == LineState::Off ? empty : b.points;
    const size_t rows = std::max(pa.size(), pb.size());

    // The rows go straight into bytes: up to 100,000 points per line, and numbers need no escaping.
    QByteArray bytes = out.toUtf8();
    // 80 bytes a row is an estimate that spares repeated growth; longer output still fits, since
    // append enlarges the array.
    bytes.reserve(bytes.size() + qsizetype(rows) * 80);
    char number[NumberFormatUtils::kShortestRoom];
    auto appendNumber = [&](double value) {
        if (std::isfinite(value))
            bytes.append(number, NumberFormatUtils::writeShortest(number, value) - number);
    };
    // Alert levels repeat: the last text's field is kept.
    QString lastLevel;
    // Null means that no field has been worked out yet. lastLevel can't show this, as it starts
    // equal to an empty level, so an empty result is stored as non-null.
    QByteArray lastLevelField;
    auto appendLevel = [&](const QString& level) {
        if (level != lastLevel || lastLevelField.isNull()) {
            lastLevel = level;
            lastLevelField = textField(level).toUtf8();
            if (lastLevelField.isNull())
                lastLevelField = QByteArray("");
        }
        bytes.append(lastLevelField);
    };
    for (size_t i = 0; i < rows; ++i) {
        bytes.append(number, std::to_chars(number, number + sizeof number, i).ptr - number);
        for (const PointList* points : {&pa, &pb}) {
            if (i < points->size()) {
                const auto& p = (*points)[i];
                bytes.append(',');
                appendNumber(p.frequency);
                bytes.append(',');
                appendNumber(p.amplitude);
                bytes.append(',');
                appendLevel(p.alertLevel);
            } else {
                // Three empty fields keep the row at seven columns: with two points on A and one
                // on B, the row of index 1 ends in ",,,".
                bytes.append(",,,");
            }
        }
        bytes.append("\r\n", 2);
    }
    return bytes;
}
