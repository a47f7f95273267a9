#pragma once

#include "utils/measure/ReferenceFile.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <map>
#include <qqmlregistration.h>

// The stored reference traces: one file each (ReferenceFile's format) in the application's data
// folder, at most 50. Files that cannot be read are listed with a message and left as they are; a
// file is never overwritten by another reference, and a full store deletes its oldest reference only
// when the save says so (the panel asks first). One reference may be shown over the chart.
class ReferenceStore : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The model owns the reference store.")
    // Newest first; each entry: id, name, modem, time (local, as text), line, points.
    Q_PROPERTY(QVariantList references READ references NOTIFY referencesChanged FINAL)
    // One message per file that was not loaded, naming it.
    Q_PROPERTY(QStringList problems READ problems NOTIFY referencesChanged FINAL)
    Q_PROPERTY(int count READ count NOTIFY referencesChanged FINAL)
    Q_PROPERTY(bool full READ full NOTIFY referencesChanged FINAL)
    Q_PROPERTY(QString oldestName READ oldestName NOTIFY referencesChanged FINAL)
    Q_PROPERTY(QString shownId READ shownId WRITE setShownId NOTIFY shownChanged FINAL)
    Q_PROPERTY(QString shownName READ shownName NOTIFY shownChanged FINAL)
    Q_PROPERTY(QString lastError READ lastError NOTIFY lastErrorChanged FINAL)

public:
    static constexpr int kLimit = 50;

    explicit ReferenceStore(QObject* parent = nullptr);

    // The folder (tests); reloads. By default the application data folder's "references".
    void setFolder(const QString& path);
    QString folder() const { return m_folder; }
    static QString defaultFolder();

    QVariantList references() const;
    QStringList problems() const { return m_problems; }
    int count() const { return int(m_traces.size()); }
    bool full() const { return count() >= kLimit; }
    QString oldestName() const;
    QString shownId() const { return m_shownId; }
    void setShownId(const QString& id);
    QString shownName() const;
    QString lastError() const { return m_lastError; }

    const ReferenceTrace* find(const QString& id) const;
    const ReferenceTrace* shown() const { return find(m_shownId); }

    // Reads the folder again.
    Q_INVOKABLE void reload();
    // Stores a new reference and returns its id; empty with `lastError` set when the store is full
    // (unless `dropOldest`: then the oldest go first) or the file cannot be written.
    QString save(const ReferenceTrace& trace, bool dropOldest);
    Q_INVOKABLE bool rename(const QString& id, const QString& name);
    Q_INVOKABLE bool remove(const QString& id);

signals:
    void referencesChanged();
    void shownChanged();
    void lastErrorChanged();

private:
    void setLastError(const QString& error);
    QString newFileName(const QDateTime& time) const;
    QString oldestId() const;

    QString m_folder;
    std::map<QString, ReferenceTrace> m_traces; // by id (the file name)
    QStringList m_problems;
    QString m_shownId;
    QString m_lastError;
};
