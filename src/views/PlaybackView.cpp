/*
 * Holds a recording's player and offers the stored references as rows to choose from.
 * referenceIds() and referenceChoices() walk the same store list behind one extra first row, so a
 * row index leads to an id and the shown id leads back to a row. The lists are not cached; each
 * read asks the store again.
 */
#include "views/PlaybackView.h"

#include "model/ReferenceStore.h"
#include "model/SpectrumModel.h"

PlaybackView::PlaybackView(QQuickItem* parent) : QQuickItem(parent) {
    ReferenceStore* store = SpectrumModel::getInstance()->references();
    connect(store, &ReferenceStore::referencesChanged, this, &PlaybackView::referencesChanged);
    connect(store, &ReferenceStore::shownChanged, this, &PlaybackView::referencesChanged);
}

void PlaybackView::setPlayer(RecordingPlayer* player) {
    if (m_player == player)
        return;
    // Only a player still parented to this view is deleted, and deleteLater() waits for the event
    // loop, so a call in progress on it can finish.
    if (m_player && m_player->parent() == this)
        m_player->deleteLater();
    m_player = player;
    if (player)
        player->setParent(this);
    emit playerChanged();
}

bool PlaybackView::phoneLayout() const {
    return SpectrumModel::getInstance()->deviceType() != SpectrumModel::TABLET;
}

QStringList PlaybackView::referenceIds() const {
    QStringList ids{QString()};
    for (const QVariant& entry : SpectrumModel::getInstance()->references()->references())
        ids << entry.toMap().value(QStringLiteral("id")).toString();
    return ids;
}

QStringList PlaybackView::referenceChoices() const {
    QStringList names{tr("No reference")};
    for (const QVariant& entry : SpectrumModel::getInstance()->references()->references())
        names << entry.toMap().value(QStringLiteral("name")).toString();
    return names;
}

int PlaybackView::referenceIndex() const {
    // An id that is not in the list gives -1 from indexOf(), which becomes row 0, no reference.
    return std::max(0, int(referenceIds().indexOf(SpectrumModel::getInstance()->references()->shownId())));
}

void PlaybackView::chooseReference(int index) {
    const QStringList ids = referenceIds();
    if (index < 0 || index >= ids.size())
        return;
    SpectrumModel::getInstance()->references()->setShownId(ids[index]);
}

void PlaybackView::close() {
    if (m_player)
        m_player->pause();
    emit screenClosed();
}
