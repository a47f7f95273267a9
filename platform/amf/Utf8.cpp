/*
 * Turns wire bytes into UTF-16 text. Input that is pure ASCII is copied straight across; anything
 * else goes through a decoder that checks each sequence and, on a bad one, emits U+FFFD and moves
 * on by a single byte, so decoding picks up again at the very next byte.
 */
#include "amf/Utf8.h"

namespace amf::detail {

namespace {

bool isAscii(const uchar* p, qsizetype n) {
    for (qsizetype i = 0; i < n; ++i)
        if (p[i] & 0x80)
            return false;
    return true;
}

bool isContinuation(uchar b) {
    return (b & 0xC0) == 0x80;
}

} // namespace

QString decodeUtf8(const uchar* p, qsizetype n) {
    if (isAscii(p, n))
        return QString::fromLatin1(reinterpret_cast<const char*>(p), n);

    // Each input byte yields at most one UTF-16 unit (a four-byte sequence gives two), so n units
    // are enough; the unused tail is cut off at the end.
    QString out(n, Qt::Uninitialized);
    QChar* dst = out.data();
    qsizetype o = 0;
    qsizetype i = 0;
    constexpr char16_t replacement = 0xFFFD;
    while (i < n) {
        const uchar b = p[i];
        if (b < 0x80) {
            dst[o++] = QChar(b);
            ++i;
            continue;
        }
        int extra;
        char32_t cp;
        // Smallest code point that needs this length. C0 80 decodes to 0, below 0x80, so it is
        // rejected as overlong.
        char32_t min;
        if ((b & 0xE0) == 0xC0) {
            extra = 1, cp = b & 0x1F, min = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            extra = 2, cp = b & 0x0F, min = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            extra = 3, cp = b & 0x07, min = 0x10000;
        } else {
            dst[o++] = QChar(replacement);
            ++i;
            continue;
        }
        if (i + extra >= n) {
            dst[o++] = QChar(replacement);
            ++i;
            continue;
        }
        bool valid = true;
        for (int k = 1; k <= extra; ++k) {
            if (!isContinuation(p[i + k])) {
                valid = false;
                break;
            }
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        if (!valid || cp < min || cp > 0x10FFFF) {
            dst[o++] = QChar(replacement);
            ++i;
            continue;
        }
        i += extra + 1;
        // For U+1F600 the subtraction leaves 0xF600: the top bits 0x3D give D83D, the low ten bits
        // 0x200 give DE00.
        if (cp >= 0x10000) {
            dst[o++] = QChar(char16_t(0xD800 + ((cp - 0x10000) >> 10)));
            dst[o++] = QChar(char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        } else {
            // A 3-byte surrogate lands here as one UTF-16 unit; its partner follows the same way, so
            // the two rebuild the original character.
            dst[o++] = QChar(char16_t(cp));
        }
    }
    out.truncate(o);
    return out;
}

} // namespace amf::detail
