/*
 * Turns a reference trace into a JSON document and reads one back, checking the members before it
 * uses them. The checks in read go from size through JSON syntax, format and version to the single
 * members, so a file of another version is reported as such and not as one with a wrong member.
 * The first failure ends the reading with no trace and a message built by refused; on success the
 * message is empty.
 */
#include "ReferenceFile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <cmath>

namespace {

// write and read both reach these keys by index, so a change of order here must be carried into
// both.
const QString kProfileFields[4] = {QStringLiteral("minimumFrequency"), QStringLiteral("maximumFrequency"),
                                   QStringLiteral("segmentFrequencySpan"), QStringLiteral("binsPerSegment")};

// JSON numbers arrive as doubles: 3.0 passes, 3.5 does not. The bound keeps a later conversion to
// a 32-bit integer in range; it is symmetric, so -2147483648 is refused too.
bool isWholeNumber(const QJsonValue& v) {
    if (!v.isDouble())
        return false;
    const double d = v.toDouble();
    return std::isfinite(d) && d == std::floor(d) && std::fabs(d) <= 2147483647.0;
}

QString quoted(const QString& fileName) {
    return QStringLiteral("\u201C%1\u201D").arg(fileName);
}

ReferenceFile::Read refused(const QString& fileName, const QString& why) {
    return {std::nullopt,
            QStringLiteral("The reference file %1 was not loaded: %2.").arg(quoted(fileName), why)};
}

} // namespace

QString ReferenceFile::tooLargeMessage(const QString& fileName) {
    // Only the text of the refusal is needed here. The size is spelled out in words, so it must be
    // changed together with kMaxBytes.
    return refused(fileName, QStringLiteral("it is larger than 8 MiB")).error;
}

