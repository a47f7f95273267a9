/*
 * Looks up message texts in .properties resources and fills in their placeholders. A lookup goes
 * through bundleTable, which parses a bundle on first use and then serves it from a cache that
 * lasts for the whole process. Parsing joins continued lines, splits key from value and only then
 * resolves escapes.
 */
#include "utils/ResourceUtils.h"

#include <QFile>
#include <QHash>
#include <stdexcept>

namespace {

// Reads the escapes of a .properties value or key.
QString unescape(QStringView s) {
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        // A lone backslash at the very end has nothing to escape and is kept as it is.
        if (c != QLatin1Char('\\') || i + 1 >= s.size()) {
            out += c;
            continue;
        }
        const QChar n = s[++i];
        switch (n.unicode()) {
        case 't':
            out += QLatin1Char('\t');
            break;
        case 'n':
            out += QLatin1Char('\n');
            break;
        case 'r':
            out += QLatin1Char('\r');
            break;
        case 'f':
            out += QLatin1Char('\f');
            break;
        case 'u': {
            bool ok = false;
            // Here i stands on the 'u', so the four hex digits are i+1 to i+4. When they are
            // missing or malformed, only the backslash and the 'u' are dropped and the following
            // characters are read as plain text.
            const uint code = i + 4 < s.size() ? s.mid(i + 1, 4).toUInt(&ok, 16) : 0;
            if (ok) {
                out += QChar(char16_t(code));
                i += 4;
            }
            break;
        }
        default:
            // Any other escaped character stands for itself, which covers \\, \=, \: and an
            // escaped space.
            out += n;
        }
    }
    return out;
}

QHash<QString, QString> parseProperties(const QString& text) {
    QHash<QString, QString> table;
    const QStringList raw = text.split(QLatin1Char('\n'));
    QString logical;
    for (qsizetype li = 0; li < raw.size(); ++li) {
        QString line = raw[li];
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // Leading white space never counts, on first and continued lines alike; trailing space does.
        qsizetype lead = 0;
        while (lead < line.size() && line[lead].isSpace())
            ++lead;
        const QString trimmedStart = line.mid(lead);
        // Blank and comment lines are skipped only between entries; once a continuation has begun,
        // a line starting with # is part of the value.
        if (logical.isEmpty() && (trimmedStart.isEmpty() || trimmedStart.startsWith(QLatin1Char('#')) ||
                                  trimmedStart.startsWith(QLatin1Char('!'))))
            continue;
        // An odd number of trailing backslashes continues the line.
        qsizetype slashes = 0;
        for (qsizetype j = trimmedStart.size() - 1; j >= 0 && trimmedStart[j] == QLatin1Char('\\'); --j)
            ++slashes;
        // Pairs of backslashes are escaped backslashes: two at the end close the line, three leave
        // one over that continues it.
        if (slashes % 2 == 1) {
            logical += trimmedStart.left(trimmedStart.size() - 1);
            continue;
        }
        logical += trimmedStart;
        qsizetype sep = -1;
        for (qsizetype j = 0; j < logical.size(); ++j) {
            const QChar c = logical[j];
            if (c == QLatin1Char('\\')) {
                // Steps over the escaped character so that it can't act as the separator: a\=b=c
                // splits into the key a=b and the value c.
                ++j;
                continue;
            }
            if (c == QLatin1Char('=') || c == QLatin1Char(':') || c.isSpace()) {
                sep = j;
                break;
            }
        }
        QString key = sep < 0 ? logical : logical.left(sep);
        QString value;
        if (sep >= 0) {
            qsizetype v = sep;
            while (v < logical.size() && logical[v].isSpace())
                ++v;
            // At most one = or : is consumed, with white space around it, so "k = = x" gives the
            // value "= x".
            if (v < logical.size() && (logical[v] == QLatin1Char('=') || logical[v] == QLatin1Char(':')))
                ++v;
            while (v < logical.size() && logical[v].isSpace())
                ++v;
            value = logical.mid(v);
        }
        // Escapes are resolved after the split, or an escaped separator would look like a real
        // one. A repeated key keeps its last value.
        table.insert(unescape(key), unescape(value));
        logical.clear();
    }
    return table;
}

const QHash<QString, QString>& bundleTable(const QString& bundle) {
    static QHash<QString, QHash<QString, QString>> cache;
    auto it = cache.find(bundle);
    if (it == cache.end()) {
        QFile file(QStringLiteral(":/bundles/") + bundle + QStringLiteral(".properties"));
        QHash<QString, QString> table;
        if (file.open(QIODevice::ReadOnly))
            table = parseProperties(QString::fromUtf8(file.readAll()));
        // A bundle that can't be opened is cached as an empty table too, so it is not tried again.
        it = cache.insert(bundle, table);
    }
    return *it;
}

} // namespace

ResourceUtils::ResourceUtils() {
    throw std::logic_error("Utility class -- do not instantiate.");
}

QString ResourceUtils::getMessageSubsituteValues(const QString& bundle, const QString& key,
                                                 const QVariantList& values) {
    const auto& table = bundleTable(bundle);
    const auto it = table.constFind(key);
    if (it == table.constEnd())
        return QString();
    QString text = *it;
    // The position in the list is the placeholder number: "$0 to $1" with the values 5 and 9
    // becomes "5 to 9".
    for (qsizetype i = 0; i < values.size(); ++i)
        text.replace(QLatin1Char('$') + QString::number(i), values[i].toString());
    return text;
}

QString ResourceUtils::messageOrKey(const QString& bundle, const QString& key) {
    const QString text = getMessageSubsituteValues(bundle, key, {});
    // Tests for null, the mark of a missing key, rather than for empty.
    return text.isNull() ? key : text;
}
