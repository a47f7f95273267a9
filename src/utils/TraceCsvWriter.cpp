#include "TraceCsvWriter.h"

#include "NumberFormatUtils.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

namespace {

const QString kCrlf = QStringLiteral("\r\n");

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

QString row(const QStringList& fields) {
    return fields.join(QLatin1Char(',')) + kCrlf;
}

} // namespace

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
    out += row({QStringLiteral("time"), isoTime(input.time)});
    out += kCrlf;
    out += row({QStringLiteral("index"), QStringLiteral("frequencyA"), QStringLiteral("amplitudeA"),
                QStringLiteral("alertLevelA"), QStringLiteral("frequencyB"), QStringLiteral("amplitudeB"),
                QStringLiteral("alertLevelB")});

    const PointList empty;
    const PointList& pa = a.state == LineState::Off ? empty : a.points;
    const PointList& pb = b.state == LineState::Off ? empty : b.points;
    const size_t rows = std::max(pa.size(), pb.size());
    out.reserve(out.size() + qsizetype(rows) * 64);
    for (size_t i = 0; i < rows; ++i) {
        out += QString::number(i);
        for (const PointList* points : {&pa, &pb}) {
            if (i < points->size()) {
                const auto& p = (*points)[i];
                out += QLatin1Char(',') + numberField(p.frequency) + QLatin1Char(',') +
                       numberField(p.amplitude) + QLatin1Char(',') + textField(p.alertLevel);
            } else {
                out += QLatin1String(",,,");
            }
        }
        out += kCrlf;
    }
    return out.toUtf8();
}
