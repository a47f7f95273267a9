#pragma once

#include <QSettings>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <memory>
#include <optional>

namespace storage {

// The local key-value store: one INI file under the platform's config location. Every write is flushed
// at once, unless a Batch is open: then the writes made during it reach the file together, in one
// flush when the outermost batch ends. Records are groups, lists of records are arrays, so the file
// stays readable.
// Readers return nothing when a key is missing or holds a value of another type. A text holding a NUL
// character is refused whole (never cut short at it, as text handling elsewhere would): the reader
// returns nothing for it and the key is listed in refusedKeys() until it is written again.
class LocalStore {
public:
    static LocalStore& instance();

    // Keys that belong together (one sign-in's) are written in one flush: while a Batch lives, writes
    // stay in memory; the file is written once when the last open batch ends. Batches may nest.
    class Batch {
    public:
        explicit Batch(LocalStore& store);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        LocalStore& m_store;
    };

    // Points the store at another file (tests); the next access opens it.
    void setFileName(const QString& path);
    QString fileName() const;

    bool contains(const QString& key) const;
    std::optional<QString> text(const QString& key) const;
    std::optional<bool> boolean(const QString& key) const;
    std::optional<double> number(const QString& key) const;
    // A record: the keys of a group. Missing when the key is no group.
    std::optional<QVariantMap> record(const QString& key) const;
    // A list of records, each with the given fields. Missing when the key is no array.
    std::optional<QList<QVariantMap>> records(const QString& key, const QStringList& fields) const;

    void setValue(const QString& key, const QVariant& value);
    void setRecord(const QString& key, const QVariantMap& record);
    void setRecords(const QString& key, const QList<QVariantMap>& records);
    void remove(const QString& key);
    // Status of the last flush; a store that cannot write says so instead of pretending.
    QSettings::Status status() const;
    // Keys (a record's field as "record/field", a list entry's as "list/N/field") whose stored value
    // was refused because it holds a NUL character.
    QStringList refusedKeys() const { return m_refused; }
    // How many times the file has been written since the process started.
    quint64 flushCount() const { return m_flushes; }

private:
    LocalStore() = default;
    QSettings& settings() const;
    void flush();
    // True (and the key noted) when `value` is text holding a NUL character.
    bool refuse(const QString& key, const QVariant& value) const;
    void forgetRefused(const QString& key);

    QString m_fileName;
    mutable std::unique_ptr<QSettings> m_settings;
    int m_openBatches = 0;
    bool m_pending = false;
    quint64 m_flushes = 0;
    mutable QStringList m_refused;
};

} // namespace storage
