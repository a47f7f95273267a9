#pragma once

#include "utils/recording/RecordingPlayer.h"

#include <QPointer>
#include <QQuickItem>
#include <QStringList>

// The screen that plays a recording: the chart of the device's layout driven by the player, the
// controls of the time line, the channel view and the choice of a stored reference to compare with.
// It owns the player it is given; closing it (`screenClosed`) goes back to the screen it was opened
// from, which stayed as it was.
class PlaybackView : public QQuickItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(PlaybackViewBase)
    Q_PROPERTY(RecordingPlayer* player READ player WRITE setPlayer NOTIFY playerChanged FINAL)
    Q_PROPERTY(bool phoneLayout READ phoneLayout NOTIFY playerChanged FINAL)
    // "No reference", then the stored references by name; the one shown.
    Q_PROPERTY(QStringList referenceChoices READ referenceChoices NOTIFY referencesChanged FINAL)
    Q_PROPERTY(int referenceIndex READ referenceIndex NOTIFY referencesChanged FINAL)

public:
    explicit PlaybackView(QQuickItem* parent = nullptr);

    RecordingPlayer* player() const { return m_player; }
    void setPlayer(RecordingPlayer* player);
    bool phoneLayout() const;

    QStringList referenceChoices() const;
    int referenceIndex() const;
    Q_INVOKABLE void chooseReference(int index);

    Q_INVOKABLE void close();

signals:
    void playerChanged();
    void referencesChanged();
    void screenClosed();

private:
    QStringList referenceIds() const;

    QPointer<RecordingPlayer> m_player;
};
