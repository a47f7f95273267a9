/*
 * Converts ids between raw bytes and hyphenated text; the parser accepts just the exact
 * 36-character shape that the formatter produces for 16 bytes, in either case.
 */
#include "amf/Uuid.h"

namespace amf::detail {

QString uuidText(const QByteArray& bytes) {
    const QByteArray hex = bytes.toHex().toUpper();
    if (bytes.size() != 16)
        return QString::fromLatin1(hex);
    QString out;
    out.reserve(36);
    for (int i = 0; i < 32; ++i) {
        // Counts hex digits, not output characters: the hyphens land at text positions 8, 13, 18
        // and 23, where uuidBytes() expects them.
        if (i == 8 || i == 12 || i == 16 || i == 20)
            out += QLatin1Char('-');
        out += QLatin1Char(hex[i]);
    }
    return out;
}

QByteArray uuidBytes(const QString& text) {
    if (text.size() != 36)
        return {};
    QByteArray hex;
    hex.reserve(32);
    for (int i = 0; i < 36; ++i) {
        const char16_t c = text[i].unicode();
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != u'-')
                return {};
            continue;
        }
        // QByteArray::fromHex() skips characters that are not hex digits, so a bad one has to be
        // caught here or the result would be short.
        const bool isHex = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        if (!isHex)
            return {};
        hex += char(c);
    }
    return QByteArray::fromHex(hex);
}

} // namespace amf::detail
