#pragma once

#include "views/PresetRecall.h"

#include <QQuickItem>
#include <QStringList>

// The presets screen, opened from a home screen's menu: save the set-up shown as a named preset,
// recall one onto that home screen (then back to it), rename and delete. What did not go as asked is
// said in `message`, naming the preset.
class PresetsView : public QQuickItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(PresetsViewBase)
    Q_PROPERTY(QStringList names READ names NOTIFY namesChanged FINAL)
    Q_PROPERTY(QString message READ message NOTIFY messageChanged FINAL)
    Q_PROPERTY(int maxNameLength READ maxNameLength CONSTANT FINAL)

public:
    explicit PresetsView(QQuickItem* parent = nullptr);

    QStringList names() const;
    QString message() const { return m_message; }
    static int maxNameLength() { return PresetBook::MAX_NAME_LENGTH; }

    // Whether a preset of that name (as it would be kept) exists: saving would replace it.
    Q_INVOKABLE bool exists(const QString& name) const;
    // Saves the home screen's set-up under the name, replacing one of that name.
    Q_INVOKABLE bool save(const QString& name);
    // Recalls onto the home screen and goes back to it; a value the controls did not offer is named in
    // an alert there.
    Q_INVOKABLE bool recall(const QString& name);
    Q_INVOKABLE bool rename(const QString& from, const QString& to);
    Q_INVOKABLE bool remove(const QString& name);
    Q_INVOKABLE void close();

signals:
    void namesChanged();
    void messageChanged();
    void screenClosed();

private:
    void setMessage(const QString& message);

    PresetRecall m_recall;
    QString m_message;
};
