/*
 * Reads and writes settings through one QSettings in INI format, opened on first use and kept
 * until the file name changes. Writers drop the key's refusals and clear what is stored under it
 * before storing anything new, then call flush(), which syncs at once or, with a Batch open,
 * leaves a mark for the last Batch to act on. Readers pass text through refuse() before handing it
 * out. The methods share that QSettings and its current group, so a group or array opened in one
 * is closed before it returns.
 */
#include "storage/LocalStore.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <algorithm>
#include <cmath>

namespace storage {

LocalStore& LocalStore::instance() {
    static LocalStore store;
    return store;
}

// The count of open batches is kept, so a batch that spans the switch also holds back writes to
// the new file.
void LocalStore::setFileName(const QString& path) {
    // Writes still held by a batch belong to the old file.
    if (m_pending && m_settings)
        m_settings->sync();
    m_pending = false;
    m_fileName = path;
    m_settings.reset();
    m_refused.clear();
}

QString LocalStore::fileName() const {
    return settings().fileName();
}

QSettings& LocalStore::settings() const {
    if (!m_settings) {
        QString path = m_fileName;
        if (path.isEmpty())
            path = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + "/settings.ini";
        m_settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
    }
    return *m_settings;
}

void LocalStore::flush() {
    if (m_openBatches > 0) {
        m_pending = true;
        return;
    }
    m_pending = false;
    ++m_flushes;
    settings().sync();
}

LocalStore::Batch::Batch(LocalStore& store) : m_store(store) {
    ++m_store.m_openBatches;
}

LocalStore::Batch::~Batch() {
    // The count drops before flush() is called: flush() would otherwise still see an open batch
    // and only set the mark again. With two nested batches the inner one goes from 2 to 1 and
    // writes nothing.
    if (--m_store.m_openBatches == 0 && m_store.m_pending)
        m_store.flush();
}

bool LocalStore::refuse(const QString& key, const QVariant& value) const {
    bool nul = false;
    if (value.typeId() == QMetaType::QString)
        nul = value.toString().contains(QChar(0));
    else if (value.typeId() == QMetaType::QStringList)
        nul = value.toStringList().join(QString()).contains(QChar(0));
    if (nul && !m_refused.contains(key))
        m_refused.append(key);
    return nul;
}

void LocalStore::forgetRefused(const QString& key) {
    // The slash keeps neighbours apart: forgetting "list" also drops "list/2/name" but leaves
    // "list2".
    m_refused.removeIf([&key](const QString& k) { return k == key || k.startsWith(key + u'/'); });
}

bool LocalStore::contains(const QString& key) const {
    auto& s = settings();
    // QSettings::contains() is false for a group, so records and lists are looked up among the
    // groups.
    return s.contains(key) || s.childGroups().contains(key);
}

std::optional<QString> LocalStore::text(const QString& key) const {
    const QVariant v = settings().value(key);
    if (v.typeId() != QMetaType::QString || refuse(key, v))
        return std::nullopt;
    return v.toString();
}

std::optional<bool> LocalStore::boolean(const QString& key) const {
    const QVariant v = settings().value(key);
    // A value set in this run can still be a real bool; once read back from the file it is text.
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    if (v.typeId() != QMetaType::QString || refuse(key, v))
        return std::nullopt;
    // INI files keep every plain value as text.
    const QString t = v.toString();
    if (t == QLatin1String("true"))
        return true;
    if (t == QLatin1String("false"))
        return false;
    return std::nullopt;
}

std::optional<double> LocalStore::number(const QString& key) const {
    const QVariant v = settings().value(key);
    const bool numeric = v.typeId() == QMetaType::QString || v.typeId() == QMetaType::Double ||
                         v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong;
    if (!numeric || refuse(key, v))
        return std::nullopt;
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

std::optional<QVariantMap> LocalStore::record(const QString& key) const {
    auto& s = settings();
    if (!s.childGroups().contains(key))
        return std::nullopt;
    QVariantMap out;
    s.beginGroup(key);
    for (const QString& k : s.childKeys()) {
        // A damaged file may hold a key without a name; it is no field (and QSettings warns of it).
        if (k.isEmpty())
            continue;
        const QVariant v = s.value(k);
        if (!refuse(key + u'/' + k, v))
            out.insert(k, v);
    }
    s.endGroup();
    return out;
}

std::optional<QList<QVariantMap>> LocalStore::records(const QString& key, const QStringList& fields) const {
    auto& s = settings();
    if (!s.childGroups().contains(key))
        return std::nullopt;
    s.beginGroup(key);
    // The "size" entry tells a list from a record; an empty list has it too, so it reads back as
    // empty, not as missing.
    const bool isArray = s.contains("size");
    s.endGroup();
    if (!isArray)
        return std::nullopt;
    QList<QVariantMap> out;
    // The file may be damaged or edited: it declares a size but holds only so many entries.
    const int declared = s.beginReadArray(key);
    // Counted before setArrayIndex(), while the numbered entries are still the child groups. A
    // declared size of 1000 over 3 entries reads 3.
    const int n = std::min(declared, int(s.childGroups().size()));
    for (int i = 0; i < n; ++i) {
        s.setArrayIndex(i);
        QVariantMap rec;
        for (const QString& f : fields) {
            if (!s.contains(f))
                continue;
            const QVariant v = s.value(f);
            // QSettings numbers array entries from 1 in the file, so index 0 is noted as
            // "key/1/field".
            if (!refuse(QStringLiteral("%1/%2/%3").arg(key).arg(i + 1).arg(f), v))
                rec.insert(f, v);
        }
        out.append(rec);
    }
    s.endArray();
    return out;
}

void LocalStore::setValue(const QString& key, const QVariant& value) {
    forgetRefused(key);
    auto& s = settings();
    s.remove(key);
    s.setValue(key, value);
    flush();
}

void LocalStore::setRecord(const QString& key, const QVariantMap& record) {
    forgetRefused(key);
    auto& s = settings();
    // Without this, fields missing from the new record would survive from the old one. An empty
    // record leaves no group, so record() then returns nothing.
    s.remove(key);
    s.beginGroup(key);
    for (auto it = record.cbegin(); it != record.cend(); ++it)
        s.setValue(it.key(), it.value());
    s.endGroup();
    flush();
}

void LocalStore::setRecords(const QString& key, const QList<QVariantMap>& records) {
    forgetRefused(key);
    auto& s = settings();
    s.remove(key);
    s.beginWriteArray(key, int(records.size()));
    for (int i = 0; i < records.size(); ++i) {
        s.setArrayIndex(i);
        for (auto it = records[i].cbegin(); it != records[i].cend(); ++it)
            s.setValue(it.key(), it.value());
    }
    s.endArray();
    flush();
}

void LocalStore::remove(const QString& key) {
    forgetRefused(key);
    // Takes a whole group or array along with the key.
    settings().remove(key);
    flush();
}

QSettings::Status LocalStore::status() const {
    return settings().status();
}

} // namespace storage
