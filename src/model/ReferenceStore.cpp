/*
 * Keeps an in-memory map of reference traces in step with a folder of .json files, the file name
 * serving as the id in both. A reload rebuilds the map from disk, while saving, renaming and
 * removing change the disk first and touch the map entry only once that has worked, so a failed
 * file operation leaves its entry as it was. Signals go out after the state has changed, because
 * their listeners read it back through the getters. The shown reference is held only as an id,
 * which is cleared when its trace disappears.
 */
#include "ReferenceStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QVariantMap>
#include <algorithm>
#include <vector>

namespace {
const QString kSuffix = QStringLiteral(".json");
}

ReferenceStore::ReferenceStore(QObject* parent) : QObject(parent) {}

QString ReferenceStore::defaultFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/references");
}

void ReferenceStore::setFolder(const QString& path) {
    m_folder = path;
    reload();
}

// Starts from an empty map, so a file deleted from the folder since the last load drops out and
// old problem messages do not pile up.
void ReferenceStore::reload() {
    if (m_folder.isEmpty())
        m_folder = defaultFolder();
    m_traces.clear();
    m_problems.clear();
    const QDir dir(m_folder);
    const QFileInfoList files =
        dir.entryInfoList({QStringLiteral("*") + kSuffix}, QDir::Files | QDir::Readable, QDir::Name);
    for (const QFileInfo& info : files) {
        // Too large is known before reading: such a file is not read at all.
        if (info.size() > ReferenceFile::kMaxBytes) {
            m_problems << ReferenceFile::tooLargeMessage(info.fileName());
            continue;
        }
        QFile file(info.filePath());
        if (!file.open(QIODevice::ReadOnly)) {
            m_problems << QStringLiteral("The reference file \u201C%1\u201D was not loaded: %2.")
                              .arg(info.fileName(), file.errorString());
            continue;
        }
        // Asking for one byte beyond the limit bounds the memory used even if the file grew after
        // the size check, and data over the limit still arrives longer than the limit instead of
        // being cut to fit it.
        auto read = ReferenceFile::read(file.read(ReferenceFile::kMaxBytes + 1), info.fileName());
        if (!read.trace) {
            m_problems << read.error;
            continue;
        }
        m_traces.emplace(info.fileName(), std::move(*read.trace));
    }
    // Decided after the map is rebuilt, and the id is cleared before either signal, so no listener
    // sees an id without a trace.
    const bool shownGone = !m_shownId.isEmpty() && !find(m_shownId);
    if (shownGone)
        m_shownId.clear();
    emit referencesChanged();
    if (shownGone)
        emit shownChanged();
}

