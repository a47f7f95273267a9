/*
 * Looks up short UTF-8 strings in one mutex-guarded table shared by the whole process, and adds
 * those it does not hold yet. Entries are never removed, so the two limits bound its memory.
 */
#include "amf/Interned.h"

#include "amf/Utf8.h"

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <algorithm>

namespace amf::detail {

namespace {

constexpr qsizetype MaxLength = 24;
constexpr qsizetype MaxEntries = 4096;

struct Table {
    QMutex mutex;
    QHash<QByteArray, QString> strings;
};

Table& table() {
    // Never destroyed: QStrings handed out point into it and may outlive any static destructor.
    static Table* instance = new Table;
    return *instance;
}

} // namespace

QString internedString(const uchar* utf8, qsizetype length) {
    if (length > MaxLength)
        return QString();
    // Borrows the caller's bytes, so a hit allocates no key data; the insert below makes a deep
    // copy because the table outlives the input.
    const QByteArray key = QByteArray::fromRawData(reinterpret_cast<const char*>(utf8), length);
    Table& t = table();
    QMutexLocker lock(&t.mutex);
    const auto found = t.strings.constFind(key);
    if (found != t.strings.constEnd())
        return *found;
    if (t.strings.size() >= MaxEntries)
        return QString();
    const QString decoded = decodeUtf8(utf8, length);
    // Never freed, since fromRawData() does not take ownership and copies of the string keep
    // pointing here.
    auto* storage = new QChar[std::size_t(decoded.size()) + 1];
    std::copy(decoded.cbegin(), decoded.cend(), storage);
    storage[decoded.size()] = QChar(0);
    const QString interned = QString::fromRawData(storage, decoded.size());
    t.strings.insert(QByteArray(reinterpret_cast<const char*>(utf8), length), interned);
    return interned;
}

} // namespace amf::detail