QByteArray ReferenceFile::write(const ReferenceTrace& trace) {
    QJsonArray points;
    for (const auto& p : trace.points) {
        QJsonArray pair{p.frequency};
        // JSON has no NaN or infinity, so an amplitude that is not finite is stored as null. An
        // infinite one therefore comes back from read as NaN.
        pair.append(std::isfinite(p.amplitude) ? QJsonValue(p.amplitude) : QJsonValue());
        points.append(pair);
    }
    const SpectrumAnalysisProfile& pr = trace.profile;
    const QJsonObject profile{{kProfileFields[0], pr.minimumFrequency},
                              {kProfileFields[1], pr.maximumFrequency},
                              {kProfileFields[2], pr.segmentFrequencySpan},
                              {kProfileFields[3], pr.binsPerSegment}};
    // The time is stored in UTC with milliseconds, so it names the same instant when the file is
    // opened in another time zone.
    const QJsonObject root{{QStringLiteral("format"), kFormat},
                           {QStringLiteral("version"), kVersion},
                           {QStringLiteral("name"), trace.name},
                           {QStringLiteral("modem"), trace.modem},
                           {QStringLiteral("time"), trace.time.toUTC().toString(Qt::ISODateWithMs)},
                           {QStringLiteral("line"), trace.line},
                           {QStringLiteral("displayMode"), trace.displayMode},
                           {QStringLiteral("profile"), profile},
                           {QStringLiteral("points"), points}};
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

ReferenceFile::Read ReferenceFile::read(const QByteArray& bytes, const QString& fileName) {
    // Checked before parsing, so an oversized file costs no parse. A file of exactly kMaxBytes is
    // still accepted.
    if (bytes.size() > kMaxBytes)
        return {std::nullopt, tooLargeMessage(fileName)};
    QJsonParseError parse{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parse);
    if (parse.error != QJsonParseError::NoError) {
        // A document that breaks off where the bytes end was cut short (a save interrupted, a copy
        // not finished); anything else is no reference at all.
        const bool cut = parse.offset >= bytes.trimmed().size() ||
                         parse.error == QJsonParseError::UnterminatedObject ||
                         parse.error == QJsonParseError::UnterminatedArray ||
                         parse.error == QJsonParseError::UnterminatedString;
        return refused(fileName, cut ? QStringLiteral("it is cut short")
                                     : QStringLiteral("it is not a reference file"));
    }
    // A missing format, or one that is not a string, reads as an empty string and so differs from
    // kFormat; it needs no type check of its own.
    if (!doc.isObject() || doc.object().value(QStringLiteral("format")).toString() != kFormat)
        return refused(fileName, QStringLiteral("it is not a reference file"));
    const QJsonObject root = doc.object();
    const QJsonValue version = root.value(QStringLiteral("version"));
    // A missing version is an undefined value, not a number, and is refused here too.
    if (!isWholeNumber(version))
        return refused(fileName, QStringLiteral("its version is not a number"));
    // Older and newer versions are refused alike; there is no conversion between them.
    if (version.toInt() != kVersion)
        return refused(fileName, QStringLiteral("it is of version %1; this application reads version %2")
                                     .arg(version.toInt())
                                     .arg(kVersion));
    const auto wrong = [&](const QString& member) {
        return refused(fileName, QStringLiteral("its \u201C%1\u201D is of the wrong type").arg(member));
    };

    ReferenceTrace t;
    // The types are checked first because toString turns a value of another type into an empty
    // string, which would then pass for a real name or modem.
    for (const char* member : {"name", "modem", "time", "displayMode"}) {
        if (!root.value(QLatin1String(member)).isString())
            return wrong(QLatin1String(member));
    }
    t.name = root.value(QStringLiteral("name")).toString();
    t.modem = root.value(QStringLiteral("modem")).toString();
    t.time = QDateTime::fromString(root.value(QStringLiteral("time")).toString(), Qt::ISODateWithMs);
    // A string that does not parse as an ISO date is refused with the same message as a wrong
    // type.
    if (!t.time.isValid())
        return wrong(QStringLiteral("time"));
    t.displayMode = root.value(QStringLiteral("displayMode")).toString();
    const QJsonValue line = root.value(QStringLiteral("line"));
    if (!isWholeNumber(line) || (line.toInt() != 1 && line.toInt() != 2))
        return wrong(QStringLiteral("line"));
    t.line = line.toInt();

    const QJsonValue profile = root.value(QStringLiteral("profile"));
    if (!profile.isObject())
        return wrong(QStringLiteral("profile"));
    qint32 fields[4] = {};
    for (int i = 0; i < 4; ++i) {
        // A missing key gives an undefined value, which isWholeNumber rejects, so all four fields
        // must be present.
        const QJsonValue v = profile.toObject().value(kProfileFields[i]);
        if (!isWholeNumber(v))
            return wrong(QStringLiteral("profile"));
        fields[i] = qint32(v.toDouble());
    }
    t.profile.minimumFrequency = fields[0];
    t.profile.maximumFrequency = fields[1];
    t.profile.segmentFrequencySpan = fields[2];
    t.profile.binsPerSegment = fields[3];

    const QJsonValue points = root.value(QStringLiteral("points"));
    if (!points.isArray())
        return wrong(QStringLiteral("points"));
    const QJsonArray list = points.toArray();
    t.points.reserve(std::size_t(list.size()));
    // Starts below every finite number, so the first point passes whatever its frequency.
    double previous = -INFINITY;
    for (const QJsonValue& v : list) {
        // toArray gives an empty array for a value that is not one, so it can be called before the
        // type is tested below.
        const QJsonArray pair = v.toArray();
        if (!v.isArray() || pair.size() != 2 || !pair[0].isDouble() ||
            !(pair[1].isDouble() || pair[1].isNull()))
            return wrong(QStringLiteral("points"));
        const double f = pair[0].toDouble();
        // The comparison with a live line looks points up by frequency: they must ascend.
        if (!std::isfinite(f) || f <= previous)
            return wrong(QStringLiteral("points"));
        previous = f;
        // Null becomes NaN again, the reverse of what write does.
        t.points.emplace_back(f, pair[1].isNull() ? std::nan("") : pair[1].toDouble(), QString());
    }
    return {std::move(t), QString()};
}

QString ReferenceFile::defaultName(const QString& modem, const QDateTime& time) {
    // Local time, unlike the UTC in the file, since this text is for the user to read. Without a
    // modem the name is the time alone, with no leading space.
    const QString when = time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    return modem.isEmpty() ? when : modem + QLatin1Char(' ') + when;
}