QVariantList ReferenceStore::references() const {
    std::vector<std::pair<QString, const ReferenceTrace*>> sorted;
    // Pointers avoid copying whole traces; they stay valid because the map is not changed while
    // the list is built.
    for (const auto& [id, trace] : m_traces)
        sorted.emplace_back(id, &trace);
    // The stable sort leaves traces of equal time in the map's id order, so rows do not swap
    // places between calls.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return a.second->time > b.second->time; });
    QVariantList out;
    for (const auto& [id, trace] : sorted) {
        out.append(QVariantMap{{QStringLiteral("id"), id},
                               {QStringLiteral("name"), trace->name},
                               {QStringLiteral("modem"), trace->modem},
                               {QStringLiteral("time"),
                                trace->time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
                               {QStringLiteral("line"), trace->line},
                               {QStringLiteral("points"), qsizetype(trace->points.size())}});
    }
    return out;
}

const ReferenceTrace* ReferenceStore::find(const QString& id) const {
    const auto it = m_traces.find(id);
    return it == m_traces.end() ? nullptr : &it->second;
}

QString ReferenceStore::oldestId() const {
    QString oldest;
    for (const auto& [id, trace] : m_traces) {
        // An empty id means none has been picked yet. The strict comparison lets the first id in
        // map order win among equal times.
        if (oldest.isEmpty() || trace.time < m_traces.at(oldest).time)
            oldest = id;
    }
    return oldest;
}

QString ReferenceStore::oldestName() const {
    const ReferenceTrace* t = find(oldestId());
    return t ? t->name : QString();
}

void ReferenceStore::setShownId(const QString& id) {
    // An id that is not in the map counts as showing nothing, so passing one hides the current
    // reference.
    const QString next = find(id) ? id : QString();
    if (next == m_shownId)
        return;
    m_shownId = next;
    emit shownChanged();
}

QString ReferenceStore::shownName() const {
    const ReferenceTrace* t = shown();
    return t ? t->name : QString();
}

void ReferenceStore::setLastError(const QString& error) {
    m_lastError = error;
    emit lastErrorChanged();
}

// Looks at the disk rather than the map, so files that failed to load keep their names too. If the
// stem is taken, the next tries are stem-2.json, then stem-3.json.
QString ReferenceStore::newFileName(const QDateTime& time) const {
    const QString stem =
        QStringLiteral("reference-") + time.toUTC().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    QString name = stem + kSuffix;
    for (int n = 2; QFileInfo::exists(QDir(m_folder).filePath(name)); ++n)
        name = stem + QLatin1Char('-') + QString::number(n) + kSuffix;
    return name;
}

QString ReferenceStore::save(const ReferenceTrace& trace, bool dropOldest) {
    // Without a folder nothing has been loaded yet, and the fullness check below would count an
    // empty map.
    if (m_folder.isEmpty())
        reload();
    if (full() && !dropOldest) {
        setLastError(
            QStringLiteral("%1 references are stored; delete one, or let the oldest (\u201C%2\u201D) go.")
                .arg(kLimit)
                .arg(oldestName()));
        return QString();
    }
    // A loop, since the folder can hold more files than the limit: with 52 loaded, three removals
    // leave 49 and room for one. A failed removal has already set the error.
    while (full()) {
        if (!remove(oldestId()))
            return QString();
    }
    if (!QDir().mkpath(m_folder)) {
        setLastError(QStringLiteral("The folder for references (%1) cannot be made.").arg(m_folder));
        return QString();
    }
    const QString id = newFileName(trace.time);
    QFile file(QDir(m_folder).filePath(id));
    // NewOnly: should another file of that name appear meanwhile, it is refused rather than replaced.
    const QByteArray bytes = ReferenceFile::write(trace);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) || file.write(bytes) != bytes.size() ||
        !file.flush()) {
        // The reason is taken first, because closing or removing the file resets it. Only a file
        // opened here is deleted; if opening was refused, the file already at that path stays.
        const QString why = file.errorString();
        if (file.isOpen()) {
            file.close();
            file.remove();
        }
        setLastError(
            QStringLiteral("The reference \u201C%1\u201D cannot be saved: %2.").arg(trace.name, why));
        return QString();
    }
    file.close();
    m_traces.emplace(id, trace);
    if (!m_lastError.isEmpty())
        setLastError(QString());
    emit referencesChanged();
    return id;
}

// Only the name inside the file changes; the id stays, so a shown reference remains shown. An
// unknown id or a blank name returns false without setting an error.
bool ReferenceStore::rename(const QString& id, const QString& name) {
    const auto it = m_traces.find(id);
    const QString trimmed = name.trimmed();
    if (it == m_traces.end() || trimmed.isEmpty())
        return false;
    // The new name goes into a copy, so a failed write leaves the old one in memory.
    ReferenceTrace renamed = it->second;
    renamed.name = trimmed;
    // The reference's own file is replaced whole or not at all.
    QSaveFile file(QDir(m_folder).filePath(id));
    const QByteArray bytes = ReferenceFile::write(renamed);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        setLastError(QStringLiteral("The reference \u201C%1\u201D cannot be renamed: %2.")
                         .arg(it->second.name, file.errorString()));
        return false;
    }
    it->second = std::move(renamed);
    emit referencesChanged();
    if (id == m_shownId)
        emit shownChanged();
    return true;
}

bool ReferenceStore::remove(const QString& id) {
    const auto it = m_traces.find(id);
    if (it == m_traces.end())
        return false;
    QFile file(QDir(m_folder).filePath(id));
    // A file that is already gone counts as deleted, so its entry can still leave the map.
    if (file.exists() && !file.remove()) {
        setLastError(QStringLiteral("The reference \u201C%1\u201D cannot be deleted: %2.")
                         .arg(it->second.name, file.errorString()));
        return false;
    }
    m_traces.erase(it);
    if (id == m_shownId) {
        m_shownId.clear();
        emit shownChanged();
    }
    emit referencesChanged();
    return true;
}
